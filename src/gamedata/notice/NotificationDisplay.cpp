/*
 * Runs the pop-up of one notice as a chain of callbacks. _Init puts up the loading group and
 * starts the picture download; its completion either ends the pop-up or swaps in the main group,
 * and taps then drive closing, the link, the store or the share request. _View mirrors what is
 * shown, so the stage can be followed even without a GUI controller. Skipping, closing and a
 * failed picture all go through _End, which tells the sender and destroys the object.
 */
#include "gamedata/notice/NotificationDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "framework/Base64.h"
#include "framework/CommonLib.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/ServiceHelper.h"
#include "framework/Settings.h"
#include "framework/CameraManager.h"
#include "framework/sound/SoundController.h"
#include "framework/gui/DScreen.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GUIStyles.h"
#include "framework/gui/SpriteText.h"
#include "framework/gui/TextField.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"
#include "gamedata/notice/NotificationManager.h"

namespace Core::Notification {

using Lib::Http::HttpConnecter;
using Lib::Http::HttpResponse;

NotificationDisplay* NotificationDisplay::Create(INotificationSender* sender, std::shared_ptr<NotificationData> data) {
    auto* obj = Engine::SceneObject::Create(OBJECT_NAME);
    auto* display = obj->AddComponent<NotificationDisplay>();
    display->_Init(sender, std::move(data));
    return display;
}

void NotificationDisplay::_Init(INotificationSender* sender, std::shared_ptr<NotificationData> data) {
    _Sender = sender;
    _Data = std::move(data);
    // The scale follows the GUI camera's orthographic size: 0.2013 gives 1, 0.4026 gives 2, and
    // without a camera it stays 1. It has to be set before _MakeGroup below, which applies it.
    if (GameVar::Camera && GameVar::Camera->GUICam) _DisplayScl = GameVar::Camera->GUICam->OrthographicSize() / 0.2013f;
    GameVar::CanOperator = true;
    _Input = std::make_unique<Core::GUIInputController>();
    _Input->IsActive = true;
    _Input->HitGUI += HttpConnecter::While(this, [this](const std::string& key) { _Input_HitGUI(key); });
    _View.loading = true;
    _View.loadingText = _LoadingTextBuf;
    _View.progressText = "Connecting..";
    if (auto* gui = GameVar::GUICon.get()) {
        constexpr int CENTER = SpriteText::ALIGN_CENTER;
        const Engine::Color white{1, 1, 1, 1};
        // The backdrop is kept out of the group and out of both removal steps, so it stays behind
        // the loading and the main stage until OnDestroy.
        gui->AddSprite("notification_back", "black_mask", {0, 0}, 90, true)->PlayAnim("show");
        gui->AddSprite("notification_skip_bt", "skip_bt", {0, -0.1f}, 91, true);
        gui->AddText("notification_loading_txt", _LoadingTextBuf, CENTER, {0, 0}, 91, 1, white, false,
                     "font1");
        gui->AddText("notification_progress_txt", "Connecting..", CENTER, {0, -0.03f}, 91, 1, white,
                     false, "font1");
        _MakeGroup({"notification_skip_bt", "notification_loading_txt", "notification_progress_txt"});
    }

    // A notice without a picture address still makes a request, with an empty address, so that
    // _ImgLoader_Complete is the one way on from here.
    auto* loader = HttpConnecter::Create(_Data->Img.value_or(""));
    _ImgLoader = loader;
    loader->Complete += HttpConnecter::While(this, [this](HttpConnecter* c, HttpResponse r) { _ImgLoader_Complete(c, std::move(r)); });
    loader->Progress += HttpConnecter::While(this, [this](float p) { _ImgLoader_Progress(p); });
}

void NotificationDisplay::Update() {
    // Input is served in both stages; just the scrolling below stops when loading is over.
    if (_Input) _Input->Update();
    if (!_View.loading) return;
    _LoadingTxtTimer += Engine::Time::DeltaTime();
    if (_LoadingTxtTimer > LOADING_SCROLL_SECONDS) {
        // Cleared, not reduced by the limit, so a long frame moves the text by one step and no
        // more.
        _LoadingTxtTimer = 0;
        // Moves the first character to the end: "Loading...." becomes "oading....L". On an empty
        // text substr(1) would throw and front() would be undefined.
        if (!_LoadingTextBuf.empty()) _LoadingTextBuf = _LoadingTextBuf.substr(1) + _LoadingTextBuf.front();
        _View.loadingText = _LoadingTextBuf;
        if (auto* gui = GameVar::GUICon.get(); gui && gui->ContainsKey("notification_loading_txt"))
            gui->Get<X2D::XGUI::GUISpriteText>("notification_loading_txt")->SetText(_LoadingTextBuf);
    }
}

std::optional<std::string> NotificationDisplay::ProgressText(float progress) {
    // NaN would pass through the clamp below and make the conversion to int undefined.
    if (progress == 0 || !std::isfinite(progress)) return std::nullopt;
    // nearbyint rounds a half to the even neighbour.
    double percent = std::nearbyint(double(std::clamp(progress, 0.0f, 1.0f)) * 100.0);
    // 0.5 gives "    50%"; a value above 1 shows as 100% and a negative one as 0%.
    return "    " + std::to_string(int(percent)) + "%";
}

void NotificationDisplay::_ImgLoader_Progress(float progress) {
    auto text = ProgressText(progress);
    if (!text) return;
    _View.progressText = *text;
    if (auto* gui = GameVar::GUICon.get(); gui && gui->ContainsKey("notification_progress_txt"))
        gui->Get<X2D::XGUI::GUISpriteText>("notification_progress_txt")->SetText(*text);
}

// Moves from the loading stage to the main one. A missing or failed picture ends the pop-up
// without marking the notice seen, so a later Check can offer it again.
void NotificationDisplay::_ImgLoader_Complete(HttpConnecter* /*connecter*/, HttpResponse response) {
    // The loading group goes first, since _GUIParent holds one group at a time and _MakeGroup
    // below overwrites it.
    _RemoveLoaderGUI();
    std::shared_ptr<const Engine::HttpImage> image;
    if (response && !response->Error()) image = response->Image();
    if (!image) {
        // Logs just the answer that arrived without a usable image; a failed or cancelled request
        // takes the same exit without this line.
        if (response && !response->Error()) Engine::Log::Warning("Notification picture is not a picture: " + response->Url());
        _End();
        return;
    }
    _View.main = true;
    _View.goldText = _Data->Gold >= 1;
    _View.urlEnabled = _Data->URL && !_Data->URL->empty();
    _View.shareEnabled = _Data->Share && !_Data->Share->empty();
    // A notice without a version never asks for an update. With 1.3 in the notice, application 1.2
    // gets the update offer and 1.3 gets the normal view.
    const bool update = _Data->Version && Lib::CommonLib::GetVersion() < *_Data->Version;
    auto* gui = GameVar::GUICon.get();
    if (gui) {
        using X2D::XGUI::DScreen;
        using X2D::XGUI::TextField;
        const Engine::Color white{1, 1, 1, 1};
        gui->AddSprite("notification_close_bt", "close_bt", {-0.25f, 0.15f}, 92, true);
        gui->AddSprite("notification_url_bt", "open_bt", {0.1f, -0.1f}, 92, true);
        gui->AddSprite("notification_share_bt", "share_bt", {-0.1f, -0.1f}, 92, true);
        if (_View.goldText) {
            std::string msg = DataManager::GetMsg("notification_gold");
            // Replaces the first {0} and no later one; a message without it is shown as it stands.
            if (auto at = msg.find("{0}"); at != std::string::npos) msg.replace(at, 3, std::to_string(_Data->Gold));
            // Centred under the buttons and inside the screen: the label centres its lines in the
            // rectangle, so one that starts at the middle or runs past the bottom shows them off it.
            const float w = float(Engine::Screen::Width()), h = float(Engine::Screen::Height());
            // On a 1280 by 720 screen with all scales at 1, top is 620, the width of 400 starts at
            // 440, and the height is cut from 200 to the 100 that are left.
            const float top = std::max(0.0f, h - 100 * DScreen::ScreenScale);
            const float width = std::min(w, 400 * DScreen::ScreenScaleX);
            Engine::Rect rect{(w - width) / 2, top, width, std::min(h - top, 200 * DScreen::ScreenScaleY)};
            gui->AddGUIText("notification_gold_txt", msg, rect, X2D::XGUI::GUIStyles::DefaultFont, white,
                            TextField::Boader, Engine::Color{0.21960784f, 0.28235295f, 0.5294118f, 1}, false);
        }
        // The picture: a unit quad turned half a turn about the vertical axis (the GUI frame's +x
        // points left), as wide as the picture's aspect.
        auto texture = std::make_shared<Engine::Texture>(image->width, image->height, image->rgba);
        auto* picture = Engine::SceneObject::Create("notification_main_img");
        auto* renderer = picture->AddComponent<Engine::MeshRenderer>();
        renderer->SetMesh(std::make_shared<Engine::Mesh>(Engine::Mesh::Quad({1, 1})));
        renderer->SetSharedMaterial(std::make_shared<Engine::Material>("Constant", texture, white));
        picture->transform().SetLocalEulerAngles({0, 180, 0});
        // The height is fixed at 0.37 and the width follows from the aspect: an 800 by 400 picture
        // becomes 0.74 wide.
        picture->transform().SetLocalScale({float(image->width) / float(image->height) * 0.37f, 0.37f, 1});
        gui->AddSprite("notification_main_img", picture, 91, false);
        // The gold label is not a member: its place comes from a screen rectangle, not from the
        // group.
        _MakeGroup({"notification_close_bt", "notification_url_bt", "notification_share_bt", "notification_main_img"});
        if (!_View.urlEnabled) gui->Get("notification_url_bt")->SetEnabled(false);
        if (!_View.shareEnabled) gui->Get("notification_share_bt")->SetEnabled(false);
    }
    // The update offer is laid over a view that is already built, so it has to take back the
    // buttons, the gold label and their flags in _View.
    if (update) {
        _View.urlEnabled = false;
        _View.shareEnabled = false;
        _View.goldText = false;
        _View.update = true;
        if (gui) {
            using X2D::XGUI::DScreen;
            for (const char* key : {"notification_share_bt", "notification_url_bt"}) {
                // Hidden, not removed: both buttons stay registered until _RemoveMainGUI takes
                // them down with the rest.
                gui->Get(key)->SetEnabled(false);
                gui->Get(key)->SetVisible(false);
            }
            if (gui->ContainsKey("notification_gold_txt")) gui->Remove("notification_gold_txt");
            gui->AddSprite("notification_update_bt", "update_bt", {0, -0.08f}, 92, true);
            const float w = float(Engine::Screen::Width()), h = float(Engine::Screen::Height());
            Engine::Rect rect{w / 2 - 200 * DScreen::ScreenScale, h - 80 * DScreen::ScreenScale, 400 * DScreen::ScreenScaleX,
                              200 * DScreen::ScreenScaleY};
            gui->AddGUIText("notification_update_txt", DataManager::GetMsg("notification_app_update"), rect,
                            X2D::XGUI::GUIStyles::DefaultFont, Engine::Color{1, 1, 1, 1},
                            X2D::XGUI::TextField::Boader, Engine::Color{0, 0, 0, 1}, false);
        }
        return;  // not seen: the offer shows again at the next Check
    }
    // Marked as soon as the picture is up, so leaving the game without a tap does not bring the
    // notice back. _Data is the manager's own entry when Check made the pop-up, which is why
    // SaveData writes the mark.
    _Data->SetIsChecked(true);
    NotificationManager::SaveData();
}

void NotificationDisplay::_Input_HitGUI(const std::string& key) {
    Engine::Log::Info(key);
    // Cleared before the tap is handled. The link, update and unknown keys set it again at once
    // and the share key when its reply arrives, while skip and close hand over to the sender with
    // it still cleared.
    GameVar::CanOperator = false;
    if (key == "notification_back") {
        GameVar::CanOperator = true;
        return;
    }
    Sound::SoundController::EffPlay(std::string("wood04"), 0, 0, 0, Engine::Random::Range(0.9f, 1.1f));
    _Tapped(key);
}

void NotificationDisplay::_Tapped(const std::string& key) {
    if (key == "notification_skip_bt") {
        if (auto* loader = _ImgLoader.Get()) loader->Cancel();
        _RemoveLoaderGUI();
        _End();
    } else if (key == "notification_close_bt") {
        _RemoveMainGUI();
        _End();
    } else if (key == "notification_share_bt") {
        // Made anew for each tap and kept for the comparison with the echo, so it must be set
        // before the form is built. A second tap replaces it, and an echo of the earlier token
        // then no longer matches.
        _Cipher = NewToken();
        auto* http = HttpConnecter::Create(ShareUrl(), ShareForm(*_Data, _Cipher));
        http->Complete += HttpConnecter::While(this, [this](HttpConnecter* c, HttpResponse r) { _FlagHttp_Complete(c, std::move(r)); });
    } else if (key == "notification_url_bt") {
        // Neither the link nor the store closes the pop-up, so operation is given back at once.
        GameVar::CanOperator = true;
        // Only https links leave the game, and never through a shell.
        if (!Engine::Platform::OpenURL(_Data->URL.value_or(""))) Engine::Log::Warning("Notification link refused");
    } else if (key == "notification_update_bt") {
        GameVar::CanOperator = true;
        Lib::CommonLib::OpenStore();
    } else {
        GameVar::CanOperator = true;
    }
}

// Pays the reward when the reply says true and its echo decodes to the token that was sent. A
// failed request or an unreadable reply is logged; a false result or a wrong echo just pays
// nothing.
void NotificationDisplay::_FlagHttp_Complete(HttpConnecter* connecter, HttpResponse response) {
    if (connecter) connecter->Complete.Clear();
    if (!response || response->Error()) {
        Engine::Log::Warning(response ? *response->Error() : std::string("share request cancelled"));
    } else {
        try {
            pugi::xml_document doc;
            // The reply can hold cipher and result side by side without a common root, which XML
            // needs, so one is put around them.
            std::string wrapped = "<data>" + response->Text() + "</data>";
            auto result = doc.load_buffer(wrapped.data(), wrapped.size(), pugi::parse_default, pugi::encoding_utf8);
            if (!result) throw GameException(std::string("share answer is not XML: ") + result.description());
            NotificationManager::_CheckDepth(doc);
            std::optional<std::string> cipher, resultText;
            for (auto c : doc.document_element().children()) {
                if (c.type() != pugi::node_element) continue;
                std::string_view n = c.name();
                if (n == "cipher") cipher = Core::DataParse::InnerText(c);
                else if (n == "result") resultText = Core::DataParse::InnerText(c);
            }
            // A missing or unreadable result is an error and gets logged, unlike a plain false,
            // which is a valid answer.
            if (!resultText) throw GameException("share answer without result");
            auto ok = Core::DataParse::TryBool(*resultText);
            if (!ok) throw GameException("share answer result is not a boolean: " + *resultText);
            if (*ok) {
                if (!cipher) throw GameException("share answer without cipher");
                auto token = UnCipher(*cipher);
                // _IsShare limits the reward to one per pop-up however often the button is tapped.
                if (token && !_Cipher.empty() && *token == _Cipher && !_IsShare) {
                    _IsShare = true;
                    NotificationManager::AddGold(_Data->Gold);
                }
            }
        } catch (const std::exception& e) {
            Engine::Log::Error(e.what());
        }
    }
    // Stands outside the try, so that operation comes back and the share goes ahead whether or not
    // the reward was paid.
    GameVar::CanOperator = true;
    Lib::CommonLib::Share(*_Data);
}

// Ends the loading stage for both a finished and a skipped download. A repeated call finds no
// loader, keys or group and changes nothing more.
void NotificationDisplay::_RemoveLoaderGUI() {
    if (auto* loader = _ImgLoader.Get()) {
        // Cleared so that a late report cannot reach a view that has moved on.
        loader->Complete.Clear();
        loader->Progress.Clear();
    }
    _ImgLoader.Reset();
    _View.loading = false;
    if (auto* gui = GameVar::GUICon.get())
        for (const char* key : {"notification_skip_bt", "notification_loading_txt", "notification_progress_txt"})
            if (gui->ContainsKey(key)) gui->Remove(key);
    _DestroyGroup();
}

// The keys are looked up before removal because what exists depends on the path taken: the gold
// label needs a reward, and the update offer removes it again.
void NotificationDisplay::_RemoveMainGUI() {
    if (auto* gui = GameVar::GUICon.get()) {
        for (const char* key : {"notification_close_bt", "notification_share_bt", "notification_url_bt",
                                "notification_main_img", "notification_gold_txt"})
            if (gui->ContainsKey(key)) gui->Remove(key);
        if (gui->ContainsKey("notification_update_bt")) {
            gui->Remove("notification_update_bt");
            if (gui->ContainsKey("notification_update_txt")) gui->Remove("notification_update_txt");
        }
    }
    _DestroyGroup();
    _View.main = false;
    _View.goldText = false;
    _View.update = false;
}

// Hangs the named members under one new group object. They must be in the GUI controller already,
// and an earlier group must be gone, since _GUIParent keeps just the newest.
void NotificationDisplay::_MakeGroup(std::initializer_list<const char*> keys) {
    auto* gui = GameVar::GUICon.get();
    if (!gui) return;
    auto* group = Engine::SceneObject::Create(GUI_PARENT_NAME);
    _GUIParent = group;
    for (const char* key : keys) {
        Engine::Transform* t = nullptr;
        if (auto* sprite = gui->Get<X2D::XGUI::GUISprite>(key)) {
            if (auto* obj = sprite->GameObject.Get()) t = &obj->transform();
        } else if (auto* text = gui->Get<X2D::XGUI::GUISpriteText>(key)) {
            t = text->transform();
        }
        if (t) t->SetParent(&group->transform(), true);
    }
    // Set once the members are attached, so that one scale applies to all of them together.
    group->transform().SetLocalScale({_DisplayScl, _DisplayScl, 1});
    gui->Refresh();
}

void NotificationDisplay::_DestroyGroup() {
    if (auto* group = _GUIParent.Get()) Engine::SceneObject::Destroy(group);
    _GUIParent.Reset();
}

void NotificationDisplay::_End() {
    auto* sender = _Sender;
    // Cleared before the call, so that a second _End, even one reached from inside
    // NotificationComplete, does not tell the sender twice.
    _Sender = nullptr;
    if (sender) sender->NotificationComplete();
    Engine::SceneObject::Destroy(&Object());
}

// Also covers a pop-up destroyed while its picture still loads: the events are cleared before
// Cancel, so that cancelling cannot lead back into _ImgLoader_Complete.
void NotificationDisplay::OnDestroy() {
    if (auto* loader = _ImgLoader.Get()) {
        loader->Complete.Clear();
        loader->Progress.Clear();
        loader->Cancel();
    }
    _ImgLoader.Reset();
    if (auto* gui = GameVar::GUICon.get(); gui && gui->ContainsKey("notification_back")) gui->Remove("notification_back");
    _Sender = nullptr;
    _Data.reset();
    if (_Input) _Input->HitGUI.Clear();
}

// ---- the share request

std::string NotificationDisplay::Cipher(std::string_view token) {
    // The token "abc" is reversed to "cba" and encoded as "Y2Jh"; UnCipher takes the same two
    // steps backwards.
    return Lib::Base64::Encode(std::string(token.rbegin(), token.rend()));
}

std::optional<std::string> NotificationDisplay::UnCipher(std::string_view echo) {
    auto reversed = Lib::Base64::Decode(echo);
    // An echo that decodes to nothing counts as malformed, so an empty token is never returned.
    if (!reversed || reversed->empty()) return std::nullopt;
    return std::string(reversed->rbegin(), reversed->rend());
}

std::string NotificationDisplay::NewToken() {
    std::random_device rd;
    unsigned char b[16];
    // One draw gives 32 bits, split into four bytes from the lowest up, so four draws fill the
    // array.
    for (int i = 0; i < 16; i += 4) {
        uint32_t v = rd();
        for (int k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(v >> (8 * k));
    }
    // The masks keep the other random bits: 0xab becomes 0x4b here, and 0xff becomes 0xbf in the
    // next line.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // variant
    // 32 hex digits, 4 hyphens and the closing zero make 37.
    char out[37];
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return out;
}

std::string NotificationDisplay::ShareUrl() {
    std::string base = Lib::Settings::Get("web_service", DEFAULT_WEB_SERVICE);
    // The setting may come with or without its final slash; FLAG_PATH has none in front, so one is
    // added where it lacks.
    if (base.empty() || base.back() != '/') base += '/';
    return base + FLAG_PATH;
}

// The notice's link serves as the key, or empty text when it has none. The token goes out as it
// is; only the reply has to carry it reversed and encoded.
Engine::HttpForm NotificationDisplay::ShareForm(const NotificationData& data, const std::string& cipher) {
    return {{"key", data.URL.value_or("")},
            {"value", "true"},
            {"mode", "add"},
            {"cipher", cipher},
            {"usr", Lib::Base64::Encode(Lib::Service::ServiceHelper::GetAccount())}};
}

}  // namespace Core::Notification
