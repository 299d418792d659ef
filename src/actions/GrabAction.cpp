#include "actions/GrabAction.h"

#include <cmath>
#include <limits>

#include "actions/ActionHelper.h"
#include "framework/timeractions/DelegateTimerAction.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/TimeManager.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"

namespace Core::Actions {

namespace {

// One grab: the grabbing fighter, held weakly so that a delay group never reaches a fighter
// that has left the scene.
struct GrabRun {
    std::weak_ptr<Chraracter::Chr> Grabber;
    std::weak_ptr<void> Alive;

    // The grabber while it is still in the scene, else none.
    std::shared_ptr<Chraracter::Chr> Sender() const {
        if (Alive.expired()) return nullptr;
        return Grabber.lock();
    }
};

// One delay group of a run.
struct GrabGroup {
    ActionList Actions;
    std::shared_ptr<GrabRun> Run;
};

int GroupOf(const Chraracter::Chr& chr) { return chr.Status ? chr.Status->Group : Chraracter::ChrStatus::GROUP_EMPTY; }

}  // namespace

void GrabAction::AddAction(ActionList actions, float delay) {
    _Actions.push_back(std::move(actions));
    _DelayTimes.push_back(delay);
}

void GrabAction::Exec(IActionSender* sender) {
    if (!sender) return;
    auto grabber = sender->GetActor();
    if (!grabber) return;  // a trap holds nobody
    auto run = std::make_shared<GrabRun>();
    run->Grabber = grabber;
    run->Alive = grabber->SenderToken();

    const Engine::Vector3 pos = sender->GetPosition();
    const Engine::Rect rect = ActionHelper::Place(_Rect, grabber->GetDir().x, pos);
    const int group = GroupOf(*grabber);
    const Engine::Vector3 from = grabber->GetPosition();
    std::shared_ptr<Chraracter::Chr> nearest;
    float best = std::numeric_limits<float>::max();
    for (const auto& chr : GameVar::Chrs) {
        if (!chr || !chr->IsEnabled || GroupOf(*chr) == group) continue;
        const Engine::Vector3 p = chr->GetPosition();
        if (!(std::fabs(p.z - pos.z) <= _ZRange)) continue;
        if (!ActionHelper::Overlaps(chr->GetRect(), rect)) continue;
        const float d = Engine::Vector3::Distance(from, p);
        if (d < best) {
            best = d;
            nearest = chr;
        }
    }
    if (!nearest) return;

    grabber->SetGrabTarget(nearest, _BoneKey);
    nearest->IsEnabled = false;
    grabber->IsEnabled = false;

    if (_Actions.empty()) return;
    if (!GameVar::Timer) throw GameException("grab: no scene timer");
    for (size_t i = 0; i < _Actions.size(); ++i) {
        auto group_run = std::make_shared<GrabGroup>(GrabGroup{_Actions[i], run});
        GameVar::Timer->Add(std::make_shared<TimerActions::DelegateTimerAction>(
            [group_run](const FuncArgs&) {
                // Asked anew for every command: one of them may end the grabber.
                for (const auto& action : group_run->Actions) {
                    auto grabber = group_run->Run->Sender();
                    action->Exec(grabber.get());
                }
            },
            0.1f,
            FuncArgs::Empty(), _DelayTimes[i]));
    }
}

}  // namespace Core::Actions
