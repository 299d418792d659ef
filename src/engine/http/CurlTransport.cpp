/*
 * Runs requests through one libcurl multi handle without blocking the frame. Start sets up an easy
 * handle and files a Transfer under it; Poll lets libcurl move data, which fills the Transfer
 * through the two callbacks, then hands each outcome to its request and drops the handle. A
 * Transfer refers to its request weakly but owns the buffers libcurl points into, so it must
 * outlive its easy handle.
 */
#include "engine/http/CurlTransport.h"

#include <curl/curl.h>

#include <cstring>

#include "engine/http/Http.h"

namespace Engine {

// Lives behind a unique_ptr because libcurl is given its address in Start, before the transfer
// moves into the map.
struct CurlTransport::Transfer {
    std::weak_ptr<HttpRequest> request;
    std::string body;
    std::string postBody;  // libcurl reads it in place
    size_t maxBody = 0;
    bool tooLarge = false;
    curl_off_t total = 0;
    curl_off_t now = 0;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

// Counts decoded bytes, so a small compressed reply that unpacks past the cap is stopped too. With
// maxBody 10 and 8 bytes held, a chunk of 2 fits and a chunk of 3 aborts.
size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlTransport::Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* t = static_cast<CurlTransport::Transfer*>(user);
    t->total = dltotal;
    t->now = dlnow;
    // Any other value would make libcurl abort the transfer.
    return 0;
}

}  // namespace

CurlTransport::CurlTransport() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

// Easy handles must leave the multi handle before it is cleaned up. Requests still running are not
// finished here.
CurlTransport::~CurlTransport() {
    while (!transfers_.empty()) _Drop(transfers_.begin()->first);
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlTransport::Start(const std::shared_ptr<HttpRequest>& request, const HttpSettings& settings) {
    CURL* easy = curl_easy_init();
    if (!easy) {
        request->_Finish(0, {}, std::string("cannot start a request"));
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->maxBody = settings.maxBodyBytes;
    const char* protocols = settings.allowLoopbackHttp ? "http,https" : "https";

    curl_easy_setopt(easy, CURLOPT_URL, request->Url().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
    // A redirect may only lead to https, whatever the settings.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(settings.connectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(settings.totalTimeoutMs));
    // Refuses early when the server announces a larger body; OnData covers lengths that are not
    // known beforehand.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(settings.maxBodyBytes));
    // Keeps libcurl from using signals for its timeouts, which would disturb the rest of the
    // process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,::1");
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t.get());
    // Progress reporting is off by default, and OnProgress would not be called without this.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
    if (request->GetMethod() == HttpRequest::Method::Post) {
        t->postBody = request->_FormBody();
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->postBody.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->postBody.size()));
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        // Cleaned up while the Transfer still exists, since the handle points into it.
        curl_easy_cleanup(easy);
        request->_Finish(0, {}, std::string("cannot start a request"));
        return;
    }
    request->_handle = easy;
    transfers_[easy] = std::move(t);
}

// The order matters: detach from the multi handle, free the easy handle, and only then erase the
// Transfer whose buffers it was using.
void CurlTransport::_Drop(void* easy) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
    curl_easy_cleanup(static_cast<CURL*>(easy));
    transfers_.erase(easy);
}

// The map lookup makes this harmless for a request that never started or has already ended. The
// outcome is left to the caller; Cancel records it.
void CurlTransport::Abort(HttpRequest& request) {
    if (request._handle && transfers_.count(request._handle)) _Drop(request._handle);
    request._handle = nullptr;
}

void CurlTransport::Poll() {
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);

    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Copied out now because the message is no longer valid once _Drop removes the handle.
        CURL* easy = msg->easy_handle;
        CURLcode code = msg->data.result;
        auto it = transfers_.find(easy);
        if (it == transfers_.end()) continue;
        Transfer& t = *it->second;
        if (auto r = t.request.lock()) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            std::optional<std::string> err;
            // Checked first: an abort from OnData reaches us as a plain write error, and only the
            // flag tells the real cause.
            if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
                err = "body too large";
            } else if (code == CURLE_OPERATION_TIMEDOUT) {
                err = std::string("timeout: ") + (t.errorText[0] ? t.errorText : curl_easy_strerror(code));
            } else if (code != CURLE_OK) {
                err = t.errorText[0] ? std::string(t.errorText) : std::string(curl_easy_strerror(code));
            }
            r->_handle = nullptr;
            // The status can be non-zero beside an error, for instance when a 200 reply breaks off
            // midway.
            r->_Finish(int(status), err ? std::string() : std::move(t.body), err);
        }
        // Also reached when the request has expired, so its handle is still released.
        _Drop(easy);
    }

    // Finished transfers are gone by now. A total of 0 means the length is unknown and progress
    // stays as it was; 512 of 2048 bytes gives 0.25.
    for (auto& [easy, t] : transfers_) {
        auto r = t->request.lock();
        if (!r) continue;
        if (t->total > 0) r->_SetProgress(float(double(t->now) / double(t->total)));
    }
}

}  // namespace Engine
