/*
 * Holds the settings of one attack and two lists of follow-up actions. The lists start empty and
 * are filled through the Add methods after construction; Exec then lends them to the hit test.
 */
#pragma once
#include "actions/model/IAction.h"
#include "engine/core/Math.h"

namespace Core::Actions {

// atk: hands a hit rectangle to the shared hit test.
class AttackAction : public IAction {
public:
    // Values are stored as given, with no range check.
    AttackAction(Engine::Rect rect, int point, float pow, float zRange, Engine::Vector2 blowVec, float blowPow,
                 float waitTime)
        : _Rect(rect), _Point(point), _Pow(pow), _ZRange(zRange), _BlowVec(blowVec), _BlowPow(blowPow),
          _WaitTime(waitTime) {}
    void AddChrHitAction(std::shared_ptr<IAction> action) { _ChrHitActions.push_back(std::move(action)); }
    void AddHitAction(std::shared_ptr<IAction> action) { _HitActions.push_back(std::move(action)); }
    void Exec(IActionSender* sender) override;

    // The reference points into this action and must not outlive it.
    const ActionList& ChrHitActions() const { return _ChrHitActions; }
    const ActionList& HitActions() const { return _HitActions; }

private:
    // Kept unmirrored and unplaced; facing and position are passed beside it on each run.
    Engine::Rect _Rect;
    int _Point;
    float _Pow;
    float _ZRange;
    // Kept in the order the actions were added.
    ActionList _ChrHitActions;
    ActionList _HitActions;
    Engine::Vector2 _BlowVec;
    float _BlowPow;
    float _WaitTime;
};

}  // namespace Core::Actions
