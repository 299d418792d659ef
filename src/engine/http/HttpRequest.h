#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

// A decoded picture: RGBA8, straight alpha, row 0 at the top (what a Texture is built from).
struct HttpImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// One request, which is also its response. Runs in the background; its fields change only while
// Http polls on the main loop, once a frame.
class HttpRequest {
public:
    enum class Method { Get, Post };

    const std::string& Url() const { return url_; }
    Method GetMethod() const { return method_; }

    // 0..1 of the body received (0 while the length is unknown; 1 when done).
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    // Absent when the request succeeded (a 2xx status). Otherwise a transport failure, a timeout,
    // "HTTP <status>" for any other status, or "cancelled".
    const std::optional<std::string>& Error() const { return error_; }
    int Status() const { return status_; }
    // The body (whatever arrived; empty on a transport failure).
    const std::string& Text() const { return body_; }
    // The body as a PNG or JPEG picture, decoded once; nullptr when it is not one, exceeds the
    // size cap, or the request failed.
    std::shared_ptr<const HttpImage> Image() const;

    // Stops it; a cancelled request never calls back. Done, with the error "cancelled".
    void Cancel();
    bool IsCancelled() const { return cancelled_; }
    // Called once on the main loop when the request is done (not after Cancel).
    void OnComplete(std::function<void(HttpRequest&)> callback) { callback_ = std::move(callback); }

    // Engine (transports).
    HttpRequest(Method method, std::string url, std::string body) : method_(method), url_(std::move(url)), formBody_(std::move(body)) {}
    const std::string& _FormBody() const { return formBody_; }
    void _SetProgress(float p);
    // Records the outcome; the callback runs at the end of the poll.
    void _Finish(int status, std::string body, std::optional<std::string> transportError);
    void _RunCallback();
    void* _handle = nullptr;

private:
    Method method_;
    std::string url_;
    std::string formBody_;
    float progress_ = 0;
    bool done_ = false;
    bool cancelled_ = false;
    bool calledBack_ = false;
    int status_ = 0;
    std::string body_;
    std::optional<std::string> error_;
    std::function<void(HttpRequest&)> callback_;
    mutable bool imageTried_ = false;
    mutable std::shared_ptr<const HttpImage> image_;
};

}  // namespace Engine
