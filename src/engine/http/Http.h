#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/http/HttpRequest.h"

namespace Engine {

struct RuntimeOptions;
class FakeHttp;

using HttpForm = std::vector<std::pair<std::string, std::string>>;

struct HttpSettings {
    int connectTimeoutMs = 10000;
    int totalTimeoutMs = 30000;
    size_t maxBodyBytes = size_t(4) << 20;
    int maxImageSide = 2048;
    // Tests only: plain http to 127.0.0.1 / [::1]. Everything else is https with a verified peer.
    bool allowLoopbackHttp = false;
};

// Asynchronous HTTP, polled once a frame (FramePhase::Input). libcurl, or a scripted fake.
class Http {
public:
    static void Init(const RuntimeOptions& options);
    static void Shutdown();

    static std::shared_ptr<HttpRequest> Get(const std::string& url);
    // POST of the fields as application/x-www-form-urlencoded, in their order.
    static std::shared_ptr<HttpRequest> PostForm(const std::string& url, const HttpForm& form);

    // Advances every running request and calls back the finished ones (the frame does this).
    static void Poll();
    static int Running();

    static const HttpSettings& Settings();
    static void SetSettings(const HttpSettings& settings);

    // The fake transport, or nullptr when libcurl runs.
    static FakeHttp* Fake();

    static std::string EncodeForm(const HttpForm& form);
    // Why the address is refused, or nothing when it may be fetched under the current settings.
    static std::optional<std::string> CheckUrl(std::string_view url);
    // PNG or JPEG bytes to pixels; nullptr when not one or larger than maxSide on either axis.
    static std::shared_ptr<const HttpImage> DecodeImage(std::string_view bytes, int maxSide);
};

}  // namespace Engine
