/*
 * Moves the camera limit between two rectangles by interpolating the four edges separately. The
 * constructor stores edge differences, Update scales them by the eased share, and FromEdges turns
 * the result back into a position and size. Exec assigns the end rectangle itself, so no rounding
 * remains.
 */
#include "framework/timeractions/anim/CameraLimitAnimation.h"

#include "framework/CameraManager.h"
#include "framework/GameVar.h"

namespace Core::TimerActions::Anim {

namespace {
Engine::Rect FromEdges(float xMin, float yMin, float xMax, float yMax) { return {xMin, yMin, xMax - xMin, yMax - yMin}; }
}  // namespace

CameraLimitAnimation::CameraLimitAnimation(Engine::Rect start, Engine::Rect end, Transition::TransitionFunc transition,
                                           float time, float delay)
    : TimerAction(time, delay), _StartRect(start), _EndRect(end), _Transition(std::move(transition)) {
    // From x 0..10 to 5..25 the differences are 5 and 15; at half the edges are 2.5 and 17.5, a
    // width of 15.
    _DiffRect = {end.xMin() - start.xMin(), end.yMin() - start.yMin(), end.xMax() - start.xMax(),
                 end.yMax() - start.yMax()};
}

Engine::Rect CameraLimitAnimation::GetEndRect() const {
    return FromEdges(_StartRect.xMin() + _DiffRect.xMin, _StartRect.yMin() + _DiffRect.yMin,
                     _StartRect.xMax() + _DiffRect.xMax, _StartRect.yMax() + _DiffRect.yMax);
}

void CameraLimitAnimation::Update() {
    auto camera = GameVar::Camera;
    if (!camera) return;
    float e = Transition::Eval(_Transition, *this);
    camera->Limit = FromEdges(_StartRect.xMin() + e * _DiffRect.xMin, _StartRect.yMin() + e * _DiffRect.yMin,
                              _StartRect.xMax() + e * _DiffRect.xMax, _StartRect.yMax() + e * _DiffRect.yMax);
}

void CameraLimitAnimation::Exec() {
    if (auto camera = GameVar::Camera) camera->Limit = _EndRect;
}

}  // namespace Core::TimerActions::Anim
