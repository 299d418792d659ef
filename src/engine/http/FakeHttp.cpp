/*
 * Answers requests from scripted responses, with no network. Start picks the response and records
 * the request, but the outcome is held back until Poll has counted enough rounds, so callers see
 * the same delayed completion as with a real transfer.
 */
#include "engine/http/FakeHttp.h"

#include <algorithm>

#include "engine/http/Http.h"

namespace Engine {

void FakeHttp::Script(const std::string& url, FakeResponse response) { script_[url].push_back(std::move(response)); }

void FakeHttp::ClearScript() { script_.clear(); }

void FakeHttp::Start(const std::shared_ptr<HttpRequest>& request, const HttpSettings& settings) {
    requests_.push_back({request->GetMethod(), request->Url(), request->_FormBody()});
    FakeResponse r;
    auto it = script_.find(request->Url());
    if (it == script_.end() || it->second.empty()) {
        r.status = 0;
        r.transportError = "no scripted response for " + request->Url();
    } else {
        r = it->second.front();
        // With A and B scripted, the first request gets A and every later one B.
        if (it->second.size() > 1) it->second.pop_front();
    }
    // The same cap and error text as the libcurl transport.
    if (r.transportError.empty() && r.body.size() > settings.maxBodyBytes) {
        r.body.clear();
        r.transportError = "body too large";
    }
    request->_handle = this;
    pending_.push_back({request, std::move(r), 0});
}

// Expired requests are swept out along the way.
void FakeHttp::Abort(HttpRequest& request) {
    std::erase_if(pending_, [&](const Pending& p) {
        auto r = p.request.lock();
        return !r || r.get() == &request;
    });
    request._handle = nullptr;
}

void FakeHttp::Poll() {
    std::vector<Pending> still;
    for (auto& p : pending_) {
        auto r = p.request.lock();
        if (!r) continue;
        // With polls at 4, progress reads 0.25, 0.5 and 0.75, and the fourth poll finishes. A
        // value of 1 or less finishes on the first.
        if (++p.polled >= p.response.polls) {
            r->_handle = nullptr;
            std::optional<std::string> err;
            if (!p.response.transportError.empty()) err = p.response.transportError;
            r->_Finish(err ? 0 : p.response.status, err ? std::string() : p.response.body, err);
        } else {
            r->_SetProgress(float(p.polled) / float(p.response.polls));
            still.push_back(std::move(p));
        }
    }
    pending_ = std::move(still);
}

}  // namespace Engine
