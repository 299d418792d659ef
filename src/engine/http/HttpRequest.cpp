/*
 * Holds the state of one request as it goes from running to done to called back. A transport
 * reports through _SetProgress and _Finish, and Http later triggers _RunCallback; Cancel can cut
 * in at any point before that.
 */
#include "engine/http/HttpRequest.h"

#include <algorithm>
#include <cmath>

#include "engine/http/Http.h"
#include "engine/http/HttpTransport.h"

namespace Engine {

std::shared_ptr<const HttpImage> HttpRequest::Image() const {
    if (!done_ || error_) return nullptr;
    if (!imageTried_) {
        // Set before decoding so that a failed picture is not tried again.
        imageTried_ = true;
        image_ = Http::DecodeImage(body_, Http::Settings().maxImageSide);
    }
    return image_;
}

void HttpRequest::Cancel() {
    if (calledBack_ || cancelled_) return;
    cancelled_ = true;
    callback_ = nullptr;
    // Already finished but not called back: the callback is dropped, while the result stays
    // readable.
    if (done_) return;
    _HttpAbort(*this);
    done_ = true;
    error_ = "cancelled";
}

void HttpRequest::_SetProgress(float p) {
    if (!done_ && std::isfinite(p)) progress_ = std::clamp(p, 0.0f, 1.0f);
}

void HttpRequest::_Finish(int status, std::string body, std::optional<std::string> transportError) {
    // The first outcome stands.
    if (done_) return;
    done_ = true;
    progress_ = 1;
    status_ = status;
    body_ = std::move(body);
    if (transportError)
        error_ = std::move(transportError);
    else if (status < 200 || status > 299)
        error_ = "HTTP " + std::to_string(status);
}

void HttpRequest::_RunCallback() {
    if (calledBack_ || cancelled_) return;
    calledBack_ = true;
    // Moved to a local so the callback can safely replace callback_ while it runs; its captures
    // are released on return.
    auto cb = std::move(callback_);
    callback_ = nullptr;
    if (cb) cb(*this);
}

}  // namespace Engine
