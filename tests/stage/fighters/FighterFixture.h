#pragma once
#include <memory>
#include <string>
#include <vector>

#include "actions/ActionFactory.h"
#include "actions/ActionServices.h"
#include "actions/IAction.h"
#include "engine/content/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/GameVar.h"
#include "framework/SoundController.h"
#include "framework/TimeManager.h"
#include "gamedata/DataManager.h"
#include "stage/fighters/Chr.h"
#include "stage/fighters/ChrStatus.h"
#include "stage/fighters/Player.h"
#include "support/TestFixture.h"

// A stage without the stage scene: the scene state, the real records and commands, and a frame
// phase that runs the scene's timer and every fighter in list order, as the stage loop does.
class FighterTest : public TessTest {
protected:
    struct Text {
        std::string text;
        Engine::Vector3 pos;
        float scale;
        Engine::Color color;
    };

    void SetUp() override {
        TessTest::SetUp();
        Core::GameVar::_ResetStatics();
        Core::DataManager::_ResetStatics();
        Core::DataManager::Init();
        Core::Actions::ActionServices::_Reset();
        Sound::SoundController::Init();
        auto* scene = Engine::SceneObject::Create("Game");
        mono = scene->AddComponent<Loop>();
        Core::GameVar::Init(1, mono);
        Core::GameVar::ChrLimit = {-10, -10, 20, 20};
        Core::GameVar::IsChrEnable = true;
        Chraracter::Chr::_ShowText = [this](const std::string& t, Engine::Vector3 p, float s, Engine::Color c) {
            texts.push_back({t, p, s, c});
        };
    }
    void TearDown() override {
        Core::GameVar::Dispose();
        Core::GameVar::_ResetStatics();
        Chraracter::Chr::_ShowText = savedText;
        Core::Actions::ActionServices::_Reset();
        Core::DataManager::_ResetStatics();
        Engine::Time::SetTimeScale(1);
        TessTest::TearDown();
    }

    // A fighter from its record (a private copy), on the stage list.
    template <class T = Chraracter::Chr>
    std::shared_ptr<T> Spawn(const std::string& key, const std::string& name, Engine::Vector3 pos,
                             int group = Chraracter::ChrStatus::GROUP_ENEMY) {
        auto status = Core::DataManager::GetChrStatus(key, true);
        EXPECT_TRUE(status) << key;
        status->Group = group;
        auto chr = Chraracter::Chr::Create<T>(&Core::GameVar::Root->transform(), name, status, pos);
        Core::GameVar::AddChr(chr);
        return chr;
    }

    static void Put(const std::string& path, const std::string& text) { Engine::Resources::SetOverlay(path, text); }

    // The stage loop: timer, then every fighter by index (a removed one is skipped).
    class Loop : public Engine::Component {
    public:
        bool Run = true;
        void Update() override {
            if (!Run) return;
            if (Core::GameVar::Timer) Core::GameVar::Timer->Update();
            auto& chrs = Core::GameVar::Chrs;
            for (size_t i = 0; i < chrs.size(); ++i) {
                auto chr = chrs[i];
                chr->Update();
                if (chr->IsRemoved && i < chrs.size() && chrs[i] != chr) --i;
            }
        }
    };

    Loop* mono = nullptr;
    std::vector<Text> texts;
    decltype(Chraracter::Chr::_ShowText) savedText = Chraracter::Chr::_ShowText;
};
