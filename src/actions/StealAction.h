#pragma once
#include "actions/model/IAction.h"
#include "engine/core/Math.h"

namespace Core::Actions {

// steal: robs every opponent in the rectangle of some stage gold; coins fly to the thief.
class StealAction : public IAction {
public:
    StealAction(Engine::Rect rect, float zRange, int min, int max) : _Rect(rect), _Min(min), _Max(max), _ZRange(zRange) {}
    void Exec(IActionSender* sender) override;

    // How many coins fly for a theft of n.
    static int CoinCount(int n) { return n <= 10 ? 3 : (n <= 100 ? 6 : 10); }

private:
    Engine::Rect _Rect;
    int _Min;
    int _Max;
    float _ZRange;
};

}  // namespace Core::Actions
