/*
 * Holds the running scene's shared state in statics, together with the operations on it: scene
 * set-up and tear-down, pausing, the fighter list and the hit test. Timer and Camera are null
 * until Init and again after Dispose. AddChr and RemoveChr keep EnemyCount in step with Chrs, and
 * the removal that brings it to zero fires _OnEnemyKilled. Attack walks the same list and hands
 * each hit to the fighter. Knowledge of other modules comes in through replaceable std::function
 * hooks, and each one called here is tested for empty first.
 */
#include "framework/GameVar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/World.h"
#include "framework/CameraManager.h"
#include "framework/TimeManager.h"
#include "framework/XLayer.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/TextEffect.h"
#include "gamedata/DataManager.h"
#include "stage/ComboEffect.h"
#include "stage/StageController.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/Player.h"

namespace Core {

ChrList GameVar::Chrs;
Engine::Ref<Engine::SceneObject> GameVar::Root;
Engine::Rect GameVar::ChrLimit;
int GameVar::EnemyCount = 0;
std::vector<std::vector<Stage::StageChrStatus>> GameVar::StageChrPos;
int GameVar::StageChrPosIndex = 0;
std::vector<Stage::StageEventStatus> GameVar::StageEvents;
std::shared_ptr<TimeManager> GameVar::Timer;
std::shared_ptr<CameraManager> GameVar::Camera;
std::shared_ptr<X2D::XGUI::GUIController> GameVar::GUICon;
bool GameVar::CanOperator = false;
bool GameVar::IsScroll = false;
std::shared_ptr<Chraracter::Player> GameVar::Player;
int GameVar::GetExp = 0;
int GameVar::GetGold = 0;
int GameVar::KilledCount = 0;
int GameVar::ThrowItemCount = 0;
bool GameVar::IsChrEnable = false;
std::shared_ptr<Stage::StageController> GameVar::Stage;
std::shared_ptr<ComboEffect> GameVar::ComboEff;
Engine::Ref<Engine::Component> GameVar::Mono;
int GameVar::DmgCount = 0;
int GameVar::RevivalBallTmp = 0;
std::vector<Engine::Ref<ThrowObject>> GameVar::Throws;
std::shared_ptr<Chraracter::SkillStatus> GameVar::PlayerStatusSkillTmp;
float GameVar::_ScrollSpeed = 0;
bool GameVar::_IsPlaying = false;
std::vector<Engine::Ref<Engine::ParticleSystem>> GameVar::_PausedEmitters;

// The defaults read the global game state; tests replace them.
std::function<bool()> GameVar::_IsCarryOver = [] {
    return DataManager::Stage2StageData && DataManager::Stage2StageData->IsEnabled;
};
std::function<int()> GameVar::_ProgressThrowItemCount = [] {
    return DataManager::PlayerData ? DataManager::PlayerData->ThrowItemCount.Get() : 0;
};
// Asked on both AddChr and RemoveChr, so a fighter's Status, type and group must be set before it
// is added and must give the same answer when it leaves. A fighter without a Status is not
// counted.
std::function<bool(const Chraracter::Chr&)> GameVar::_IsCountedEnemy = [](const Chraracter::Chr& chr) {
    return chr.Status && chr.Status->Type == Chraracter::ChrType::Chr && chr.Status->Group == Chraracter::ChrStatus::GROUP_ENEMY;
};
std::function<void(Chraracter::Chr&)> GameVar::_ApplyGameLevel = [](Chraracter::Chr& chr) {
    if (chr.Status) DataManager::GameLevel.Set(*chr.Status);
};
std::function<void()> GameVar::_OnEnemyKilled;
decltype(GameVar::_ScriptExec) GameVar::_ScriptExec;
std::function<std::shared_ptr<X2D::XGUI::GUIController>()> GameVar::_NewGUIController = [] {
    return std::make_shared<X2D::XGUI::GUIController>();
};
std::function<void(X2D::XGUI::GUIController&)> GameVar::_DisposeGUIController = [](X2D::XGUI::GUIController& gui) {
    gui.Dispose();
};

// Any nonzero speed counts as scrolling, negative ones too: -2 sets IsScroll, 0 clears it.
void GameVar::SetScrollSpeed(float value) {
    _ScrollSpeed = value;
    IsScroll = value != 0;
}

// Rebuilds the per-scene objects first and decides about the score counters last. EnemyCount and
// StageChrPosIndex are not touched here; Dispose zeroes them.
void GameVar::Init(float cam_speed, Engine::Component* mono) {
    Chrs.clear();
    Throws.clear();
    Root = Engine::SceneObject::Create("root");
    StageChrPos.clear();
    StageEvents.clear();
    Timer = std::make_shared<TimeManager>();
    Camera = std::make_shared<CameraManager>(cam_speed);
    GUICon = _NewGUIController ? _NewGUIController() : nullptr;
    CanOperator = false;
    SetScrollSpeed(0);
    // Set directly, not through Play, so no scene walk takes place.
    _IsPlaying = true;
    _PausedEmitters.clear();
    IsChrEnable = false;
    Mono = mono;
    // On a stage hand-over the totals below carry on from the previous stage; otherwise they start
    // afresh.
    if (_IsCarryOver && _IsCarryOver()) return;
    GetExp = 0;
    GetGold = 0;
    KilledCount = 0;
    DmgCount = 0;
    ThrowItemCount = _ProgressThrowItemCount ? _ProgressThrowItemCount() : 0;
}

// Fighters go before the root object and the managers, so Timer, Camera and GUICon are still set
// while each fighter's Destroy runs. The score counters are left alone, which lets a following
// Init carry them over.
void GameVar::Dispose() {
    Player = nullptr;
    // A snapshot: a fighter's Destroy must not change the walk.
    auto chrs = std::move(Chrs);
    // A moved-from container has no guaranteed content, so this makes the list certainly empty.
    Chrs.clear();
    for (auto& chr : chrs)
        if (chr) chr->Destroy();
    chrs.clear();
    Throws.clear();
    if (auto* root = Root.Get()) Engine::SceneObject::Destroy(root);
    Root.Reset();
    StageChrPos.clear();
    StageEvents.clear();
    EnemyCount = 0;
    StageChrPosIndex = 0;
    // Moving the pointer out first means that code run by the manager's own Dispose already finds
    // the static null. Camera and GUICon follow the same pattern.
    if (auto timer = std::move(Timer)) timer->Dispose();
    if (auto camera = std::move(Camera)) camera->Dispose();
    if (auto gui = std::move(GUICon))
        if (_DisposeGUIController) _DisposeGUIController(*gui);
    Mono.Reset();
}

void GameVar::Play(bool flag) {
    // More than a shortcut: a second pause in a row would clear _PausedEmitters and find no
    // running emitters to record, so the resume would restart none.
    if (_IsPlaying == flag) return;
    _IsPlaying = flag;
    // Only on pause and resume, so a walk of the whole scene is fine. GUI clips keep running.
    for (auto* obj : Engine::World::Objects()) {
        if (obj->IsDestroyed() || obj->Layer() == XLayer::GUI) continue;
        // No earlier state is recorded for animations, unlike emitters: a resume enables each clip
        // state it reaches.
        for (auto* anim : obj->GetComponents<Engine::Animation>())
            for (auto& state : anim->States()) state->SetEnabled(flag);
    }
    if (!flag) {
        _PausedEmitters.clear();
        // This walk has no layer test, so emitters on the GUI layer pause as well.
        for (auto* obj : Engine::World::Objects()) {
            if (obj->IsDestroyed()) continue;
            for (auto* ps : obj->GetComponents<Engine::ParticleSystem>()) {
                // An emitter that is already off is not recorded, which is what keeps it off after
                // the resume.
                if (!ps->EmissionEnabled()) continue;
                ps->SetEmissionEnabled(false);
                _PausedEmitters.emplace_back(ps);
            }
        }
        return;
    }
    // Only what the pause stopped: the others were off for reasons of their own.
    for (auto& ref : _PausedEmitters)
        if (auto* ps = ref.Get()) ps->SetEmissionEnabled(true);
    _PausedEmitters.clear();
}

// Ignores null. The list is not searched first, so add a fighter once: a repeat would raise
// EnemyCount again.
void GameVar::AddChr(std::shared_ptr<Chraracter::Chr> chr) {
    if (!chr) return;
    if (_IsCountedEnemy && _IsCountedEnemy(*chr)) {
        // Applied before the fighter joins the list, so nobody finds it there with unadjusted
        // status values.
        if (_ApplyGameLevel) _ApplyGameLevel(*chr);
        ++EnemyCount;
    }
    Chrs.push_back(std::move(chr));
    // Runs after the push so that the size includes the newcomer: the third fighter reserves
    // PER_FIGHTER * 3.
    TextEffect::Reserve(TextEffect::PER_FIGHTER * Chrs.size());
}

// Takes the pointer by value, so the fighter outlives its removal from the list until Destroy has
// returned.
void GameVar::RemoveChr(std::shared_ptr<Chraracter::Chr> chr) {
    if (!chr) return;
    auto it = std::find(Chrs.begin(), Chrs.end(), chr);
    // Only a fighter still in the list counts down: removing one enemy twice must not report
    // the stage clear while enemies are alive. The count never goes below 0.
    if (it != Chrs.end() && _IsCountedEnemy && _IsCountedEnemy(*chr) && EnemyCount > 0) {
        --EnemyCount;
        // Fires on the step from 1 to 0 only. The fighter is still in Chrs at this moment, but no
        // longer counted.
        if (EnemyCount == 0 && _OnEnemyKilled) _OnEnemyKilled();
    }
    // The call above may have changed the list.
    it = std::find(Chrs.begin(), Chrs.end(), chr);
    if (it != Chrs.end()) Chrs.erase(it);
    // Set before Destroy and even when the fighter was not listed. Attack tests this flag to pass
    // over fighters that left the list after its snapshot was taken.
    chr->IsRemoved = true;
    chr->Destroy();
}

bool GameVar::Attack(Actions::IActionSender* sender, std::shared_ptr<Chraracter::Chr> actor, Engine::Vector2 dir,
                     Engine::Vector3 pos, Engine::Rect hitArea, int atkPoint, float atkPow, float zRange,
                     const Actions::ActionList* chrHitActions, const Actions::ActionList* hitActions,
                     Engine::Vector2 blowVec, float blowPow, float waitTime) {
    // An actor that is null, dead or without Status still attacks, but with atkPoint alone and as
    // GROUP_EMPTY, so the fighters of its former group can be hit too.
    const bool living = actor && actor->IsAlive && actor->Status;
    int atk = atkPoint;
    int group = Chraracter::ChrStatus::GROUP_EMPTY;
    if (living) {
        // With Atk 50, atkPow 1.5 and atkPoint 10 the bonus is 75 and the attack 85.
        const float bonus = static_cast<float>(actor->Status->Atk) * atkPow;
        // Truncated toward zero and saturated.
        long long add = std::isnan(bonus) ? 0
                        : bonus >= 2147483647.0f ? 2147483647LL
                        : bonus <= -2147483648.0f ? -2147483648LL
                                                   : static_cast<long long>(bonus);
        // The sum is made in 64 bits and clamped before narrowing, so a huge bonus stops at the
        // int limits and does not wrap.
        atk = static_cast<int>(std::clamp<long long>(atkPoint + add, INT32_MIN, INT32_MAX));
        group = actor->Status->Group;
    }
    // hitArea is given for an attacker facing right. Facing left mirrors it around the origin: x
    // 10 with width 30 becomes x -40, covering -40 to -10. A dir.x of 0 counts as right. This must
    // precede the shift by pos.
    if (dir.x < 0) {
        hitArea.x = -hitArea.x - hitArea.width;
        blowVec.x = -blowVec.x;
    }
    hitArea.x += pos.x;
    hitArea.y += pos.y;
    auto overlaps = [](const Engine::Rect& a, const Engine::Rect& b) {  // touching edges count
        return a.xMin() <= b.xMax() && b.xMin() <= a.xMax() && a.yMin() <= b.yMax() && b.yMin() <= a.yMax();
    };
    bool hit = false;
    // A snapshot: a hit may end a fighter and take it out of the list. Kept per nesting depth
    // (a hit's actions may attack again) so a frame's attacks allocate nothing.
    static std::deque<std::vector<std::shared_ptr<Chraracter::Chr>>> snapshots;
    static size_t depth = 0;
    // A deque keeps references to its elements valid when it grows at the end, so a nested attack
    // that adds a list does not disturb the one its caller is walking.
    if (snapshots.size() <= depth) snapshots.emplace_back();
    auto& chrs = snapshots[depth];
    chrs.assign(Chrs.begin(), Chrs.end());
    // Runs on each way out, exceptions included: it releases the fighters held by the snapshot,
    // keeps the buffer for reuse and gives the depth level back.
    struct Leave {
        std::vector<std::shared_ptr<Chraracter::Chr>>& list;
        ~Leave() {
            list.clear();
            --depth;
        }
    } leave{chrs};
    ++depth;
    for (const auto& chr : chrs) {
        // Tested per fighter during the walk, not when the snapshot is taken, because an earlier
        // hit's actions may have removed or disabled this one.
        if (!chr || chr->IsRemoved || !chr->IsEnabled || !chr->Status) continue;
        if (chr->Status->Group == group) continue;
        // A fighter 50 wide and a zRange of 10 give a window of 20 to either side in depth.
        const float window = 0.2f * chr->Status->Rect.width + zRange;
        // Written as a negated comparison so that a NaN distance or window is a miss.
        if (!(std::fabs(chr->GetPosition().z - pos.z) <= window)) continue;
        if (!overlaps(chr->GetRect(), hitArea)) continue;
        chr->Damage(actor, atk, blowVec, blowPow, waitTime);
        hit = true;
        if (chrHitActions) Actions::ExecAll(*chrHitActions, chr.get());
    }
    if (hit && hitActions) Actions::ExecAll(*hitActions, sender);
    // One combo step per attack, however many fighters it struck.
    if (hit && group == Chraracter::ChrStatus::GROUP_PLAYER && ComboEff) ComboEff->AddCombo();
    return hit;
}

// The first match in list order wins; null when no name is equal.
std::shared_ptr<Chraracter::Chr> GameVar::FindChr(std::string_view name) {
    for (auto& chr : Chrs)
        if (chr && chr->Name == name) return chr;
    return nullptr;
}

void GameVar::SetChrEnabled(bool flag) {
    IsChrEnable = flag;
    for (auto& chr : Chrs) {
        if (!chr) continue;
        // Enabling passes over the dead, so they stay as they are; disabling applies to dead and
        // living alike.
        if (flag && !chr->IsAlive) continue;
        chr->IsEnabled = flag;
    }
}

// Only drops references and values: unlike Dispose, it calls no Destroy or Dispose on what they
// point to. It also resets ChrLimit, which Init and Dispose leave alone.
void GameVar::_ResetStatics() {
    Chrs.clear();
    Root.Reset();
    ChrLimit = {};
    EnemyCount = 0;
    StageChrPos.clear();
    StageChrPosIndex = 0;
    StageEvents.clear();
    Timer.reset();
    Camera.reset();
    GUICon.reset();
    CanOperator = false;
    IsScroll = false;
    Player.reset();
    GetExp = GetGold = KilledCount = ThrowItemCount = 0;
    IsChrEnable = false;
    Stage.reset();
    ComboEff.reset();
    Mono.Reset();
    DmgCount = 0;
    RevivalBallTmp = 0;
    Throws.clear();
    PlayerStatusSkillTmp.reset();
    _ScrollSpeed = 0;
    _IsPlaying = false;
    _PausedEmitters.clear();
}

}  // namespace Core
