#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/http/Http.h"
#include "engine/http/HttpRequest.h"

namespace Lib::Http {

class HttpConnecter;

// The response is the request itself; nullptr after Cancel. Look at its Error() first.
using HttpResponse = std::shared_ptr<Engine::HttpRequest>;
using HttpCompleteEventHandler = Engine::Event<HttpConnecter*, HttpResponse>;
using HttpProgressEventHandler = Engine::Event<float>;

// One request on a scene object of its own ("HttpConnecter", kept across scene switches):
// Progress once a frame while it runs, Complete exactly once, then the object removes itself.
class HttpConnecter : public Engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "HttpConnecter";

    // A POST of the form when one is given, otherwise a GET. Complete is raised in a later frame,
    // never inside this call, so the caller can subscribe first.
    static HttpConnecter* Create(const std::string& url, std::optional<Engine::HttpForm> formData = std::nullopt);

    HttpCompleteEventHandler Complete;
    HttpProgressEventHandler Progress;

    // Drops the running request; the next frame completes with no response. Nothing when none runs.
    void Cancel();
    const HttpResponse& Request() const { return _Request; }

    // A handler that runs only while `owner` lives, so a scene that ended before the answer came
    // is never called back.
    template <class Owner, class F>
    static auto While(const Owner* owner, F handler) {
        return [token = owner->Token(), handler = std::move(handler)](auto&&... args) {
            if (!token.expired()) handler(std::forward<decltype(args)>(args)...);
        };
    }

    void OnDestroy() override { _Request.reset(); }

private:
    Engine::Routine _Run(std::string url, std::optional<Engine::HttpForm> formData);
    HttpResponse _Request;
};

}  // namespace Lib::Http
