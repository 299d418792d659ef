#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/http/HttpTransport.h"

namespace Engine {

// A scripted response of the fake transport.
struct FakeResponse {
    FakeResponse() = default;
    FakeResponse(int status_, std::string body_, int polls_ = 1) : status(status_), body(std::move(body_)), polls(polls_) {}
    // Fails like a broken connection.
    static FakeResponse Failure(std::string error, int polls = 1) {
        FakeResponse r(0, {}, polls);
        r.transportError = std::move(error);
        return r;
    }

    int status = 200;
    std::string body;
    std::string transportError;  // non-empty: fails like a broken connection
    int polls = 1;               // polls until done (progress rises on the way)
};

// A request the fake transport saw.
struct FakeRequestRecord {
    HttpRequest::Method method;
    std::string url;
    std::string body;
};

// Tests: answers from a script, by exact URL. An unscripted URL fails as a transport error.
class FakeHttp : public HttpTransport {
public:
    // Queued per URL; the last one stays and answers every later request.
    void Script(const std::string& url, FakeResponse response);
    void ClearScript();
    const std::vector<FakeRequestRecord>& Requests() const { return requests_; }

    void Start(const std::shared_ptr<HttpRequest>& request, const HttpSettings& settings) override;
    void Abort(HttpRequest& request) override;
    void Poll() override;

private:
    struct Pending {
        std::weak_ptr<HttpRequest> request;
        FakeResponse response;
        int polled = 0;
    };
    std::map<std::string, std::deque<FakeResponse>> script_;
    std::vector<FakeRequestRecord> requests_;
    std::vector<Pending> pending_;
};

}  // namespace Engine
