/*
 * Carries each request from address check to callback. Begin lists it as active, then either
 * queues it as refused or starts it on the transport; Poll fails the refused ones, lets the
 * transport advance, and calls back those that are done. Callbacks run from Poll and not from Get
 * or PostForm, so a caller has time to set OnComplete on the returned request. The shared state
 * lives in one function-local static, and Init chooses the transport.
 */
#include "engine/http/Http.h"

#include <SDL.h>
#include <SDL_image.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/content/ImageHeader.h"
#include "engine/core/World.h"
#include "engine/http/CurlTransport.h"
#include "engine/http/FakeHttp.h"
#include "engine/runtime/Runtime.h"

namespace Engine {
namespace {

struct State {
    std::unique_ptr<HttpTransport> transport;
    HttpSettings settings;
    // Shared ownership keeps a request going even if the caller lets go of its pointer, as
    // transports only hold it weakly.
    std::vector<std::shared_ptr<HttpRequest>> active;
    // Refused addresses, failed at the next poll like any other failure.
    std::vector<std::pair<std::weak_ptr<HttpRequest>, std::string>> refused;
};
State& S() {
    static State s;
    return s;
}

// Falls back to the fake before Init and after Shutdown, so no request reaches the network unless
// Init asked for it.
HttpTransport& Transport() {
    if (!S().transport) S().transport = std::make_unique<FakeHttp>();
    return *S().transport;
}

// Names under the reserved ".invalid" domain never resolve (the placeholder addresses of unset
// services): the real transport answers them at once instead of asking a resolver.
std::optional<std::string> NeverResolves(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<std::string> why;
    char* host = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK && curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        std::string h = host;
        for (auto& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A fully qualified name may end in a dot: "Foo.Invalid." is compared as "foo.invalid".
        if (!h.empty() && h.back() == '.') h.pop_back();
        if (h == "invalid" || (h.size() > 8 && h.compare(h.size() - 8, 8, ".invalid") == 0))
            why = "Could not resolve host: " + h;
    }
    curl_free(host);
    curl_url_cleanup(u);
    return why;
}

// Returns a request even for a refused address; the reason shows up as its error after the next
// poll. The fake skips the resolver check so that scripts can answer ".invalid" addresses.
std::shared_ptr<HttpRequest> Begin(HttpRequest::Method method, const std::string& url, std::string body) {
    auto request = std::make_shared<HttpRequest>(method, url, std::move(body));
    S().active.push_back(request);
    if (auto why = Http::CheckUrl(url))
        S().refused.emplace_back(request, *why);
    else if (auto unresolvable = Http::Fake() ? std::nullopt : NeverResolves(url))
        S().refused.emplace_back(request, *unresolvable);
    else
        Transport().Start(request, S().settings);
    return request;
}

}  // namespace

// Reads the transport directly, because Transport() would create a fake one just to abort nothing.
void _HttpAbort(HttpRequest& request) {
    if (S().transport) S().transport->Abort(request);
}

void Http::Init(const RuntimeOptions& options) {
    Shutdown();
    S().settings = HttpSettings{};
    if (options.realHttp)
        S().transport = std::make_unique<CurlTransport>();
    else
        S().transport = std::make_unique<FakeHttp>();
    World::AddPhase(FramePhase::Input, [] { Poll(); });
}

// Aborting needs the transport, so it is released last. Callbacks are cleared because callers may
// still hold the requests.
void Http::Shutdown() {
    auto& s = S();
    for (auto& r : s.active) {
        if (s.transport) s.transport->Abort(*r);
        r->OnComplete(nullptr);
    }
    s.active.clear();
    s.refused.clear();
    s.transport.reset();
}

std::shared_ptr<HttpRequest> Http::Get(const std::string& url) { return Begin(HttpRequest::Method::Get, url, {}); }

std::shared_ptr<HttpRequest> Http::PostForm(const std::string& url, const HttpForm& form) {
    return Begin(HttpRequest::Method::Post, url, EncodeForm(form));
}

void Http::Poll() {
    // Taken out of the shared state first; addresses refused during the callbacks below wait for
    // the next poll.
    auto refused = std::move(S().refused);
    S().refused.clear();
    for (auto& [weak, why] : refused)
        if (auto r = weak.lock()) r->_Finish(0, {}, why);
    Transport().Poll();
    // Callbacks may start or cancel requests: take the finished ones out first.
    std::vector<std::shared_ptr<HttpRequest>> finished;
    auto& active = S().active;
    for (auto it = active.begin(); it != active.end();) {
        // Cancelled requests count as done and leave the list here too, though _RunCallback then
        // does nothing.
        if ((*it)->IsDone()) {
            finished.push_back(std::move(*it));
            it = active.erase(it);
        } else {
            ++it;
        }
    }
    // Each callback has its own guard, so an exception in one does not keep the others from
    // running.
    for (auto& r : finished) World::Guard("http callback", [&] { r->_RunCallback(); });
}

// Refused and cancelled requests are counted until the next poll removes them.
int Http::Running() { return int(S().active.size()); }

const HttpSettings& Http::Settings() { return S().settings; }
// Limits are handed to the transport at Start, so transfers already running keep theirs.
void Http::SetSettings(const HttpSettings& settings) { S().settings = settings; }

FakeHttp* Http::Fake() { return dynamic_cast<FakeHttp*>(&Transport()); }

// The field {"q", "a b&c"} becomes "q=a+b%26c". Bytes are taken as unsigned so that both halves
// index HEX within 0..15; UTF-8 text is escaped byte by byte.
std::string Http::EncodeForm(const HttpForm& form) {
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    auto put = [&](const std::string& s) {
        for (unsigned char c : s) {
            if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '*')
                out.push_back(char(c));
            else if (c == ' ')
                out.push_back('+');
            else {
                out.push_back('%');
                out.push_back(HEX[c >> 4]);
                out.push_back(HEX[c & 15]);
            }
        }
    };
    for (size_t i = 0; i < form.size(); ++i) {
        if (i) out.push_back('&');
        put(form[i].first);
        out.push_back('=');
        put(form[i].second);
    }
    return out;
}

std::optional<std::string> Http::CheckUrl(std::string_view url) {
    if (url.empty()) return "empty address";
    // Spaces, control characters and DEL are turned away before the parser sees them.
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }))
        return "bad address";
    CURLU* u = curl_url();
    if (!u) return "bad address";
    std::string address(url);
    std::optional<std::string> why;
    // Both start null so that they can be freed even when parsing stops halfway.
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_set(u, CURLUPART_URL, address.c_str(), 0) != CURLUE_OK ||
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
        curl_url_get(u, CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        why = "bad address";
    } else {
        std::string s = scheme, h = host;
        // Only the literal addresses count; the name "localhost" does not.
        bool loopback = h == "127.0.0.1" || h == "[::1]";
        if (s == "https") {
        } else if (s == "http" && loopback && S().settings.allowLoopbackHttp) {
        } else {
            why = "only https addresses are allowed";
        }
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    return why;
}

std::shared_ptr<const HttpImage> Http::DecodeImage(std::string_view bytes, int maxSide) {
    int w = 0, h = 0;
    // The header is checked before decoding, so an oversized picture is rejected without
    // allocating its pixels.
    if (!ImageHeader::Size(bytes, w, h) || w <= 0 || h <= 0 || w > maxSide || h > maxSide) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return nullptr;
    // The 1 makes SDL_image close the stream, on failure as well.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return nullptr;
    std::shared_ptr<HttpImage> img;
    // The decoded size must match the header, as the buffer and the copy below are sized from the
    // header.
    if (rgba->w == w && rgba->h == h) {
        img = std::make_shared<HttpImage>();
        img->width = w;
        img->height = h;
        img->rgba.resize(size_t(w) * size_t(h) * 4);
        SDL_LockSurface(rgba);
        // Rows are copied one at a time because SDL may pad them: pitch can exceed the w * 4 bytes
        // that the tightly packed result uses.
        for (int y = 0; y < h; ++y)
            std::memcpy(img->rgba.data() + size_t(y) * size_t(w) * 4,
                        static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(w) * 4);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return img;
}

}  // namespace Engine
