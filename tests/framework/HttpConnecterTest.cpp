/*
 * Runs web requests against a scripted fake and checks, frame by frame, which callbacks fire and
 * how often. A connecter is an object in the world: Create starts it, handlers are attached
 * afterwards, later frames bring progress, and Complete fires once before the object removes
 * itself. Further tests cover the coroutine manager across scene switches, the parsing and order
 * of versions, the sign-in flag, and the store, maker and share links, which are read back from
 * the records that Platform keeps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/http/FakeHttp.h"
#include "engine/http/Http.h"
#include "engine/platform/Platform.h"
#include "framework/CommonLib.h"
#include "framework/CoroutineManager.h"
#include "framework/GameServiceHelper.h"
#include "framework/HttpConnecter.h"
#include "framework/Settings.h"
#include "framework/Version.h"
#include "gamedata/DataManager.h"
#include "gamedata/notice/NotificationData.h"
#include "support/TestFixture.h"

using namespace Engine;
using Lib::Http::HttpConnecter;
using Lib::Http::HttpResponse;

namespace {

// The .invalid domain is reserved and does not resolve, so a request that got past the fake would
// reach no real server.
constexpr const char* URL = "https://feed.example.invalid/a";

// What one connecter reported.
struct Recorder {
    std::vector<float> progress;
    int completes = 0;
    HttpResponse response;
    // Tells a Complete that brought no response from one that has not fired yet, since response is
    // empty in both cases.
    bool gotNull = false;

    // The handlers capture this, so the Recorder must stay in place until the connecter has
    // completed or is gone. Tests therefore step enough frames before it leaves scope.
    void Attach(HttpConnecter* c) {
        c->Progress += [this](float p) { progress.push_back(p); };
        c->Complete += [this](HttpConnecter*, HttpResponse r) {
            ++completes;
            // Must come before the move below, which may leave r empty.
            gotNull = r == nullptr;
            response = std::move(r);
        };
    }
};

int Connecters() {
    int n = 0;
    // Objects marked as destroyed are skipped, because they may still be listed in the world.
    for (auto* o : World::Objects())
        if (!o->IsDestroyed() && o->Name() == HttpConnecter::OBJECT_NAME) ++n;
    return n;
}

}  // namespace

class HttpConnecterTest : public TessTest {};

TEST_F(HttpConnecterTest, ReportsProgressEachFrameThenCompletesOnceAndRemovesItself) {
    Http::Fake()->Script(URL, FakeResponse(200, "body", 4));
    Recorder rec;
    auto* c = HttpConnecter::Create(URL);
    rec.Attach(c);
    EXPECT_EQ(rec.completes, 0) << "never completes inside Create";
    EXPECT_EQ(Connecters(), 1);
    // The script lasts four frames: three report 0.25, 0.5 and 0.75, and the fourth completes
    // instead of reporting 1. The two extra frames would expose a second Complete or a late
    // progress report.
    Frames(6);
    EXPECT_EQ(rec.completes, 1);
    ASSERT_TRUE(rec.response);
    EXPECT_FALSE(rec.response->Error());
    EXPECT_EQ(rec.response->Text(), "body");
    // One report per frame while running, rising.
    EXPECT_EQ(rec.progress, (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(Connecters(), 0);
    ASSERT_EQ(Http::Fake()->Requests().size(), 1u);
    EXPECT_EQ(Http::Fake()->Requests()[0].method, HttpRequest::Method::Get);
}

// Passing a form is what turns the request from Get into Post. The body is form-encoded, so the
// space in "1 2" becomes a plus sign.
TEST_F(HttpConnecterTest, FormMakesAPost) {
    Http::Fake()->Script(URL, FakeResponse(200, "ok"));
    HttpConnecter::Create(URL, HttpForm{{"a", "1 2"}, {"b", "x"}});
    Frames(2);
    ASSERT_EQ(Http::Fake()->Requests().size(), 1u);
    EXPECT_EQ(Http::Fake()->Requests()[0].method, HttpRequest::Method::Post);
    EXPECT_EQ(Http::Fake()->Requests()[0].body, "a=1+2&b=x");
}

TEST_F(HttpConnecterTest, CancelInTheFrameOfCreateCompletesNextFrameWithNoResponse) {
    Http::Fake()->Script(URL, FakeResponse(200, "late", 3));
    Recorder rec;
    auto* c = HttpConnecter::Create(URL);
    rec.Attach(c);
    c->Cancel();
    c->Cancel();  // a second one does nothing
    // Cancel drops the request at once, but Complete waits for the next frame. Code that cancels
    // is thus not called back from inside its own call.
    EXPECT_EQ(c->Request(), nullptr);
    Frames(1);
    EXPECT_EQ(rec.completes, 1);
    EXPECT_TRUE(rec.gotNull);
    EXPECT_TRUE(rec.progress.empty());
    // Runs past the three frames the scripted answer needs, to show that it does not complete the
    // connecter a second time.
    Frames(5);
    EXPECT_EQ(rec.completes, 1);
    EXPECT_EQ(Connecters(), 0);
}

TEST_F(HttpConnecterTest, ErrorsAndRefusedAddressesCompleteWithTheErrorText) {
    Http::Fake()->Script(URL, FakeResponse(404, "<html>not found</html>"));
    struct Case {
        std::string url;
        std::string error;
    };
    const Case cases[] = {{URL, "HTTP 404"}, {"", "empty address"}, {"http://feed.example.invalid/a", "only https"}};
    for (const auto& k : cases) {
        Recorder rec;
        // Attaching to the result of Create works even for a refused address, because the error is
        // delivered in a later frame and not inside Create.
        rec.Attach(HttpConnecter::Create(k.url));
        EXPECT_EQ(rec.completes, 0) << k.url;
        Frames(2);
        ASSERT_EQ(rec.completes, 1) << k.url;
        // An error still brings a response object, unlike a cancel, which brings null. The ASSERT
        // guards the dereference on the next line.
        ASSERT_TRUE(rec.response && rec.response->Error()) << k.url;
        EXPECT_NE(rec.response->Error()->find(k.error), std::string::npos) << *rec.response->Error();
    }
}

TEST_F(HttpConnecterTest, HandlerAddedOnceCompletedIsNeverCalled) {
    Http::Fake()->Script(URL, FakeResponse(200, "x"));
    auto* c = HttpConnecter::Create(URL);
    Ref<HttpConnecter> ref(c);
    int first = 0, late = 0;
    c->Complete += [&](HttpConnecter* self, HttpResponse) {
        ++first;
        // Adds to the event while it is being raised. The new handler must run neither in this
        // round nor in a later one, as the connecter goes away after completing.
        self->Complete += [&](HttpConnecter*, HttpResponse) { ++late; };
    };
    Frames(4);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 0);
    EXPECT_FALSE(ref) << "removed itself";
}

namespace {
// Carries nothing; While needs an object that dies with its scene.
struct Owner : Component {};
}  // namespace

TEST_F(HttpConnecterTest, RequestSurvivesASceneSwitchAndGuardedHandlersOfTheOldSceneDoNotRun) {
    SceneManager::Register("one", [] {});
    SceneManager::Register("two", [] { SceneObject::Create("two"); });
    SceneManager::LoadLevelNow("one");
    Http::Fake()->Script(URL, FakeResponse(200, "x", 4));
    auto* owner = SceneObject::Create("scene thing")->AddComponent<Owner>();
    int guarded = 0;
    std::string sceneAtComplete;
    auto* c = HttpConnecter::Create(URL);
    c->Complete += HttpConnecter::While(owner, [&](HttpConnecter*, HttpResponse) { ++guarded; });
    // This unguarded handler proves that Complete did fire after the switch. Without it, guarded
    // staying 0 could also mean that the request was lost with the old scene.
    c->Complete += [&](HttpConnecter*, HttpResponse r) {
        sceneAtComplete = SceneManager::ActiveSceneName();
        EXPECT_TRUE(r && !r->Error());
    };
    // One of the four scripted frames passes first, so the request is under way when the scene
    // changes.
    Frames(1);
    SceneManager::LoadLevel("two");
    Frames(6);
    EXPECT_EQ(sceneAtComplete, "two");
    EXPECT_EQ(guarded, 0) << "the old scene's handler ran on a freed object";
}

TEST_F(HttpConnecterTest, CoroutineManagerIsOneInstanceThatOutlivesScenes) {
    SceneManager::Register("one", [] {});
    SceneManager::Register("two", [] {});
    SceneManager::LoadLevelNow("one");
    // Before Init there is no manager to run a routine, and Start reports that with false.
    EXPECT_FALSE(Core::CoroutineManager::Start(Routine()));
    Core::CoroutineManager::Init();
    Core::CoroutineManager::Init();
    int managers = 0;
    for (auto* o : World::Objects())
        if (o->Name() == Core::CoroutineManager::OBJECT_NAME) ++managers;
    EXPECT_EQ(managers, 1);

    int steps = 0;
    // The counter is a parameter and not a capture: captures live in the lambda object, which a
    // suspended coroutine does not keep alive. The reference is kept in the coroutine's frame, so
    // steps must outlive the routine.
    auto seq = [](int& n) -> Routine {
        ++n;
        co_await NextFrame();
        ++n;
        co_await NextFrame();
        ++n;
    };
    EXPECT_TRUE(Core::CoroutineManager::Start(seq(steps)));
    // Start runs the routine up to its first co_await at once, so the first count needs no frame.
    EXPECT_EQ(steps, 1);
    SceneManager::LoadLevel("two");
    Frames(3);
    EXPECT_EQ(steps, 3);
    // The singleton is static and outlives the test. Left set, it would break the check above that
    // Start fails before Init.
    Core::CoroutineManager::_Singleton.Reset();
}

// ---- facades and links

TEST(VersionValue, MissingComponentsCountLower) {
    using Lib::Version;
    // Rising order, compared pair by pair. A missing part ranks below an explicit 0, so 1.0 <
    // 1.0.0, and parts are whole numbers rather than decimals, so 1.1 < 1.10.
    const char* ordered[] = {"0.0", "1.0", "1.0.0", "1.0.0.0", "1.0.1", "1.1", "1.10", "2.0"};
    for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
        auto a = Version::Parse(ordered[i]), b = Version::Parse(ordered[i + 1]);
        ASSERT_TRUE(a && b) << ordered[i];
        EXPECT_LT(*a, *b) << ordered[i] << " < " << ordered[i + 1];
        EXPECT_EQ(a->ToString(), ordered[i]);
    }
    EXPECT_FALSE(Lib::CommonLib::GetVersion() < *Version::Parse("1.0"));
    EXPECT_LT(Lib::CommonLib::GetVersion(), *Version::Parse("1.0.1"));
    EXPECT_LT(Lib::CommonLib::GetVersion(), *Version::Parse("1.1"));
    // Refused are fewer than two or more than four parts, empty parts, letters, signs, trailing
    // spaces and a number too large for 32 bits.
    for (const char* bad : {"", "1", "1.", ".1", "1..0", "1.0.0.0.0", "a.b", "-1.0", "1.0 ", "99999999999.0"})
        EXPECT_FALSE(Version::Parse(bad)) << bad;
}

TEST(GameService, SignedInOnlyAfterSignInAndCallsNoService) {
    // Flag and platform records are static and this test has no fixture, so both are put into a
    // known state first.
    Lib::Service::GameServiceHelper::_IsSignedIn = false;
    Platform::ClearRecords();
    EXPECT_FALSE(Lib::Service::GameServiceHelper::IsSignedIn());
    Lib::Service::GameServiceHelper::SignIn();
    EXPECT_TRUE(Lib::Service::GameServiceHelper::IsSignedIn());
    Lib::Service::GameServiceHelper::SubmitScore("s", 1);
    Lib::Service::GameServiceHelper::UnlockAchievement("a");
    Lib::Service::GameServiceHelper::SignOut();
    EXPECT_FALSE(Lib::Service::GameServiceHelper::IsSignedIn());
    EXPECT_TRUE(Platform::BridgeCalls().empty());
}

class LinkTest : public TessTest {
protected:
    void TearDown() override {
        // Settings are static. Addresses left over from one test would replace the defaults that
        // the first three expected links rely on.
        Lib::Settings::Reset();
        TessTest::TearDown();
    }
};

TEST_F(LinkTest, StorePagesAndMakerPageUseTheirSettings) {
    Lib::CommonLib::OpenStore();
    Lib::CommonLib::OpenStoreCorbenmoor();
    Lib::CommonLib::LikeFacebook();
    // The same calls are repeated after the change, which shows that the settings are read at each
    // call and not once at the start.
    Lib::Settings::Set("store_web_address", "https://shop.test/apps/");
    Lib::Settings::Set("maker_site", "https://maker.test");
    Lib::CommonLib::OpenStore();
    Lib::CommonLib::LikeFacebook();
    EXPECT_EQ(Platform::OpenedURLs(),
              (std::vector<std::string>{
                  "https://store.example.invalid/store/apps/details?id=com.quorbel.Tessaline",
                  "https://store.example.invalid/store/apps/details?id=com.quorbel.Corbenmoor",
                  "https://maker.example.invalid/tessaline/facebook-like/android.html",
                  "https://shop.test/apps/details?id=com.quorbel.Tessaline",
                  "https://maker.test/tessaline/facebook-like/android.html",
              }));
}

TEST_F(LinkTest, ShareOpensTheChooserWithTitleAndShareText) {
    // Loads the texts so that share_title can be looked up. The expected title comes from the same
    // lookup, so rewording it does not break the test.
    Core::DataManager::_AddMsgDB("data/sys/msg");
    Core::Notification::NotificationData data;
    data.Share = "Look at this";
    Lib::CommonLib::Share(data);
    ASSERT_EQ(Platform::BridgeCalls().size(), 1u);
    const auto& call = Platform::BridgeCalls()[0];
    EXPECT_EQ(call.bridge, "share");
    EXPECT_EQ(call.method, "shareChooser");
    EXPECT_EQ(call.args, (std::vector<std::string>{Core::DataManager::GetMsg("share_title"), "Look at this"}));
    Core::DataManager::_ResetStatics();
}
