#pragma once
#include <memory>
#include <string>
#include <vector>

#include "actions/ActionFactory.h"
#include "actions/ActionServices.h"
#include "actions/model/IAction.h"
#include "actions/model/IActionSender.h"
#include "engine/content/Resources.h"
#include "engine/content/Xml.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"
#include "stage/ComboEffect.h"
#include "stage/ThrowObject.h"
#include "stage/fighters/AIChr.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/Player.h"
#include "support/TestFixture.h"

// The pieces joined; numbers as std::to_string writes them. (Appending keeps g++ 12 release
// builds free of a false -Wrestrict on "literal" + std::to_string(...).)
inline void CatOne(std::string& out, const std::string& piece) { out += piece; }
inline void CatOne(std::string& out, const char* piece) { out += piece; }
template <class N>
inline void CatOne(std::string& out, N n) { out += std::to_string(n); }
template <class... T>
std::string Cat(const T&... pieces) {
    std::string out;
    (CatOne(out, pieces), ...);
    return out;
}

// What a fake owner was asked to do, in order.
struct SenderLog {
    std::vector<std::string> calls;
    bool Has(const std::string& call) const {
        for (const auto& c : calls)
            if (c == call) return true;
        return false;
    }
};

// An owner that is not a fighter (a trap, a pickup): position, direction and actor as set.
class FakeSender : public Core::Actions::IActionSender {
public:
    Engine::Vector3 pos;
    Engine::Vector2 dir{1, 0};
    std::shared_ptr<Chraracter::Chr> actor;
    std::shared_ptr<Chraracter::Chr> target;
    Engine::Ref<Engine::SceneObject> display;
    Engine::Ref<Engine::SceneObject> root;
    SenderLog log;

    void StartAnimation(const std::string& key, float scale, bool is_now) override {
        log.calls.push_back(Cat("anim ", key, " ", scale, is_now ? " now" : ""));
    }
    Engine::Vector3 GetPosition() override { return pos; }
    Engine::Vector2 GetDir() override { return dir; }
    std::shared_ptr<Chraracter::Chr> GetActor() override { return actor; }
    void Physics(Engine::Vector3 v, float pow, float time) override {
        log.calls.push_back(Cat("phy ", v.x, " ", v.y, " ", v.z, " ", pow, " ", time));
    }
    Engine::Ref<Engine::SceneObject> GetDisplayObject() override { return display; }
    void Destroy() override { log.calls.push_back("destroy"); }
    Engine::Ref<Engine::SceneObject> GetGameObject() override { return root; }
    std::shared_ptr<Chraracter::Chr> GetTarget() override { return target; }
    // The owner leaves the scene.
    void End() { _EndSender(); }
};

// A projectile with the fields the commands tune.
class FakeThrow : public ThrowObject {
public:
    void StartAnimation(const std::string&, float, bool) override {}
    Engine::Vector3 GetPosition() override { return pos; }
    Engine::Vector2 GetDir() override { return {1, 0}; }
    std::shared_ptr<Chraracter::Chr> GetActor() override { return thrower; }
    void Physics(Engine::Vector3, float, float) override {}
    Engine::Ref<Engine::SceneObject> GetDisplayObject() override { return nullptr; }
    void Destroy() override {}
    Engine::Ref<Engine::SceneObject> GetGameObject() override { return nullptr; }
    std::shared_ptr<Chraracter::Chr> GetTarget() override { return thrower ? thrower->GetTarget() : nullptr; }
    Engine::Vector3 pos;
    std::shared_ptr<Chraracter::Chr> thrower;
};

struct DamageCall {
    std::string actor;
    int atk;
    Engine::Vector2 blow;
    float blowPow;
    float waitTime;
};

// A fighter that records what is done to it; Base picks the kind (enemy AI, player).
template <class Base>
class Recording : public Base {
public:
    Recording(std::string name, int group, Engine::Vector3 pos = {}, Engine::Rect rect = {0, 0, 0.04f, 0.08f})
        : Base(nullptr, std::move(name), std::make_shared<Chraracter::ChrStatus>("test"), pos) {
        this->Status->Group = group;
        this->Status->Rect = rect;
        this->IsEnabled = true;
        this->SetDirNow(1);  // a new fighter faces -x; these tests start facing +x
    }
    std::vector<DamageCall> damages;
    SenderLog log;
    std::shared_ptr<Chraracter::Chr> target;

    void Damage(std::shared_ptr<Chraracter::Chr> actor, int atk, Engine::Vector2 blow, float blowPow,
                float waitTime) override {
        damages.push_back({actor ? actor->Name : "-", atk, blow, blowPow, waitTime});
    }
    void Physics(Engine::Vector3 v, float pow, float time) override {
        log.calls.push_back(Cat("phy ", v.x, " ", v.y, " ", pow, " ", time));
    }
    void StartAnimation(const std::string& key, float scale, bool is_now) override {
        log.calls.push_back(Cat("anim ", key, " ", scale, is_now ? " now" : ""));
    }
    void Show() override { log.calls.push_back("show"); }
    void Hide() override { log.calls.push_back("hide"); }
    void Wait(float time) override { log.calls.push_back(Cat("wait ", time)); }
    std::shared_ptr<Chraracter::Chr> GetTarget() override { return target; }
    Engine::Ref<Engine::SceneObject> GetGameObject() override { return root; }
    void End() { this->_EndSender(); }
    Engine::Ref<Engine::SceneObject> root;
};

using FakeChr = Recording<Chraracter::AIChr>;
using FakePlayer = Recording<Chraracter::Player>;

constexpr int ENEMY = Chraracter::ChrStatus::GROUP_ENEMY;
constexpr int PLAYER = Chraracter::ChrStatus::GROUP_PLAYER;

// The real vocabulary over an empty scene with timer and camera; the outside services record.
class ActionTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        Core::DataManager::_ResetStatics();
        Core::DataManager::ClearActions();
        Core::DataManager::Init();
        Core::GameVar::_ResetStatics();
        // The commands are tested alone: their entries record what they asked for (texts, HUD
        // counters) or stay empty; the play tests run the real ones.
        Core::Actions::ActionServices::_Reset();
        Sound::SoundController::Reset();
        Sound::SoundController::Init();
        scene = Engine::SceneObject::Create("scene")->AddComponent<SceneComponent>();
        Core::GameVar::Init(10, scene);
        using Core::Actions::ActionServices;
        ActionServices::_TextEffect = [this](const std::string& text, Engine::Vector3 pos, float scale,
                                             Engine::Color color) { texts.push_back({text, pos, scale, color}); };
        ActionServices::_SetGUIText = [this](const std::string& key, const std::string& text) {
            guiTexts.push_back(key + "=" + text);
        };
        ActionServices::_SetGUIVisible = [this](const std::string& key, bool visible) {
            guiVisible.push_back(key + (visible ? " on" : " off"));
        };
    }
    void TearDown() override {
        Core::Actions::ActionServices::_Reset();
        Core::GameVar::Dispose();
        Core::GameVar::_ResetStatics();
        Sound::SoundController::Reset();
        Core::DataManager::ClearActions();
        Core::DataManager::_ResetStatics();
        Engine::Time::SetTimeScale(1);
        TessTest::TearDown();
    }

    class SceneComponent : public Engine::Component {};

    struct Text {
        std::string text;
        Engine::Vector3 pos;
        float scale;
        Engine::Color color;
    };

    // One command from its element text.
    static std::shared_ptr<Core::Actions::IAction> Build(const std::string& xml) {
        auto doc = Engine::Xml::Parse(xml, "test element");
        return Core::DataManager::_GetAction(doc->first_child());
    }
    template <class T>
    static std::shared_ptr<T> BuildAs(const std::string& xml) {
        auto action = std::dynamic_pointer_cast<T>(Build(xml));
        EXPECT_NE(action, nullptr) << xml;
        return action;
    }
    // The text of the error a build raises ("" when it builds).
    static std::string BuildError(const std::string& xml) {
        try {
            Build(xml);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
    static void Put(const std::string& path, const std::string& xml) {
        Engine::Resources::SetOverlay(path + ".xml", xml);
    }
    template <class T>
    std::shared_ptr<T> AddChr(std::shared_ptr<T> chr) {
        Core::GameVar::Chrs.push_back(chr);
        return chr;
    }
    // One frame of the scene: the engine advances time, then the scene runs its timer.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            Core::GameVar::Timer->Update();
        }
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 64 + 0.5f)); }
    // Effects the sound facade has playing (or waiting) under this id.
    static int Sounds(const std::string& id) {
        int n = 0;
        for (const auto& item : Sound::SoundController::Items())
            if (item->ID == id && !item->IsRemove) ++n;
        return n;
    }

    SceneComponent* scene = nullptr;
    std::vector<Text> texts;
    std::vector<std::string> guiTexts;
    std::vector<std::string> guiVisible;
};
