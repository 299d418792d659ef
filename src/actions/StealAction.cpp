/*
 * Robs the enabled fighters of other groups that overlap the placed rectangle and are within the
 * depth range. Each victim gets its own random draw, which raises the shared stage gold if the
 * thief is the player and lowers it otherwise, and coins are sent from the victim to the thief.
 * The sound and the gold display follow once after the walk, and only if somebody was robbed.
 */
#include "actions/StealAction.h"

#include <cmath>

#include "actions/ActionHelper.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "gamedata/DataParse.h"
#include "stage/Follower.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/Player.h"

namespace Core::Actions {

namespace {

// Fighters without a status share GROUP_EMPTY, so they do not rob each other.
int GroupOf(const Chraracter::Chr& chr) { return chr.Status ? chr.Status->Group : Chraracter::ChrStatus::GROUP_EMPTY; }

// A random shift from minus size to plus size.
float Jitter(float size) { return Engine::Random::Range(-size, size); }

void ThrowCoins(Chraracter::Chr& robbed, Chraracter::Chr& thief, int n) {
    // A coin leaves the scene only through its flight.
    if (!GameVar::Root) return;
    // Half the robbed fighter's height goes into both the coins' start position and the offset
    // given to the follower.
    const float half = (robbed.Status ? robbed.Status->Rect.height : 0) * 0.5f;
    auto model = robbed.GetDisplayObject();
    const Engine::Vector3 p = robbed.GetPosition();
    // Without a model, where it would be drawn: (ground x, depth plus height, draw depth).
    const Engine::Vector3 base =
        model ? model->transform().Position() : Engine::Vector3(p.x, p.z + p.y, robbed.localPosition.z);
    auto target = thief.GetGameObject();
    // The coin count only hints at the size of the theft: 50 gold sends 6 coins.
    for (int i = 0, count = StealAction::CoinCount(n); i < count; ++i) {
        Engine::SceneObject* coin = Engine::ModelTemplate::Instantiate("eff/steal_coin", &GameVar::Root->transform());
        // If one coin cannot be made, the rest are skipped too.
        if (!coin) return;
        auto& t = coin->transform();
        t.SetPosition(base + Engine::Vector3(0, 0, 1) + Engine::Vector3(0, half, 0) +
                      Engine::Vector3(Jitter(0.01f), Jitter(0.01f), Jitter(0.01f)));
        // One value for all three axes, so the coin grows or shrinks by the same amount in each.
        const float grow = Jitter(0.001f);
        t.SetLocalScale(t.LocalScale() + Engine::Vector3(grow, grow, grow));
        t.SetLocalEulerAngles({0, 0, static_cast<float>(Engine::Random::Range(0, 360))});
        const float vecY = Engine::Random::Range(0.01f, 0.03f);
        const float rot = Engine::Random::Range(-5000.0f, 5000.0f);
        const float time = Engine::Random::Range(0.3f, 0.6f);
        const Engine::Vector3 offset(Jitter(0.01f), half + Jitter(0.01f), Jitter(0.01f));
        coin->AddComponent<X2D::Eff::Follower>()->Init(target.Get(), vecY, 0.04f, rot, time, 1, offset);
    }
}

}  // namespace

void StealAction::Exec(IActionSender* sender) {
    if (!sender) return;
    auto actor = sender->GetActor();
    if (!actor) return;
    const Engine::Vector2 dir = sender->GetDir();
    const Engine::Vector3 pos = sender->GetPosition();
    const Engine::Rect rect = ActionHelper::Place(_Rect, dir.x, pos);
    const int group = GroupOf(*actor);
    const bool byPlayer = dynamic_cast<Chraracter::Player*>(actor.get()) != nullptr;
    bool robbed = false;
    // A snapshot: nothing below changes the list, but the spawned objects must not disturb the walk.
    const auto chrs = GameVar::Chrs;
    for (const auto& chr : chrs) {
        // The group test also keeps the thief from robbing itself.
        if (!chr || !chr->IsEnabled || GroupOf(*chr) == group) continue;
        const Engine::Vector3 p = chr->GetPosition();
        // Written as a negated comparison so that a NaN depth is skipped as well.
        if (!(std::fabs(p.z - pos.z) <= _ZRange)) continue;
        if (!ActionHelper::Overlaps(chr->GetRect(), rect)) continue;
        const int n = Engine::Random::Range(_Min, _Max);
        // Shown as a loss over the victim whoever the thief is, and in full even if less gold was
        // left to take.
        ActionHelper::TextEffect(ActionHelper::Prefixed("G", -static_cast<long long>(n)),
                                 {p.x, p.z + p.y, chr->localPosition.z}, 1, {1, 0, 1, 1});
        // With 30 gold a draw of 50 gives 80 when the player steals; for another thief it gives
        // -20, which is raised to 0.
        long long gold = static_cast<long long>(GameVar::GetGold) + (byPlayer ? n : -static_cast<long long>(n));
        if (gold < 0) gold = 0;
        GameVar::GetGold = DataParse::SaturateToInt(gold);
        ThrowCoins(*chr, *actor, n);
        robbed = true;
    }
    if (!robbed) return;
    Sound::SoundController::EffPlay("coin02", 0, 0, 0, 1);
    ActionHelper::ShowGetGold();
}

}  // namespace Core::Actions
