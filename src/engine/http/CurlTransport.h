#pragma once
#include <map>
#include <memory>

#include "engine/http/HttpTransport.h"

namespace Engine {

// libcurl's multi interface, driven without blocking from the frame's poll.
class CurlTransport : public HttpTransport {
public:
    CurlTransport();
    ~CurlTransport() override;

    void Start(const std::shared_ptr<HttpRequest>& request, const HttpSettings& settings) override;
    void Abort(HttpRequest& request) override;
    void Poll() override;

    struct Transfer;

private:
    void _Drop(void* easy);
    void* multi_ = nullptr;
    std::map<void*, std::unique_ptr<Transfer>> transfers_;  // by easy handle
};

}  // namespace Engine
