#pragma once
#include <cmath>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "actions/ActionFactory.h"
#include "actions/model/IAction.h"
#include "actions/model/IActionSender.h"
#include "engine/content/Resources.h"
#include "engine/content/Xml.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "framework/GameVar.h"
#include "framework/CameraManager.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "framework/XDepth.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/TextEffect.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"
#include "stage/ComboEffect.h"
#include "stage/GameItem.h"
#include "stage/ThrowObject.h"
#include "stage/fighters/AIChr.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/Player.h"
#include "support/FloatingTexts.h"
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

// The real vocabulary over an empty scene with timer, camera and the stage's HUD counters; what
// the commands make is read back from the scene.
class ActionTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        Core::DataManager::_ResetStatics();
        Core::DataManager::ClearActions();
        Core::DataManager::Init();
        Core::GameVar::_ResetStatics();
        Sound::SoundController::Reset();
        Sound::SoundController::Init();
        scene = Engine::SceneObject::Create("scene")->AddComponent<SceneComponent>();
        Core::GameVar::Init(10, scene);
        // The counters the commands write, as the stage's HUD has them (gold hidden until earned).
        auto& gui = *Core::GameVar::GUICon;
        gui.AddText("throw_item_count", 3, -1, {0, 0}, 2, 1, Engine::Color::White(), false, "font1");
        gui.AddText("get_gold_txt", 6, -1, {0, 0}, 2, 1, Engine::Color::White(), false, "font1");
        gui.AddSprite("get_gold_ico", "coin", {0, 0}, 2, false);
        gui.Find("get_gold_txt")->SetVisible(false);
        gui.Find("get_gold_ico")->SetVisible(false);
    }
    void TearDown() override {
        Core::GameVar::Dispose();
        Core::GameVar::_ResetStatics();
        Sound::SoundController::Reset();
        Core::DataManager::ClearActions();
        Core::DataManager::_ResetStatics();
        Engine::Time::SetTimeScale(1);
        TessTest::TearDown();
    }

    class SceneComponent : public Engine::Component {};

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
    // One frame of the scene: the engine advances time, then the scene runs its timer. Pickups are
    // noted as they are made, before they fly.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            Core::GameVar::Timer->Update();
            Drops();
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

    // The floating texts on the stage, oldest first.
    static std::vector<FloatingText> Texts() { return FloatingTexts(); }
    static void ExpectNear(Engine::Vector3 got, Engine::Vector3 want) {
        EXPECT_NEAR(got.x, want.x, 1e-5f);
        EXPECT_NEAR(got.y, want.y, 1e-5f);
        EXPECT_NEAR(got.z, want.z, 1e-5f);
    }
    // A HUD counter's text and whether it shows.
    static std::string HudText(const std::string& key) {
        return Shown(*Core::GameVar::GUICon->Get<X2D::XGUI::GUISpriteText>(key)->GetSpriteText());
    }
    static bool HudVisible(const std::string& key) { return Core::GameVar::GUICon->Get(key)->IsVisible; }

    struct Drop {
        std::string key;
        Engine::Vector3 pos, vec;
    };
    // Every pickup made so far, as it was made: its record's key, where it starts and the throw
    // it got (the given vector scaled by the pickup's own random factors).
    std::vector<Drop>& Drops() {
        for (auto* obj : Engine::World::Objects()) {
            auto* item = obj->GetComponent<GameItem>();
            if (!item || !_SeenDrops.insert(item).second) continue;
            _Drops.push_back({DropKey(item->GetStatus()), item->Pos(), item->Vec()});
        }
        return _Drops;
    }
    // The key of a pickup record read so far ("?" for none).
    static std::string DropKey(const std::shared_ptr<const Core::Stage::StageItem::GameItemStatus>& s) {
        for (const auto& [key, record] : Core::DataManager::_GameItemDB)
            if (record == s) return key;
        return "?";
    }
    // A pickup thrown with vec: each part within the pickup's random factors, either way in x and z.
    static bool ThrownWith(Engine::Vector3 got, Engine::Vector3 vec) {
        const auto within = [](float v, float lo, float hi) { return v >= lo - 1e-6f && v <= hi + 1e-6f; };
        return within(std::fabs(got.x), 0.5f * vec.x, 2.0f * vec.x) && within(got.y, 2.8f * vec.y, 3.2f * vec.y) &&
               within(std::fabs(got.z), 0.2f * vec.z, 0.5f * vec.z);
    }

    SceneComponent* scene = nullptr;

private:
    std::vector<Drop> _Drops;
    std::unordered_set<const GameItem*> _SeenDrops;
};
