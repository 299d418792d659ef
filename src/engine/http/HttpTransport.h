#pragma once
#include <memory>

#include "engine/http/HttpRequest.h"

namespace Engine {

struct HttpSettings;

// Where requests actually go. Finished requests are reported through HttpRequest::_Finish.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual void Start(const std::shared_ptr<HttpRequest>& request, const HttpSettings& settings) = 0;
    virtual void Abort(HttpRequest& request) = 0;
    // Moves data; finishes what is done.
    virtual void Poll() = 0;
};

}  // namespace Engine

namespace Engine {
// Stops a running request in whichever transport holds it.
void _HttpAbort(HttpRequest& request);
}  // namespace Engine
