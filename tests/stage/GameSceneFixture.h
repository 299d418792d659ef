#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/content/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Render.h"
#include "engine/render/RenderBackend.h"
#include "framework/gui/ToastBehaviour.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "script/host/ScriptServices.h"
#include "stage/GameBehaviourScript.h"
#include "stage/ShopBehaviour.h"
#include "stage/StageController.h"
#include "stage/fighters/PlayerFixture.h"

// A fighter that notes its updates and, when told, leaves the stage list during its own update.
class CountingChr : public Chraracter::Chr {
public:
    using Chr::Chr;
    void Update() override {
        ++Updates;
        if (RemoveSelf) Core::GameVar::RemoveChr(shared_from_this());
    }
    int Updates = 0;
    bool RemoveSelf = false;
};

// The stage scene started as the engine starts it: its component on "Game", the loader, then the
// stage built on the stored player status.
class GameSceneTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // the fighter fixture's own loop and scene state make way for the scene's
        mono->Run = false;
        Engine::SceneObject::Destroy(&mono->Object());
        Core::GameVar::Dispose();
        GameBehaviourScript::_ResetSeams();
        GameBehaviourScript::_SaveGame = [this] {
            ++saves;
            return saveResult;
        };
        GameBehaviourScript::_StageVars = [this](Core::Stage::StageController&) { return stageVars; };
        GameBehaviourScript::_EnterStage = [this](Core::Stage::StageController&) { ++enters; };
        GameBehaviourScript::_UpdateStage = [this](Core::Stage::StageController&) { ++stageUpdates; };
        Put("data/skill/t_cool.xml",
            "<skill><mp>0</mp><cool_time>0.5</cool_time><mot dir=\"\"></mot><element><step time=\"0.05\" "
            "endtime=\"0.2\" combotime=\"0.1-0.2\" cancel_bit=\"0\" cancel_combo=\"0\"><start/><action/></step>"
            "</element></skill>");
        Put("data/skill/t_zero.xml",
            "<skill><mp>0</mp><cool_time>0</cool_time><mot dir=\"\"></mot><element><step time=\"0.05\" "
            "endtime=\"0.2\" combotime=\"0.1-0.2\" cancel_bit=\"0\" cancel_combo=\"0\"><start/><action/></step>"
            "</element></skill>");
        for (const char* key : {"t_cool", "t_zero"})
            if (auto icon = Engine::Resources::LoadBytes("tex/gui/skill_icon"))
                Put("tex/skill/icon/" + std::string(key) + ".png", *icon);
        Put("data/stage/t_st.xml",
            "<stage><start_pos x=\"0.1\" y=\"0\" z=\"0\"/><stage_on_map>m_07</stage_on_map></stage>");
        Core::DataManager::CurrentStage = "t_st";
        stageVars = std::make_shared<GameBehaviourScript::VarTable>(8);
        stageVars->Set("flag_a", std::string("1"));
    }
    void TearDown() override {
        GameBehaviourScript::_ResetSeams();
        ShopBehaviour::_ResetStatics();
        PlayerTest::TearDown();
    }

    // The skills of the stored player status, then the scene up to the end of its loading.
    void Start(const std::string& sp1 = "t_cool", const std::string& sp2 = "", const std::string& sp5 = "") {
        auto& skill = Core::DataManager::PlayerStatus->Skill;
        skill.Special1 = sp1.empty() ? std::nullopt : std::optional<std::string>(sp1);
        skill.Special2 = sp2.empty() ? std::nullopt : std::optional<std::string>(sp2);
        skill.Special5 = sp5.empty() ? std::nullopt : std::optional<std::string>(sp5);
        auto* obj = Engine::SceneObject::Create("Game");
        scene = obj->AddComponent<GameBehaviourScript>();
        Frames(1);
        for (int i = 0; i < 1000 && !scene->Enabled(); ++i) Frames(1);
        ASSERT_TRUE(scene->Enabled()) << "the loader never handed over";
        ASSERT_TRUE(Core::GameVar::Player);
        // This fixture's stage runs no script (its "enter" only counts), so what a shipped stage
        // script's opening does is done here by hand; the play tests run the real openings.
        Core::GameVar::CanOperator = true;
        Core::GameVar::SetChrEnabled(true);
    }
    void Tap(const std::string& key) { scene->_PlayerCon_HitGUI(key); }
    static bool Visible(const std::string& key) {
        auto obj = Gui().Find(key);
        return obj && obj->IsVisible;
    }
    static bool Has(const std::string& key) { return Gui().ContainsKey(key); }
    void Seconds(float s) { Frames(static_cast<int>(s * 64) + 1); }
    // body() once on each screen shape the game meets (16:9 at two sizes, 4:3, 19.5:9), each on
    // a fresh fixture, with the shape in the failure messages.
    template <class F>
    void OnEveryScreenShape(F&& body) {
        const struct {
            int w, h;
        } screens[] = {{1136, 640}, {1280, 720}, {1024, 768}, {1560, 720}};
        for (const auto& s : screens) {
            SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
            Engine::Render::SetBackend(std::make_unique<Engine::NullRenderBackend>(s.w, s.h));
            body(s.w, s.h);
            TearDown();
            SetUp();
        }
    }

    GameBehaviourScript* scene = nullptr;
    std::shared_ptr<GameBehaviourScript::VarTable> stageVars;
    int saves = 0;
    bool saveResult = true;
    int enters = 0;
    int stageUpdates = 0;
};

