#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "engine/content/Resources.h"
#include "engine/runtime/Runtime.h"
#include "gamedata/notice/NotificationDisplay.h"
#include "NoticeFixture.h"

using namespace Core::Notification;

namespace {

// Stands in for the file host, the picture host and the share service on 127.0.0.1.
// The share service answers the token's echo by the rule in docs/share-service.md.
class NoticeServer {
public:
    NoticeServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 16) != 0) return;
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { _Accept(); });
    }
    ~NoticeServer() {
        stop_ = true;
        if (acceptor_.joinable()) acceptor_.join();
        std::lock_guard lock(mutex_);
        for (auto& t : handlers_) t.join();
        ::close(listen_);
    }
    bool Ok() const { return port_ != 0; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void Serve(const std::string& path, std::string body) {
        std::lock_guard lock(mutex_);
        files_[path] = std::move(body);
    }
    std::string LastPost() {
        std::lock_guard lock(mutex_);
        return lastPost_;
    }

private:
    void _Accept() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::lock_guard lock(mutex_);
            handlers_.emplace_back([this, fd] { _Handle(fd); });
        }
    }
    bool _Read(int fd, std::string& into) {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) == 0) continue;
            char buf[4096];
            ssize_t got = ::read(fd, buf, sizeof buf);
            if (got <= 0) return false;
            into.append(buf, size_t(got));
            return true;
        }
        return false;
    }
    static std::string Field(const std::string& form, const std::string& name) {
        size_t at = ("&" + form).find("&" + name + "=");
        if (at == std::string::npos) return {};
        at += name.size() + 1;
        return form.substr(at, form.find('&', at) - at);
    }
    void _Handle(int fd) {
        std::string req;
        size_t end;
        while ((end = req.find("\r\n\r\n")) == std::string::npos)
            if (!_Read(fd, req)) return (void)::close(fd);
        std::string head = req.substr(0, end + 2);
        size_t want = 0;
        if (auto at = head.find("Content-Length: "); at != std::string::npos) want = size_t(std::atoi(head.c_str() + at + 16));
        while (req.size() < end + 4 + want)
            if (!_Read(fd, req)) return (void)::close(fd);
        std::string body = req.substr(end + 4, want);
        std::string path = head.substr(head.find(' ') + 1);
        path = path.substr(0, path.find(' '));

        std::string status = "200 OK", text;
        if (path == "/lanterndeep/flags/") {
            std::lock_guard lock(mutex_);
            lastPost_ = body;
            text = "<cipher>" + NotificationDisplay::Cipher(Field(body, "cipher")) + "</cipher><result>true</result>";
        } else {
            std::lock_guard lock(mutex_);
            if (auto it = files_.find(path); it != files_.end())
                text = it->second;
            else
                status = "404 Not Found";
        }
        std::string out = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(text.size()) +
                          "\r\nConnection: close\r\n\r\n" + text;
        (void)::write(fd, out.data(), out.size());
        ::close(fd);
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> handlers_;
    std::map<std::string, std::string> files_;
    std::string lastPost_;
};

}  // namespace

class NoticeLoopbackTest : public NoticeTest {
protected:
    void SetUp() override {
        NoticeTest::SetUp();
        Engine::RuntimeOptions opt = Engine::Runtime::Options();
        opt.realHttp = true;
        Engine::Runtime::Init(opt);
        Engine::Time::SetLocalTicksSource([this] { return now; });
        Engine::HttpSettings s;
        s.allowLoopbackHttp = true;
        s.connectTimeoutMs = 2000;
        s.totalTimeoutMs = 5000;
        Engine::Http::SetSettings(s);
        ASSERT_TRUE(server.Ok());
        Lib::Settings::Set("notice_feed_host", server.Base());
        Lib::Settings::Set("web_service", server.Base() + "/");
        Core::DataManager::_AddMsgDB("data/sys/msg");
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
    NoticeServer server;
};

TEST_F(NoticeLoopbackTest, FeedPictureAndVerifiedShareThroughTheRealTransport) {
    ASSERT_EQ(Engine::Http::Fake(), nullptr);
    server.Serve("/img.png", *Engine::Resources::LoadBytes("tex/demo/dot"));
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
    Engine::Ref<NotificationDisplay> alive(display);
    ASSERT_TRUE(RunUntil([&] { return !alive || alive->GetView().main; }));
    if (!alive)
        for (const auto& e : Engine::Log::Entries()) ADD_FAILURE() << e.text;
    ASSERT_TRUE(alive) << "the picture did not arrive";
    EXPECT_TRUE(Manager::_Datas[0]->IsChecked());

    display->_Input_HitGUI("notification_share_bt");
    ASSERT_TRUE(RunUntil([] { return Core::GameVar::CanOperator; }));
    EXPECT_EQ(Manager::Gold, 250);
    EXPECT_NE(server.LastPost().find("&usr=azdRbTJSdjlUeEw%3D"), std::string::npos) << server.LastPost();
    display->_Input_HitGUI("notification_close_bt");
    EXPECT_EQ(sender.completes, 1);
}

TEST_F(NoticeLoopbackTest, MissingFeedIsAnErrorAndChangesNothing) {
    Manager::Init();  // nothing served: 404
    ASSERT_TRUE(RunUntil([] { return !Manager::IsProgress(); }));
    EXPECT_TRUE(Manager::_Datas.empty());
    EXPECT_FALSE(Engine::Platform::Exists(Manager::GetDataPath()));
    EXPECT_TRUE(Engine::Log::Contains("HTTP 404", Engine::LogLevel::Warning));
}
