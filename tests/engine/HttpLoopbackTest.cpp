/*
 * Runs the engine's HTTP client over its real transport against a small server on the loopback
 * address, so statuses, bodies, timeouts, cancelling and address checks are seen end to end. SetUp
 * starts the runtime again with real HTTP and loosens the settings enough to reach that server. A
 * test then starts requests and pumps frames until they are done, because requests advance and
 * report while frames run. The server's own counters tell what reached it, and when a client went
 * away.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/http/Http.h"
#include "support/LoopbackHttpServer.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// The test server's fixed paths:
//   /hello    200 "hello, world"
//   /missing  404 "not here"
//   /echo     200 with the request's Content-Type and body
//   /stall    reads the request and never answers (until the client goes away)
LoopbackHttpServer::Response Answer(const LoopbackHttpServer::Request& r) {
    if (r.path == "/hello") return {"200 OK", "hello, world"};
    if (r.path == "/missing") return {"404 Not Found", "not here"};
    // The bar splits the header from the body, so one string comparison checks both.
    if (r.path == "/echo") return {"200 OK", r.Header("Content-Type") + "|" + r.body};
    if (r.path == "/stall") return {"", "", true};
    return {"500 Internal Server Error", ""};
}

class HttpLoopbackTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Starting from the current options keeps what the base fixture has set; only the
        // transport differs in the second Init.
        RuntimeOptions opt = Runtime::Options();
        opt.realHttp = true;
        Runtime::Init(opt);
        HttpSettings s;
        // Without this the server's plain http address is refused before any connection is made.
        s.allowLoopbackHttp = true;
        s.connectTimeoutMs = 2000;
        // Well under the 20 seconds of RunUntil, so a stuck request ends with its own error before
        // the wait gives up.
        s.totalTimeoutMs = 5000;
        Http::SetSettings(s);
        ASSERT_TRUE(server.Ok());
    }

    // Frames until the condition holds; the wall-clock bound only keeps a broken build from hanging.
    bool RunUntil(const std::function<bool()>& cond) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The condition is tested before each frame, so one that already holds costs no frame.
        while (!cond()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            Frames(1);
            // Sockets and the server need real time to move, which frames alone would not give
            // them.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    LoopbackHttpServer server{Answer};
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
    // Leaves room for a callback that has not yet run when IsDone turns true.
    Frames(1);
    EXPECT_EQ(calls, 2);
}

TEST_F(HttpLoopbackTest, FormPostReachesTheServer) {
    // The space becomes a plus, and the ampersand inside a value becomes %26, so "1&2" arrives as
    // 1%262 and cannot be taken for a field separator.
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
    // Waiting for the connection makes the cancel hit a transfer under way, not one that has yet
    // to start.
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
    // Default settings take back the loopback permission from SetUp.
    Http::SetSettings(HttpSettings{});
    auto r = Http::Get(server.Url("/hello"));
    ASSERT_TRUE(RunUntil([&] { return r->IsDone(); }));
    EXPECT_EQ(r->Error(), "only https addresses are allowed");
    EXPECT_EQ(server.Connections(), 0);
}

// The placeholder addresses of unset services lie under ".invalid": no resolver is asked.
TEST_F(HttpLoopbackTest, ReservedInvalidNamesFailWithoutALookup) {
    // The second name covers upper case and the trailing root dot. A single frame has to be enough
    // here, where the other tests wait with RunUntil.
    for (const char* url : {"https://files.example.invalid/notification.xml", "https://INVALID./x"}) {
        auto r = Http::Get(url);
        Frames(1);
        ASSERT_TRUE(r->IsDone()) << url;
        ASSERT_TRUE(r->Error());
        EXPECT_EQ(r->Error()->rfind("Could not resolve host: ", 0), 0u) << *r->Error();
    }
}

}  // namespace
