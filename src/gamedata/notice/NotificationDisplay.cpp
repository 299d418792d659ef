#include "gamedata/notice/NotificationDisplay.h"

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
#include "framework/SoundController.h"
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
    GameVar::CanOperator = true;
    _View.loading = true;
    _View.loadingText = _LoadingTextBuf;
    _View.progressText = "Connecting..";

    auto* loader = HttpConnecter::Create(_Data->Img.value_or(""));
    _ImgLoader = loader;
    loader->Complete += HttpConnecter::While(this, [this](HttpConnecter* c, HttpResponse r) { _ImgLoader_Complete(c, std::move(r)); });
    loader->Progress += HttpConnecter::While(this, [this](float p) { _ImgLoader_Progress(p); });
}

void NotificationDisplay::Update() {
    if (!_View.loading) return;
    _LoadingTxtTimer += Engine::Time::DeltaTime();
    if (_LoadingTxtTimer > LOADING_SCROLL_SECONDS) {
        _LoadingTxtTimer = 0;
        if (!_LoadingTextBuf.empty()) _LoadingTextBuf = _LoadingTextBuf.substr(1) + _LoadingTextBuf.front();
        _View.loadingText = _LoadingTextBuf;
    }
}

std::optional<std::string> NotificationDisplay::ProgressText(float progress) {
    if (progress == 0 || !std::isfinite(progress)) return std::nullopt;
    // nearbyint rounds a half to the even neighbour.
    double percent = std::nearbyint(double(std::clamp(progress, 0.0f, 1.0f)) * 100.0);
    return "    " + std::to_string(int(percent)) + "%";
}

void NotificationDisplay::_ImgLoader_Progress(float progress) {
    if (auto text = ProgressText(progress)) _View.progressText = *text;
}

void NotificationDisplay::_ImgLoader_Complete(HttpConnecter* /*connecter*/, HttpResponse response) {
    _RemoveLoaderGUI();
    std::shared_ptr<const Engine::HttpImage> image;
    if (response && !response->Error()) image = response->Image();
    if (!image) {
        if (response && !response->Error()) Engine::Log::Warning("Notification picture is not a picture: " + response->Url());
        _End();
        return;
    }
    _View.main = true;
    _View.goldText = _Data->Gold >= 1;
    _View.urlEnabled = _Data->URL && !_Data->URL->empty();
    _View.shareEnabled = _Data->Share && !_Data->Share->empty();
    if (_Data->Version && Lib::CommonLib::GetVersion() < *_Data->Version) {
        _View.urlEnabled = false;
        _View.shareEnabled = false;
        _View.goldText = false;
        _View.update = true;
        return;
    }
    _Data->SetIsChecked(true);
    NotificationManager::SaveData();
}

void NotificationDisplay::_Input_HitGUI(const std::string& key) {
    Engine::Log::Info(key);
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
        _Cipher = NewToken();
        auto* http = HttpConnecter::Create(ShareUrl(), ShareForm(*_Data, _Cipher));
        http->Complete += HttpConnecter::While(this, [this](HttpConnecter* c, HttpResponse r) { _FlagHttp_Complete(c, std::move(r)); });
    } else if (key == "notification_url_bt") {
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

void NotificationDisplay::_FlagHttp_Complete(HttpConnecter* connecter, HttpResponse response) {
    if (connecter) connecter->Complete.Clear();
    if (!response || response->Error()) {
        Engine::Log::Warning(response ? *response->Error() : std::string("share request cancelled"));
    } else {
        try {
            pugi::xml_document doc;
            std::string wrapped = "<data>" + response->Text() + "</data>";
            auto result = doc.load_buffer(wrapped.data(), wrapped.size(), pugi::parse_default, pugi::encoding_utf8);
            if (!result) throw GameException(std::string("share answer is not XML: ") + result.description());
            std::optional<std::string> cipher, resultText;
            for (auto c : doc.document_element().children()) {
                if (c.type() != pugi::node_element) continue;
                std::string_view n = c.name();
                if (n == "cipher") cipher = Core::DataParse::InnerText(c);
                else if (n == "result") resultText = Core::DataParse::InnerText(c);
            }
            if (!resultText) throw GameException("share answer without result");
            auto ok = Core::DataParse::TryBool(*resultText);
            if (!ok) throw GameException("share answer result is not a boolean: " + *resultText);
            if (*ok) {
                if (!cipher) throw GameException("share answer without cipher");
                auto token = UnCipher(*cipher);
                if (token && !_Cipher.empty() && *token == _Cipher && !_IsShare) {
                    _IsShare = true;
                    NotificationManager::AddGold(_Data->Gold);
                }
            }
        } catch (const std::exception& e) {
            Engine::Log::Error(e.what());
        }
    }
    GameVar::CanOperator = true;
    Lib::CommonLib::Share(*_Data);
}

void NotificationDisplay::_RemoveLoaderGUI() {
    if (auto* loader = _ImgLoader.Get()) {
        loader->Complete.Clear();
        loader->Progress.Clear();
    }
    _ImgLoader.Reset();
    _View.loading = false;
}

void NotificationDisplay::_RemoveMainGUI() {
    _View.main = false;
    _View.goldText = false;
    _View.update = false;
}

void NotificationDisplay::_End() {
    auto* sender = _Sender;
    _Sender = nullptr;
    if (sender) sender->NotificationComplete();
    Engine::SceneObject::Destroy(&Object());
}

void NotificationDisplay::OnDestroy() {
    if (auto* loader = _ImgLoader.Get()) {
        loader->Complete.Clear();
        loader->Progress.Clear();
        loader->Cancel();
    }
    _ImgLoader.Reset();
    _Sender = nullptr;
    _Data.reset();
}

// ---- the share request

std::string NotificationDisplay::Cipher(std::string_view token) {
    return Lib::Base64::Encode(std::string(token.rbegin(), token.rend()));
}

std::optional<std::string> NotificationDisplay::UnCipher(std::string_view echo) {
    auto reversed = Lib::Base64::Decode(echo);
    if (!reversed || reversed->empty()) return std::nullopt;
    return std::string(reversed->rbegin(), reversed->rend());
}

std::string NotificationDisplay::NewToken() {
    std::random_device rd;
    unsigned char b[16];
    for (int i = 0; i < 16; i += 4) {
        uint32_t v = rd();
        for (int k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(v >> (8 * k));
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // variant
    char out[37];
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return out;
}

std::string NotificationDisplay::ShareUrl() {
    std::string base = Lib::Settings::Get("web_service", DEFAULT_WEB_SERVICE);
    if (base.empty() || base.back() != '/') base += '/';
    return base + FLAG_PATH;
}

Engine::HttpForm NotificationDisplay::ShareForm(const NotificationData& data, const std::string& cipher) {
    return {{"key", data.URL.value_or("")},
            {"value", "true"},
            {"mode", "add"},
            {"cipher", cipher},
            {"usr", Lib::Base64::Encode(Lib::Service::ServiceHelper::GetAccount())}};
}

}  // namespace Core::Notification
