/*
 * Exercises notices over real HTTP against a server inside the test process: feed download,
 * picture download, share request and the reward that follows. The fixture starts the runtime with
 * real HTTP and points the feed host and the share service at that server. The tests then pump
 * frames until the transfers finish, since answers arrive in real time and not after a set number
 * of frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>

#include "engine/content/Resources.h"
#include "engine/runtime/Runtime.h"
#include "gamedata/notice/NotificationDisplay.h"
#include "NoticeFixture.h"
#include "support/LoopbackHttpServer.h"

using namespace Core::Notification;

namespace {

// Stands in for the file host, the picture host and the share service on 127.0.0.1.
// The share service answers the token's echo by the rule in docs/share-service.md.
class NoticeServer {
public:
    bool Ok() const { return server_.Ok(); }
    std::string Base() const { return server_.Base(); }
    void Serve(const std::string& path, std::string body) {
        // The mutex guards files_ and lastPost_, which both the test and the request handler use.
        std::lock_guard lock(mutex_);
        files_[path] = std::move(body);
    }
    std::string LastPost() {
        std::lock_guard lock(mutex_);
        return lastPost_;
    }

private:
    static std::string Field(const std::string& form, const std::string& name) {
        // The added & makes the first field match like the others and keeps a name from matching
        // the tail of a longer one. It also shifts positions by one, so the hit is already the
        // index of the name in form. For cipher in a=1&cipher=xy the hit is 4, and adding 6 + 1
        // gives 11, where xy starts.
        size_t at = ("&" + form).find("&" + name + "=");
        if (at == std::string::npos) return {};
        at += name.size() + 1;
        // For the last field find gives npos, and substr cuts the huge length at the end of the
        // string. The value is returned as sent, still form-encoded.
        return form.substr(at, form.find('&', at) - at);
    }
    LoopbackHttpServer::Response _Answer(const LoopbackHttpServer::Request& r) {
        std::lock_guard lock(mutex_);
        // Tested before the served files, so a file stored under this path would never be
        // returned.
        if (r.path == "/lanterndeep/flags/") {
            lastPost_ = r.body;
            return {"200 OK", "<cipher>" + NotificationDisplay::Cipher(Field(r.body, "cipher")) + "</cipher><result>true</result>"};
        }
        if (auto it = files_.find(r.path); it != files_.end()) return {"200 OK", it->second};
        return {"404 Not Found", ""};
    }

    std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::string lastPost_;
    // Declared last, so it is built after the mutex and the maps its handler uses and is destroyed
    // before them.
    LoopbackHttpServer server_{[this](const LoopbackHttpServer::Request& r) { return _Answer(r); }};
};

}  // namespace

class NoticeLoopbackTest : public NoticeTest {
protected:
    void SetUp() override {
        NoticeTest::SetUp();
        // Keeps the current runtime options and switches only the transport.
        Engine::RuntimeOptions opt = Engine::Runtime::Options();
        opt.realHttp = true;
        Engine::Runtime::Init(opt);
        // Set once more after Init, so the test's date applies to the restarted runtime.
        Engine::Time::SetLocalTicksSource([this] { return now; });
        Engine::HttpSettings s;
        // The server speaks plain http, which has to be allowed for loopback addresses.
        s.allowLoopbackHttp = true;
        s.connectTimeoutMs = 2000;
        s.totalTimeoutMs = 5000;
        Engine::Http::SetSettings(s);
        ASSERT_TRUE(server.Ok());
        Lib::Settings::Set("notice_feed_host", server.Base());
        // The service address ends in a slash, unlike the feed host above.
        Lib::Settings::Set("web_service", server.Base() + "/");
        Core::DataManager::_AddMsgDB("data/sys/msg");
    }
    // Frames until the condition holds; the wall-clock bound only keeps a broken build from hanging.
    bool RunUntil(const std::function<bool()>& cond) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The condition comes first, so one that already holds runs no frame.
        while (!cond()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            Frames(1);
            // Gives the transfer some time between frames instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    NoticeServer server;
};

TEST_F(NoticeLoopbackTest, FeedPictureAndVerifiedShareThroughTheRealTransport) {
    // No fake is installed, so the requests below go over the socket.
    ASSERT_EQ(Engine::Http::Fake(), nullptr);
    server.Serve("/img.png", *Engine::Resources::LoadBytes("tex/demo/dot"));
    // The date window includes the fixture's 10 April 2015, and the picture address points back to
    // this server.
    server.Serve("/s/q2wkrtn5mzp7hva/notification.xml",
                 "<feed><n id=\"a\" platform=\"Linux\" start_date=\"2015/4/1\" end_date=\"2015/4/30\" gold=\"250\" "
                 "flag=\"weapon_lv_unlock=1\"><en><img>" + server.Base() + "/img.png</img><share>Come play</share>"
                 "<url>https://link.example.invalid/a</url></en></n></feed>");

    Manager::Init();
    ASSERT_TRUE(RunUntil([] { return !Manager::IsProgress(); }));
    ASSERT_EQ(Manager::_Datas.size(), 1u);
    EXPECT_EQ(Manager::GetVar("weapon_lv_unlock"), "1");
    EXPECT_TRUE(Engine::Platform::Exists(Manager::GetDataPath()));

    CountingSender sender;
    ASSERT_TRUE(Manager::Check(&sender));
    NotificationDisplay* display = nullptr;
    for (auto* o : Engine::World::Objects())
        if (o->Name() == NotificationDisplay::OBJECT_NAME) display = o->GetComponent<NotificationDisplay>();
    ASSERT_NE(display, nullptr);
    // The pop-up can be destroyed while frames run. The Ref then tests false, where the raw
    // pointer would dangle.
    Engine::Ref<NotificationDisplay> alive(display);
    // Ends on either outcome, the main view or a destroyed pop-up, so a failed picture does not
    // use up the whole time limit.
    ASSERT_TRUE(RunUntil([&] { return !alive || alive->GetView().main; }));
    if (!alive)
        for (const auto& e : Engine::Log::Entries()) ADD_FAILURE() << e.text;
    ASSERT_TRUE(alive) << "the picture did not arrive";
    EXPECT_TRUE(Manager::_Datas[0]->IsChecked());

    display->_Input_HitGUI("notification_share_bt");
    // Control comes back when the share exchange is over; only then is the gold compared with the
    // feed's 250.
    ASSERT_TRUE(RunUntil([] { return Core::GameVar::CanOperator; }));
    EXPECT_EQ(Manager::Gold, 250);
    EXPECT_NE(server.LastPost().find("&usr=azdRbTJSdjlUeEw%3D"), std::string::npos) << server.LastPost();
    display->_Input_HitGUI("notification_close_bt");
    EXPECT_EQ(sender.completes, 1);
}

// A 404 must still end the progress state, or callers would wait forever. It leaves no notices in
// memory, writes no file and logs a warning.
TEST_F(NoticeLoopbackTest, MissingFeedIsAnErrorAndChangesNothing) {
    Manager::Init();  // nothing served: 404
    ASSERT_TRUE(RunUntil([] { return !Manager::IsProgress(); }));
    EXPECT_TRUE(Manager::_Datas.empty());
    EXPECT_FALSE(Engine::Platform::Exists(Manager::GetDataPath()));
    EXPECT_TRUE(Engine::Log::Contains("HTTP 404", Engine::LogLevel::Warning));
}
