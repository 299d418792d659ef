/*
 * Runs one web request as a routine on its own scene object: Create starts it, and _Run polls it
 * frame by frame, raises the events and destroys the object. Cancel merely empties _Request, which
 * the polling loop takes as finished.
 */
#include "framework/HttpConnecter.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace Lib::Http {

HttpConnecter* HttpConnecter::Create(const std::string& url, std::optional<Engine::HttpForm> formData) {
    auto* obj = Engine::SceneObject::Create(OBJECT_NAME);
    auto* connecter = obj->AddComponent<HttpConnecter>();
    Engine::SceneObject::DontDestroyOnLoad(obj);
    connecter->StartRoutine(connecter->_Run(url, std::move(formData)));
    return connecter;
}

void HttpConnecter::Cancel() {
    if (!_Request) return;
    _Request->Cancel();
    _Request.reset();
}

Engine::Routine HttpConnecter::_Run(std::string url, std::optional<Engine::HttpForm> formData) {
    _Request = formData ? Engine::Http::PostForm(url, *formData) : Engine::Http::Get(url);
    // The first step reports progress only: completion waits for a later frame.
    bool first = true;
    while (first || (_Request && !_Request->IsDone())) {
        first = false;
        if (_Request) {
            // Read before the handlers run, since one of them may call Cancel and empty _Request.
            float p = _Request->Progress();
            Engine::World::Guard("HttpConnecter.Progress", [&] { Progress.Invoke(p); });
        }
        co_await Engine::NextFrame();
    }
    HttpResponse response = _Request;
    Engine::World::Guard("HttpConnecter.Complete", [&] { Complete.Invoke(this, response); });
    Complete.Clear();
    Progress.Clear();
    // Comes last because the events and the request used above are members of this component.
    Engine::SceneObject::Destroy(&Object());
}

}  // namespace Lib::Http
