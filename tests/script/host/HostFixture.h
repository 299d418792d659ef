#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/GameVar.h"
#include "framework/ScopedEntry.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "framework/gui/GUIController.h"
#include "gamedata/DataManager.h"
#include "script/host/ScriptEvent.h"
#include "script/host/ScriptServices.h"
#include "script/Scripter.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"
#include "support/TestFixture.h"

// A fighter that records what the host asks of it.
class HostFakeChr : public Chraracter::Chr {
public:
    HostFakeChr(std::string name, int group = Chraracter::ChrStatus::GROUP_ENEMY)
        : Chr(nullptr, std::move(name), std::make_shared<Chraracter::ChrStatus>("test"), {}) {
        Status->Group = group;
    }
    std::vector<std::string> calls;
    void SetDirNow(float x) override { calls.push_back("dir " + std::to_string(static_cast<int>(x))); }
    void Warp(bool g, float x, float y, float z) override {
        calls.push_back(std::string("warp ") + (g ? "global " : "local ") + std::to_string(x) + " " +
                        std::to_string(y) + " " + std::to_string(z));
    }
    void StartAnimation(const std::string& key, float scale, bool now) override {
        calls.push_back("anim " + key + " " + std::to_string(scale) + (now ? " now" : ""));
    }
    void Physics(Engine::Vector3 v, float pow, float time) override {
        calls.push_back("phy " + std::to_string(v.x) + " " + std::to_string(pow) + " " + std::to_string(time));
    }
    void Defeat(bool eff, bool sound) override {
        calls.push_back(std::string("defeat") + (eff ? " eff" : "") + (sound ? " sound" : ""));
        IsAlive = false;
    }
    void InitSkillAndAction() override { calls.push_back("skills"); }
    void MoveEvent(Engine::Vector2 vec, float speed) override {
        calls.push_back("move " + std::to_string(vec.x) + " " + std::to_string(speed));
    }
    void Destroy() override {}
};

// A running scene (timer, camera, GUI registry, sound, game state) and hosts over in-memory scripts.
class HostTest : public TessTest {
protected:
    using Object = Lib::Script::Object;
    using ScriptEvent = Core::ScriptEvent;

    void SetUp() override {
        TessTest::SetUp();
        Core::DataManager::_ResetStatics();
        Core::DataManager::Init();
        Core::GameVar::_ResetStatics();
        // The host is tested alone: the scenes' entries are emptied, so that a test either puts a
        // recorder in or sees the "not available" failure; the play tests run the real entries.
        Core::ScriptServices::_Reset();
        ScriptEvent::InstallSeams();
        ScriptEvent::_ResetStatics();
        Sound::SoundController::Reset();
        Sound::SoundController::Init();
        scene = Engine::SceneObject::Create("scene")->AddComponent<SceneComponent>();
        Core::GameVar::Init(10, scene);
    }
    void TearDown() override {
        hosts.clear();
        ScriptEvent::_ResetStatics();
        Core::GameVar::Dispose();
        Core::GameVar::_ResetStatics();
        Core::GameVar::_OnEnemyKilled = nullptr;
        Core::ScriptServices::_Reset();
        Sound::SoundController::Reset();
        Core::DataManager::_ResetStatics();
        Engine::Time::SetTimeScale(1);
        TessTest::TearDown();
    }

    class SceneComponent : public Engine::Component {};

    static void PutScript(const std::string& key, const std::string& text) {
        Engine::Resources::SetOverlay(std::string(ScriptEvent::SCRIPT_PATH) + key + ".txt", text);
    }
    // A host of a new script "t" with that text.
    ScriptEvent& Host(const std::string& text, std::shared_ptr<ScriptEvent::VarTable> vars = nullptr,
                      const std::string& key = "t") {
        PutScript(key, text);
        hosts.push_back(std::make_unique<ScriptEvent>(key, vars));
        return *hosts.back();
    }
    // Runs f in a script made of the body: function f(){ body }.
    ScriptEvent& Run(const std::string& body) {
        ScriptEvent& h = Host("function f(){ " + body + " }");
        h.Script()->Exec("f");
        return h;
    }
    static std::string Var(ScriptEvent& h, const std::string& name) {
        const std::optional<std::string>* v = h.Vars()->Find(name);
        if (!v) return "<unset>";
        return *v ? **v : "<no value>";
    }
    // Frames with the scene timer and the host clock running, as a scene would drive them.
    void Step(int n, ScriptEvent* h = nullptr) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            if (Core::GameVar::Timer) Core::GameVar::Timer->Update();
            if (h) h->Update(Engine::Time::UnscaledDeltaTime());
        }
    }
    void StepSeconds(float s, ScriptEvent* h = nullptr) { Step(static_cast<int>(s / STEP + 0.5f), h); }

    std::shared_ptr<HostFakeChr> AddFakeChr(const std::string& name, int group = Chraracter::ChrStatus::GROUP_ENEMY) {
        auto chr = std::make_shared<HostFakeChr>(name, group);
        Core::GameVar::AddChr(chr);
        return chr;
    }

    SceneComponent* scene = nullptr;
    std::vector<std::unique_ptr<ScriptEvent>> hosts;
};
