#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/http/Http.h"
#include "support/TestFixture.h"

using namespace Engine;

namespace {

// A tiny HTTP/1.1 server on 127.0.0.1 with a few fixed paths, one thread per connection:
//   /hello    200 "hello, world"
//   /missing  404 "not here"
//   /echo     200 with the request's Content-Type and body
//   /stall    reads the request and never answers (until the client goes away)
class LoopbackServer {
public:
    LoopbackServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 16) != 0) return;
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { _Accept(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        if (acceptor_.joinable()) acceptor_.join();
        std::lock_guard lock(mutex_);
        for (auto& t : handlers_) t.join();
        ::close(listen_);
    }
    bool Ok() const { return port_ != 0; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int StalledClosedByClient() const { return stalledClosed_; }
    int Connections() const { return connections_; }

private:
    void _Accept() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++connections_;
            std::lock_guard lock(mutex_);
            handlers_.emplace_back([this, fd] { _Serve(fd); });
        }
    }

    // Reads with a short poll so the server can stop; "" on EOF or stop.
    bool _Read(int fd, std::string& into) {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            int n = ::poll(&p, 1, 20);
            if (n == 0) continue;
            char buf[4096];
            ssize_t got = ::read(fd, buf, sizeof buf);
            if (got <= 0) return false;
            into.append(buf, size_t(got));
            return true;
        }
        return false;
    }

    static std::string Header(const std::string& head, const std::string& name) {
        auto at = head.find("\r\n" + name + ": ");
        if (at == std::string::npos) return {};
        at += name.size() + 4;
        return head.substr(at, head.find("\r\n", at) - at);
    }

    void _Serve(int fd) {
        std::string req;
        size_t end;
        while ((end = req.find("\r\n\r\n")) == std::string::npos)
            if (!_Read(fd, req)) return (void)::close(fd);
        std::string head = req.substr(0, end + 2);
        size_t want = size_t(std::atoi(Header(head, "Content-Length").c_str()));
        while (req.size() < end + 4 + want)
            if (!_Read(fd, req)) return (void)::close(fd);
        std::string body = req.substr(end + 4, want);
        std::string path = head.substr(head.find(' ') + 1);
        path = path.substr(0, path.find(' '));

        auto answer = [&](const char* status, const std::string& text) {
            std::string out = std::string("HTTP/1.1 ") + status + "\r\nContent-Length: " + std::to_string(text.size()) +
                              "\r\nConnection: close\r\n\r\n" + text;
            (void)::write(fd, out.data(), out.size());
        };
        if (path == "/hello") {
            answer("200 OK", "hello, world");
        } else if (path == "/missing") {
            answer("404 Not Found", "not here");
        } else if (path == "/echo") {
            answer("200 OK", Header(head, "Content-Type") + "|" + body);
        } else if (path == "/stall") {
            std::string more;
            while (_Read(fd, more)) {
            }
            if (!stop_) ++stalledClosed_;
        } else {
            answer("500 Internal Server Error", "");
        }
        ::close(fd);
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> stalledClosed_{0};
    std::atomic<int> connections_{0};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> handlers_;
};

class HttpLoopbackTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        RuntimeOptions opt = Runtime::Options();
        opt.realHttp = true;
        Runtime::Init(opt);
        HttpSettings s;
        s.allowLoopbackHttp = true;
        s.connectTimeoutMs = 2000;
        s.totalTimeoutMs = 5000;
        Http::SetSettings(s);
        ASSERT_TRUE(server.Ok());
    }

    // Frames until the condition holds; the wall-clock bound only keeps a broken build from hanging.
    bool RunUntil(const std::function<bool()>& cond) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!cond()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    LoopbackServer server;
};

TEST_F(HttpLoopbackTest, RealTransportIsInUse) { EXPECT_EQ(Http::Fake(), nullptr); }

TEST_F(HttpLoopbackTest, BodyArrivesAnd404IsAnError) {
    int calls = 0;
    auto ok = Http::Get(server.Url("/hello"));
    auto missing = Http::Get(server.Url("/missing"));
    ok->OnComplete([&](HttpRequest&) { ++calls; });
    missing->OnComplete([&](HttpRequest&) { ++calls; });
    ASSERT_TRUE(RunUntil([&] { return ok->IsDone() && missing->IsDone(); }));
    EXPECT_FALSE(ok->Error()) << *ok->Error();
    EXPECT_EQ(ok->Status(), 200);
    EXPECT_EQ(ok->Text(), "hello, world");
    EXPECT_FLOAT_EQ(ok->Progress(), 1);
    EXPECT_EQ(missing->Error(), "HTTP 404");
    Frames(1);
    EXPECT_EQ(calls, 2);
}

TEST_F(HttpLoopbackTest, FormPostReachesTheServer) {
    auto r = Http::PostForm(server.Url("/echo"), {{"key", "a b"}, {"mode", "1&2"}});
    ASSERT_TRUE(RunUntil([&] { return r->IsDone(); }));
    EXPECT_FALSE(r->Error());
    EXPECT_EQ(r->Text(), "application/x-www-form-urlencoded|key=a+b&mode=1%262");
}

TEST_F(HttpLoopbackTest, StalledServerHitsTheTimeout) {
    HttpSettings s = Http::Settings();
    s.totalTimeoutMs = 300;
    Http::SetSettings(s);
    auto r = Http::Get(server.Url("/stall"));
    ASSERT_TRUE(RunUntil([&] { return r->IsDone(); }));
    ASSERT_TRUE(r->Error());
    EXPECT_EQ(r->Error()->rfind("timeout", 0), 0u) << *r->Error();
    EXPECT_TRUE(r->Text().empty());
}

TEST_F(HttpLoopbackTest, CancelDropsTheConnectionAndNeverCallsBack) {
    int calls = 0;
    auto r = Http::Get(server.Url("/stall"));
    r->OnComplete([&](HttpRequest&) { ++calls; });
    ASSERT_TRUE(RunUntil([&] { return server.Connections() == 1; }));
    Frames(2);
    r->Cancel();
    EXPECT_EQ(r->Error(), "cancelled");
    ASSERT_TRUE(RunUntil([&] { return server.StalledClosedByClient() == 1; }));
    Frames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Http::Running(), 0);
}

TEST_F(HttpLoopbackTest, PlainHttpNeedsTheTestSetting) {
    Http::SetSettings(HttpSettings{});
    auto r = Http::Get(server.Url("/hello"));
    ASSERT_TRUE(RunUntil([&] { return r->IsDone(); }));
    EXPECT_EQ(r->Error(), "only https addresses are allowed");
    EXPECT_EQ(server.Connections(), 0);
}

// The placeholder addresses of unset services lie under ".invalid": no resolver is asked.
TEST_F(HttpLoopbackTest, ReservedInvalidNamesFailWithoutALookup) {
    for (const char* url : {"https://files.example.invalid/notification.xml", "https://INVALID./x"}) {
        auto r = Http::Get(url);
        Frames(1);
        ASSERT_TRUE(r->IsDone()) << url;
        ASSERT_TRUE(r->Error());
        EXPECT_EQ(r->Error()->rfind("Could not resolve host: ", 0), 0u) << *r->Error();
    }
}

}  // namespace
