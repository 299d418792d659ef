#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/ActionFactory.h"
#include "actions/model/IAction.h"
#include "engine/content/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/GameVar.h"
#include "framework/ScopedEntry.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "gamedata/DataManager.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/Player.h"
#include "support/FloatingTexts.h"
#include "support/TestFixture.h"

// A command that notes its name and its sender's name when it runs.
class RecAction : public Core::Actions::IAction {
public:
    explicit RecAction(std::string name) : Name(std::move(name)) {}
    void Exec(Core::Actions::IActionSender* sender) override {
        auto actor = sender ? sender->GetActor() : nullptr;
        Log().push_back(Name + "@" + (actor ? actor->Name : std::string("?")));
        if (Hook) Hook(sender);
    }
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    static inline std::function<void(Core::Actions::IActionSender*)> Hook;
    std::string Name;
};

// A stage without the stage scene: the scene state, the real records and commands, and a frame
// phase that runs the scene's timer and every fighter in list order, as the stage loop does.
class FighterTest : public TessTest {
protected:
    // The floating texts made since the last frame.
    static std::vector<FloatingText> NewTexts() { return FloatingTexts(true); }

    void SetUp() override {
        TessTest::SetUp();
        Core::GameVar::_ResetStatics();
        Core::DataManager::_ResetStatics();
        Core::DataManager::Init();
        Core::DataManager::RegisterAction("rec", [](pugi::xml_node node) {
            return std::make_shared<RecAction>(node.attribute("n").as_string());
        });
        RecAction::Log().clear();
        RecAction::Hook = nullptr;
        Sound::SoundController::Init();
        auto* scene = Engine::SceneObject::Create("Game");
        mono = scene->AddComponent<Loop>();
        Core::GameVar::Init(1, mono);
        Core::GameVar::ChrLimit = {-10, -10, 20, 20};
        // fighters without a stage: no script opening switches them on, so the fixture does (the
        // play tests see the shipped stage scripts do it)
        Core::GameVar::IsChrEnable = true;
        // record numbers as written: no difficulty scaling on entry
        noLevel.emplace(Core::GameVar::_ApplyGameLevel, nullptr);
    }
    void TearDown() override {
        Core::GameVar::Dispose();
        Core::GameVar::_ResetStatics();
        noLevel.reset();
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

    // A test record on the c001 model, motion set and HUD icon: rect 0.04 x 0.08, HP 100, MP 50.
    static void PutStatus(const std::string& key, const std::string& extra = "") {
        if (auto icon = Engine::Resources::LoadBytes("tex/chr/ico/c001")) Put("tex/chr/ico/" + key + ".png", *icon);
        Put("data/status/" + key + ".xml",
            "<status><HP>100</HP><MP>50</MP><Atk>10</Atk><Speed>1</Speed><AnimSpeed>1</AnimSpeed><Scale>1</Scale>"
            "<ModelPath>c001</ModelPath><MotPath>c001</MotPath><Rect w=\"0.04\" h=\"0.08\"/>" +
                extra + "</status>");
    }
    // A skill of steps: each "time endtime combo_start combo_end cancel_bit", element 0 with the mask.
    struct Step {
        float time, end, cs, ce;
        int bit;
    };
    static void PutSkill(const std::string& key, const std::vector<Step>& steps, int mask, int mp = 0) {
        std::string xml = "<skill><mp>" + std::to_string(mp) + "</mp><mot dir=\"\"></mot><element>";
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& s = steps[i];
            xml += "<step time=\"" + std::to_string(s.time) + "\" endtime=\"" + std::to_string(s.end) +
                   "\" combotime=\"" + std::to_string(s.cs) + "-" + std::to_string(s.ce) + "\" cancel_bit=\"" +
                   std::to_string(s.bit) + "\" cancel_combo=\"" + std::to_string(i == 0 ? mask : 0) +
                   "\"><start><rec n=\"" + key + "." + std::to_string(i) + ".start\"/></start><action><rec n=\"" +
                   key + "." + std::to_string(i) + ".time\"/></action></step>";
        }
        Put("data/skill/" + key + ".xml", xml + "</element></skill>");
    }
    static std::vector<std::string> TakeLog() {
        auto log = RecAction::Log();
        RecAction::Log().clear();
        return log;
    }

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
    std::optional<Core::ScopedEntry<void(Chraracter::Chr&)>> noLevel;
};
