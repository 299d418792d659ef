#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/model/IAction.h"
#include "engine/content/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/GameVar.h"
#include "framework/ScopedEntry.h"
#include "framework/sound/SoundController.h"
#include "gamedata/DataManager.h"
#include "stage/BarrierObject.h"
#include "stage/Effect.h"
#include "stage/ThrowObject.h"
#include "gamedata/records/ThrowObjectStatus.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"
#include "support/TestFixture.h"

// A command that notes its name, and where its sender stood, when it runs.
class NoteAction : public Core::Actions::IAction {
public:
    explicit NoteAction(std::string name) : Name(std::move(name)) {}
    void Exec(Core::Actions::IActionSender* sender) override {
        // The position is copied now because the sender may move or vanish later; a command run
        // without a sender gets the zero position.
        Calls().push_back({Name, sender, sender ? sender->GetPosition() : Engine::Vector3{}});
        // Called after the note is stored, so a hook already finds the current call in Calls().
        if (Hook) Hook(Name, sender);
    }
    struct Call {
        std::string name;
        Core::Actions::IActionSender* sender;
        Engine::Vector3 pos;
    };
    // One list for all instances, as commands are created by the data manager and a test does not
    // hold them. Keep the reference short-lived or clear the list through it.
    static std::vector<Call>& Calls() {
        static std::vector<Call> calls;
        return calls;
    }
    static int Count(const std::string& name) {
        int n = 0;
        for (const auto& c : Calls())
            if (c.name == name) ++n;
        return n;
    }
    static inline std::function<void(const std::string&, Core::Actions::IActionSender*)> Hook;
    std::string Name;
};

// A fighter without a model: stands where it is put, notes the hits it takes.
class Dummy : public Chraracter::Chr {
public:
    // The status is a fresh one, so changing its group or rectangle does not touch another
    // fighter. The null first argument stands in place of a model.
    Dummy(std::string name, int group, Engine::Vector3 pos, Engine::Rect rect = {0, 0, 0.04f, 0.08f})
        : Chr(nullptr, std::move(name), std::make_shared<Chraracter::ChrStatus>("test"), pos) {
        Status->Group = group;
        Status->Rect = rect;
        IsEnabled = true;
    }
    struct Hit {
        std::string actor;
        int atk;
        Engine::Vector2 blow;
    };
    std::vector<Hit> hits;
    std::shared_ptr<Chraracter::Chr> target;
    Engine::Ref<Engine::SceneObject> root;

    // Takes no health away, so a fighter survives any number of hits and the test can count them.
    // A missing actor is noted as "-", and the last two values are dropped.
    void Damage(std::shared_ptr<Chraracter::Chr> actor, int atk, Engine::Vector2 blow, float, float) override {
        hits.push_back({actor ? actor->Name : "-", atk, blow});
    }
    std::shared_ptr<Chraracter::Chr> GetTarget() override { return target; }
    // Stays empty unless a test sets root, so code that needs a scene object for the fighter needs
    // that first.
    Engine::Ref<Engine::SceneObject> GetGameObject() override { return root; }
    void Die() { IsAlive = false; }
};

constexpr int ENEMY = Chraracter::ChrStatus::GROUP_ENEMY;
constexpr int PLAYER = Chraracter::ChrStatus::GROUP_PLAYER;

// A stage without the stage scene: scene state with a wide movement range, the real records and
// commands plus "note", the stage-object entries installed.
class ProjectileTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        // Both sets of statics are cleared before the data manager starts, and "note" is
        // registered after Init so that it joins the real commands.
        Core::GameVar::_ResetStatics();
        Core::DataManager::_ResetStatics();
        Core::DataManager::Init();
        Core::DataManager::RegisterAction("note", [](pugi::xml_node node) {
            return std::make_shared<NoteAction>(node.attribute("n").as_string());
        });
        NoteAction::Calls().clear();
        NoteAction::Hook = nullptr;
        Sound::SoundController::Reset();
        Sound::SoundController::Init();
        auto* scene = Engine::SceneObject::Create("Game");
        Core::GameVar::Init(1, scene->AddComponent<Engine::Component>());
        Core::GameVar::ChrLimit = {-10, -10, 20, 20};
        // The records' numbers as written: no difficulty level on top.
        noLevel.emplace(Core::GameVar::_ApplyGameLevel, nullptr);
        X2D::Eff::Effect::RegisterClasses();
        // A tiny model and a one-second effect record with the same key, so tests can name
        // "t_mark" as an effect without depending on shipped art.
        Engine::Resources::SetOverlay("eff/t_mark.model",
                                      "<model><node name=\"t_mark\"><quad size=\"0.01 0.01\"/></node></model>");
        Engine::Resources::SetOverlay("data/eff/t_mark.xml",
                                      "<eff><part key=\"t_mark\"><time>1</time><scale>1</scale></part></eff>");
    }
    void TearDown() override {
        // The scene state is disposed while the data and sound managers are still up; their resets
        // follow.
        Core::GameVar::Dispose();
        Core::GameVar::_ResetStatics();
        noLevel.reset();
        Sound::SoundController::Reset();
        Core::DataManager::_ResetStatics();
        Engine::Time::SetTimeScale(1);
        NoteAction::Hook = nullptr;
        TessTest::TearDown();
    }

    // A projectile record "data/throw/<key>" from the children of its root.
    static ThrowObject::StatusPtr Record(const std::string& key, const std::string& body) {
        // The overlay must exist before the lookup below. Record("x", "<a/>") stores
        // "<throw><a/></throw>" under data/throw/x.xml.
        Engine::Resources::SetOverlay("data/throw/" + key + ".xml", "<throw>" + body + "</throw>");
        return Core::DataManager::GetThrowObjectStatus(key);
    }
    // Builds the fighter from the given arguments and enters it in the global list, which then
    // shares its ownership. A test can pass its own class derived from Dummy.
    template <class T = Dummy, class... A>
    std::shared_ptr<T> AddChr(A&&... args) {
        auto chr = std::make_shared<T>(std::forward<A>(args)...);
        Core::GameVar::Chrs.push_back(chr);
        return chr;
    }
    // Empty references are skipped, so a projectile that is gone does not count even while its
    // entry is still in the list.
    static int LiveThrows() {
        int n = 0;
        for (const auto& t : Core::GameVar::Throws)
            if (t) ++n;
        return n;
    }

    std::optional<Core::ScopedEntry<void(Chraracter::Chr&)>> noLevel;
    static constexpr float DT = STEP;
};
