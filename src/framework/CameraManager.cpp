/*
 * Pans the view by moving the scene root and zooms by easing the main camera's size. The setters
 * mostly record a move type and its goal; Update turns them into a position, clamps it to Limit,
 * adds any shake and writes the root. _Pos is the follow position before limit and shake, so
 * Update never feeds either back into it.
 */
#include "framework/CameraManager.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "framework/GameVar.h"
#include "framework/XLayer.h"

namespace Core {

float CameraManager::DEFAULT_ZOOM = 0.2f;

namespace {
float ScreenAspect() {
    int w = Engine::Screen::Width(), h = Engine::Screen::Height();
    return w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : CameraManager::GUICamRate();
}
// Both cameras sit at (0, 0, 3) turned half a turn about up, so they look toward -z.
constexpr Engine::Vector3 CAMERA_POS{0, 0, 3};
constexpr float HALF_TURN = 180.0f;
// Elapsed share of a glide, capped at 1 (a glide of time 0 is at its end).
float Share(float time, float max) {
    // A max of 0 gives NaN or infinity, neither below 1, so the result is 1.
    float t = time / max;
    return t < 1.0f ? t : 1.0f;
}
}  // namespace

// The design aspect is 1.775; a 4:3 screen gives 1.775 / 1.333, about 1.331, so the GUI size grows
// from 0.15 to about 0.2.
float CameraManager::GUICamRateScale() { return GUICamRate() / ScreenAspect(); }

Engine::Camera* CameraManager::_MakeCamera(const char* name, int layer) {
    auto* obj = Engine::SceneObject::Create(name);
    obj->transform().SetLocalPosition(CAMERA_POS);
    obj->transform().SetLocalEulerAngles({0, HALF_TURN, 0});
    auto* cam = obj->AddComponent<Engine::Camera>();
    // From z = 3 toward -z, these planes show z from 2.99 down to -1.
    cam->SetNearClipPlane(0.01f);
    cam->SetFarClipPlane(4.0f);
    cam->SetCullingMask(1u << layer);
    return cam;
}

CameraManager::CameraManager(float speed_max) {
    // Must come before SetZoomReset below, which reads it. A scale of 1 gives 0.2, and 1.331 gives
    // about 0.2066.
    DEFAULT_ZOOM = (GUICamRateScale() - 1.0f) * 0.02f + 0.2f;
    auto* main = _MakeCamera("Main Camera", XLayer::DEFAULT);
    main->Object().SetTag("MainCamera");
    main->SetBackgroundColor(Engine::Color::Black());
    main->SetClearFlags(Engine::CameraClearFlags::SolidColor);
    MainCam = main;
    auto* gui = _MakeCamera("GUI Camera", XLayer::GUI);
    gui->SetOrthographicSize(GUI_CAM_SIZE * GUICamRateScale());
    gui->SetDepth(1);
    gui->SetClearFlags(Engine::CameraClearFlags::Nothing);
    GUICam = gui;
    _SetMainSize(GUI_CAM_SIZE);
    SetZoomReset(DEFAULT_ZOOM);
    _SpeedMax = speed_max;
}

Engine::Vector3 CameraManager::_RootPos() {
    if (auto* root = GameVar::Root.Get()) return root->transform().Position();
    return {};
}

void CameraManager::SetTarget(Engine::SceneObject* target) {
    if (GameVar::IsScroll) return;
    _Target = target;
    _MoveType = MOVE_FOLLOW;
    // Jumps and glides move the root without touching _Pos, so following starts from where the
    // view really is.
    _Pos = _RootPos();
}

void CameraManager::SetPos(Engine::Vector3 pos) {
    if (GameVar::IsScroll) return;
    // A target left in place would override _TargetPos in Update.
    _Target.Reset();
    _MoveType = MOVE_DIRECT;
    _TargetPos = pos;
}

void CameraManager::SetPos(Engine::Vector2 pos, float time) {
    if (GameVar::IsScroll) return;
    _Target.Reset();
    _TargetPos = {pos.x, pos.y, 0};
    // When the time is up the move type stays MOVE_TIMER and the view holds the end point.
    _MoveTimerMax = time;
    _MoveType = MOVE_TIMER;
    _MoveTime = 0;
    _MoveStartPos = _RootPos();
    _MoveEndPos = {pos.x, pos.y, 0};
}

void CameraManager::SetPosOffset(Engine::Vector2 pos, float time) {
    if (GameVar::IsScroll) return;
    _Target.Reset();
    _TargetPos = {pos.x, pos.y, 0};
    _MoveTimerMax = time;
    _MoveType = MOVE_TIMER;
    _MoveTime = 0;
    _MoveStartPos = _RootPos();
    _MoveEndPos = _MoveStartPos + Engine::Vector3{pos.x, pos.y, 0};
}

// Places the root at once, without the limit. _TargetPos keeps its old value, so in direct mode
// the next Update returns there unless Reset is called after this.
void CameraManager::InitPos(Engine::Vector3 pos) {
    _Pos = pos;
    if (auto* root = GameVar::Root.Get()) root->transform().SetPosition(pos);
}

void CameraManager::Reset() {
    _MoveType = MOVE_DIRECT;
    _Target.Reset();
    _TargetPos = _Pos;
}

Engine::Vector3 CameraManager::GetPos() const { return _RootPos(); }

void CameraManager::SetZoom(float zoom, float speed) {
    _Zoom = zoom;
    _ZoomSpeed = speed;
}

void CameraManager::SetZoomReset(float zoom) {
    // With both values equal, Update has nothing left to ease.
    _Zoom = _ZoomTmp = zoom;
    _ZoomSpeed = 1;
    _SetMainSize(zoom);
}

void CameraManager::Shake(float pow, float rot, float time) {
    using Engine::Random;
    // The order of these draws decides what a given seed produces.
    float px = Random::Range(-pow, pow);
    float py = Random::Range(-pow, pow);
    _ShakePow = {px, py};
    // Radians per second, varied by a tenth for each axis: a rot of 20 gives 18 to 22.
    float rx = rot + Random::Range(-0.1f * rot, 0.1f * rot);
    float ry = rot + Random::Range(-0.1f * rot, 0.1f * rot);
    _ShakeRot = {rx, ry};
    _ShakeTime = time;
    float ax = Random::Range(0.0f, Engine::Mathf::PI);
    float ay = Random::Range(0.0f, Engine::Mathf::PI);
    _ShakeRad = {ax, ay};
    _IsShake = true;
}

void CameraManager::SetRotZ(float rotZ) {
    // Rolls the world view about the camera's own forward axis; the GUI stays upright.
    if (auto* cam = MainCam.Get()) cam->transform().SetLocalEulerAngles({0, HALF_TURN, rotZ});
}

void CameraManager::Update() {
    const float dt = Engine::Time::DeltaTime();
    _TargetPos.x += GameVar::ScrollSpeed() * dt;

    Engine::Vector2 aim{_TargetPos.x, _TargetPos.y};
    if (auto* target = _Target.Get()) {
        auto p = target->transform().LocalPosition();
        // The root moves, not the camera: an object at x = 2 is centred by a root at x = -2.
        aim = {-p.x, -p.y};
    }

    Engine::Vector3 v;
    switch (_MoveType) {
        case MOVE_FOLLOW: {
            float d = Engine::Vector2::Distance(aim, {_Pos.x, _Pos.y});
            if (d > 0.01f) {
                _Speed = d * 0.9f;
            } else {
                _SpeedTmp = 0;
                _Speed = 0;
            }
            Engine::Vector3 u = (Engine::Vector3{aim.x, aim.y, _Pos.z} - _Pos).Normalized();
            // Closes a tenth of the speed gap per frame at 60 frames a second. From rest at
            // distance 2, _Speed is 1.8 and _SpeedTmp becomes 0.18, so with _SpeedMax 10 the step
            // is 0.03.
            _SpeedTmp += dt * (_Speed - _SpeedTmp) * 6.0f;
            _Pos += u * (_SpeedTmp * dt * _SpeedMax);
            v = _Pos;
            break;
        }
        case MOVE_TIMER:
            // Read before the time advances, so the first Update still shows the start.
            v = Engine::Vector3::Lerp(_MoveStartPos, _MoveEndPos, Share(_MoveTime, _MoveTimerMax));
            _MoveTime += dt;
            break;
        default:
            v = {aim.x, aim.y, _Pos.z};
            break;
    }

    // Moves by a share of the remaining gap, so the zoom slows as it nears its goal.
    _ZoomTmp += (_Zoom - _ZoomTmp) * _ZoomSpeed * dt;
    _SetMainSize(_ZoomTmp);

    // Clamps only v; while following, _Pos may run on past the limit.
    if (v.x < Limit.xMin()) v.x = Limit.xMin();
    else if (v.x > Limit.xMax()) v.x = Limit.xMax();
    if (v.y < Limit.yMin()) v.y = Limit.yMin();
    else if (v.y > Limit.yMax()) v.y = Limit.yMax();

    // After the limit: a shake may leave it.
    if (_IsShake) {
        _ShakeRad += _ShakeRot * dt;
        v += Engine::Vector3{_ShakePow.x * std::sin(_ShakeRad.x), _ShakePow.y * std::cos(_ShakeRad.y), 0};
        _ShakeTime -= dt;
        // The last offset is still applied; v is worked out anew in the next Update, so none of it
        // remains.
        if (_ShakeTime < 0) _IsShake = false;
    }

    if (auto* root = GameVar::Root.Get()) root->transform().SetPosition(v);
}

void CameraManager::_SetMainSize(float size) {
    if (auto* cam = MainCam.Get()) cam->SetOrthographicSize(size);
}

void CameraManager::Dispose() {
    // The camera objects end with the scene.
    _Target.Reset();
    GUICam.Reset();
    MainCam.Reset();
}

}  // namespace Core
