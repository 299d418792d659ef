/*
 * Drives computer-controlled fighters on top of Chr. Each frame Update calls _UpdateAI, which
 * looks for the nearest foe when there is no target, and otherwise runs the current behaviour and
 * chooses a new one when _AITimer runs out. Damage turns the fighter on its attacker.
 * _DedAnimCompleteUpdate blinks the fighter and then takes it off the stage. AIChrTimer adds a
 * group of its own and a lifetime that ends in defeat.
 */
#include "stage/fighters/AIChr.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "framework/GameVar.h"
#include "framework/GameException.h"
#include "gamedata/DataManager.h"
#include "stage/fighters/AI_Follow.h"
#include "gamedata/records/ChrStatus.h"

namespace Chraracter {

using Engine::Vector2;
using Engine::Vector3;

namespace {
// AISlots returns a reference, so the empty list has to outlive the call.
const std::vector<std::shared_ptr<AI::AIElement>>& NoSlots() {
    static const std::vector<std::shared_ptr<AI::AIElement>> none;
    return none;
}
}  // namespace

AIChr::AIChr(Engine::Transform* root, std::string name, std::shared_ptr<ChrStatus> status, Vector3 pos)
    : Chr(root, std::move(name), std::move(status), pos) {
    if (!Status) return;
    Status->Group = ChrStatus::GROUP_ENEMY;
    // No AI key: an enemy that only ever stands (or follows).
    if (Status->AIKey && !Status->AIKey->empty()) _AISlots = Core::DataManager::GetAIElement(*Status->AIKey);
    // A map object starts past the limit, so it is removed at the first _DedAnimCompleteUpdate
    // instead of blinking first.
    _DedEffCount = Status->Type == ChrType::MapObj ? DED_EFF_COUNT + 1 : 0;
}

// Gives null when there is no scene root. Only the timed form uses group; with a timer of 0 or
// less the fighter stays in the enemy group.
std::shared_ptr<Chr> AIChr::New(const std::string& name, std::shared_ptr<ChrStatus> status, Vector3 pos, int group,
                                float timer) {
    auto* root = Core::GameVar::Root.Get();
    if (!root) return nullptr;
    if (timer > 0) return Chr::Create<AIChrTimer>(&root->transform(), name, std::move(status), pos, group, timer);
    return Chr::Create<AIChr>(&root->transform(), name, std::move(status), pos);
}

const std::vector<std::shared_ptr<AI::AIElement>>& AIChr::AISlots() const {
    return _AISlots ? *_AISlots : NoSlots();
}

// Unlike _ChooseAI, this does not call Complete on the behaviour it replaces.
void AIChr::SetCurrentAI(std::shared_ptr<AI::AIElement> ai) {
    _CurrentAI = std::move(ai);
    _AITimer = _CurrentAI ? _CurrentAI->Timer : 0;
}

bool AIChr::Attack(int type) {
    if (!IsEnabled) return false;
    // An AI element naming a slot the data leaves empty: the enemy just does not attack.
    if (type < 0 || type >= Skill::Skills::COUNT) return false;
    const auto& skill = _Skill.Slot[static_cast<size_t>(type)];
    if (!skill || skill->Elements.empty()) return false;
    // Turns to the target only when no action is running, so a move under way keeps its direction.
    // At equal x it faces left.
    if (!_Action.IsActive && _Target) SetDirNow(localPosition.x < _Target->localPosition.x ? 1.0f : -1.0f);
    return Chr::Attack(type);
}

// The factor is 1 at a frame of 0.02 s and speed 1, and grows with the frame time, so the pace
// does not depend on the frame rate.
void AIChr::Move(Vector2 vec, float speed) { Chr::Move(vec, Engine::Time::DeltaTime() * 50 * speed); }

void AIChr::_ChooseAI() {
    // The old behaviour is completed first, even if the draw below picks it again.
    if (_CurrentAI) _CurrentAI->Complete(this);
    // Following takes precedence over the slots while the target is farther than 0.5, and is
    // reconsidered after one second.
    if (Status && Status->IsAIFollow && _TargetDist > 0.5f) {
        _CurrentAI = std::make_shared<AI::AI_Follow>();
        _AITimer = 1;
        return;
    }
    std::shared_ptr<AI::AIElement> best;
    for (const auto& slot : AISlots()) {
        if (!slot) continue;
        // A weighted draw where the highest product wins: rate 10 with a draw of 0.3 gives 3 and
        // loses to rate 4 with a draw of 0.9, which gives 3.6. A slot with rate 0 is never picked.
        slot->RateTmp = slot->Rate * Engine::Random::Value();
        if (slot->RateTmp > 0 && (!best || slot->RateTmp > best->RateTmp)) best = slot;
    }
    if (best) _CurrentAI = best;
    // No draw above 0: the previous behaviour runs again for its own time.
    _AITimer = _CurrentAI ? _CurrentAI->Timer : 0;
}

// Returns false only when the target has died, and Update then skips Chr::Update for that frame.
// The search for another foe follows on the next one.
bool AIChr::_UpdateAI(float dt) {
    if (_Target) {
        if (!_Target->IsAlive) {
            _Target = nullptr;
            return false;
        }
        // Refreshed before the choice, because _ChooseAI compares it with the follow distance.
        _TargetDist = Vector3::Distance(localPosition, _Target->localPosition);
        if (_AITimer <= 0) _ChooseAI();
        if (_CurrentAI) {
            auto ai = _CurrentAI;  // an element may replace itself while it runs
            ai->Exec(this);
        }
        _AITimer -= dt;
    } else {
        // The nearest living fighter of another group becomes the target. No behaviour runs in
        // this frame; that begins on the next.
        const int group = Status ? Status->Group : ChrStatus::GROUP_EMPTY;
        std::shared_ptr<Chr> best;
        float best_d = 0;
        for (const auto& chr : Core::GameVar::Chrs) {
            if (!chr || chr.get() == this || !chr->IsAlive || !chr->Status || chr->Status->Group == group) continue;
            const float d = Vector3::Distance(localPosition, chr->localPosition);
            if (!best || d < best_d) {
                best = chr;
                best_d = d;
            }
        }
        _Target = best;
    }
    if (!IsEnabled) return true;  // the element may have ended it
    if (_IsMove) {
        // Speed builds up by 0.01 per second to the status limit and falls to 0 as soon as the
        // fighter stops moving.
        CurrentSpeed += 0.01f * dt;
        if (Status && CurrentSpeed > Status->Speed) CurrentSpeed = Status->Speed;
    } else {
        CurrentSpeed = 0;
    }
    return true;
}

void AIChr::Update() {
    // Leaving the stage may drop the list's hold on this fighter in the middle of the frame.
    auto self = weak_from_this().lock();
    if (IsEnabled && !_UpdateAI(Engine::Time::DeltaTime())) return;
    // The behaviour may have taken the fighter off the stage, and Chr::Update must not run on a
    // removed one.
    if (IsRemoved) return;
    Chr::Update();
}

void AIChr::_DedAnimCompleteUpdate() {
    if (IsRemoved) return;
    _DedEffTimer += Engine::Time::DeltaTime();
    // Each interval flips the renderers once, which makes the blink. Removal follows when the
    // count of flips passes DED_EFF_COUNT.
    if (_DedEffTimer > DED_EFF_TIME) {
        _DedEffTimer = 0;
        ++_DedEffCount;
        for (auto& r : _Renderers)
            if (auto* mr = r.Get()) mr->SetEnabled(!mr->Enabled());
    }
    if (_DedEffCount > DED_EFF_COUNT) Core::GameVar::RemoveChr(shared_from_this());
}

void AIChr::Damage(std::shared_ptr<Chr> actor, int atk, Vector2 blowVec, float blowPow, float waitTime) {
    // The base call gets its own copy of actor, since the pointer is moved away only afterwards. A
    // hit from the fighter itself clears the target.
    Chr::Damage(actor, atk, blowVec, blowPow, waitTime);
    // The attacker becomes the target even when the hit was ignored; a hit without one (a trap)
    // lets the next frame pick the nearest foe.
    _Target = actor.get() == this ? nullptr : std::move(actor);
}

void AIChr::Destroy() {
    Chr::Destroy();
    _CurrentAI.reset();
    _AISlots.reset();
    if (Status) {
        // Empties the record itself, not just the pointer to it, so other holders of this
        // ChrStatus would see these fields cleared. It must not be shared with a fighter still in
        // use.
        Status->ModelPath.reset();
        Status->MotPath.reset();
        Status->Equips.clear();
        Status->DropItems.reset();
        Status->AIKey.reset();
        Status.reset();
    }
}

// ---- timed

AIChrTimer::AIChrTimer(Engine::Transform* root, std::string name, std::shared_ptr<ChrStatus> status, Vector3 pos,
                       int group_id, float timer)
    : AIChr(root, std::move(name), std::move(status), pos) {
    // Has to come after the base constructor, which puts the fighter in the enemy group.
    if (Status) Status->Group = group_id;
    _Timer = timer;
}

void AIChrTimer::Update() {
    // The hold inside AIChr::Update ends when that call returns, and the members are still read
    // after it.
    auto self = weak_from_this().lock();
    AIChr::Update();
    if (IsRemoved) return;
    _Timer -= Engine::Time::DeltaTime();
    // The flag makes the defeat happen once, although the timer stays below 0 on the frames that
    // follow.
    if (!_IsEnd && _Timer < 0) {
        _IsEnd = true;
        Defeat(true, true);
    }
}

void AIChrTimer::_DedAnimCompleteUpdate() {
    // Removed at once, without the blinking of AIChr.
    if (!IsRemoved) Core::GameVar::RemoveChr(shared_from_this());
}

}  // namespace Chraracter
