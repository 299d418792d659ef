#pragma once
#include <memory>
#include <optional>
#include <string>
#include <initializer_list>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/http/Http.h"
#include "framework/HttpConnecter.h"
#include "framework/gui/GUIInputController.h"
#include "gamedata/notice/INotificationSender.h"
#include "gamedata/notice/NotificationData.h"

namespace Core::Notification {

// The modal pop-up of one notice: loads its picture, shows it with close, link and share
// buttons (or the update offer), marks it seen and pays a verified share once.
class NotificationDisplay : public Engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "NotificationDisplay";
    static constexpr const char* FLAG_PATH = "lanterndeep/flags/";
    // Placeholder under the reserved ".invalid" domain until "web_service" names the real one.
    static constexpr const char* DEFAULT_WEB_SERVICE = "https://service.example.invalid/";
    static constexpr float LOADING_SCROLL_SECONDS = 0.3f;
    static constexpr const char* GUI_PARENT_NAME = "notification_gui_parent";

    static NotificationDisplay* Create(INotificationSender* sender, std::shared_ptr<NotificationData> data);

    void _Init(INotificationSender* sender, std::shared_ptr<NotificationData> data);
    void _ImgLoader_Progress(float progress);
    void _ImgLoader_Complete(Lib::Http::HttpConnecter* connecter, Lib::Http::HttpResponse response);
    void _Input_HitGUI(const std::string& key);
    void _FlagHttp_Complete(Lib::Http::HttpConnecter* connecter, Lib::Http::HttpResponse response);
    void _RemoveLoaderGUI();
    void _RemoveMainGUI();

    // The token from the service's echo: the echo is the Base64 of the token's characters in
    // reverse order (docs/share-service.md). Nothing when the echo is not of that form.
    static std::optional<std::string> UnCipher(std::string_view echo);
    // The service's side of the rule.
    static std::string Cipher(std::string_view token);
    // A fresh random GUID: lower-case hex groups of 8-4-4-4-12.
    static std::string NewToken();
    static std::string ShareUrl();
    static Engine::HttpForm ShareForm(const NotificationData& data, const std::string& cipher);
    // The progress text for a report; nothing for exactly 0 (the text stays "Connecting..").
    static std::optional<std::string> ProgressText(float progress);

    void Update() override;
    void OnDestroy() override;

    // What the pop-up shows, kept alongside the GUI objects.
    struct View {
        bool loading = false;
        bool main = false;
        bool urlEnabled = false;
        bool shareEnabled = false;
        bool goldText = false;
        bool update = false;
        std::string loadingText;
        std::string progressText;
    };
    const View& GetView() const { return _View; }
    bool IsShare() const { return _IsShare; }
    const std::string& CipherToken() const { return _Cipher; }
    Lib::Http::HttpConnecter* ImgLoader() const { return _ImgLoader.Get(); }

    float DisplayScl() const { return _DisplayScl; }
    Core::GUIInputController* Input() const { return _Input.get(); }

private:
    void _End();
    // The group object the members hang under, at the GUI origin, scaled by _DisplayScl.
    void _MakeGroup(std::initializer_list<const char*> keys);
    void _DestroyGroup();
    void _Tapped(const std::string& key);

    INotificationSender* _Sender = nullptr;
    std::unique_ptr<Core::GUIInputController> _Input;
    float _DisplayScl = 1;
    Engine::Ref<Engine::SceneObject> _GUIParent;
    std::shared_ptr<NotificationData> _Data;
    Engine::Ref<Lib::Http::HttpConnecter> _ImgLoader;
    float _LoadingTxtTimer = 0;
    std::string _LoadingTextBuf = "Loading....";
    bool _IsShare = false;
    std::string _Cipher;
    View _View;
};

}  // namespace Core::Notification
