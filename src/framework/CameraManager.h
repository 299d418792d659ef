#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace Core {

// The scene's two cameras and its view (GameVar.Camera). The cameras never move: the view pans by
// moving the scene root (GameVar.Root) and zooms by the main camera's orthographic size.
class CameraManager {
public:
    static constexpr int MOVE_DIRECT = 0;
    static constexpr int MOVE_FOLLOW = 1;
    static constexpr int MOVE_TIMER = 2;
    static constexpr float DEFAULT_ZOOM_SPEED = 1.0f;
    static constexpr float SPEED_MAX_STAGE = 10.0f;
    static constexpr float SPEED_MAX_MAP = 3.0f;
    static constexpr float GUICamWidth = 1136.0f;
    static constexpr float GUICamHeight = 640.0f;
    static constexpr float GUI_CAM_SIZE = 0.15f;

    // The standard orthographic size of the main camera for the current screen.
    static float DEFAULT_ZOOM;

    explicit CameraManager(float speed_max);
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    // The allowed range of the root position; empty at (0, 0) until a script sets it.
    Engine::Rect Limit;

    // Setters of the move; ignored while the stage scrolls.
    void SetTarget(Engine::SceneObject* target);
    void SetPos(Engine::Vector3 pos);             // jump
    void SetPos(Engine::Vector2 pos, float time);  // glide
    void SetPosOffset(Engine::Vector2 pos, float time);

    void InitPos(Engine::Vector3 pos);
    void Reset();
    Engine::Vector3 GetPos() const;
    void SetZoom(float zoom, float speed);
    void SetZoomReset(float zoom);
    float GetZoom() const { return _Zoom; }
    void SetSpeedMax(float speed) { _SpeedMax = speed; }
    void Shake(float pow, float rot, float time);
    void SetRotZ(float rotZ);

    static float GUICamRate() { return GUICamWidth / GUICamHeight; }
    static float GUICamRateScale();

    void Update();
    void Dispose();

    Engine::Ref<Engine::Camera> GUICam;
    Engine::Ref<Engine::Camera> MainCam;

    // Written directly by presentations and scripts.
    float _SpeedMax = 0;

    int MoveType() const { return _MoveType; }
    float CurrentZoom() const { return _ZoomTmp; }

private:
    void _SetMainSize(float size);
    static Engine::Camera* _MakeCamera(const char* name, int layer);
    static Engine::Vector3 _RootPos();

    Engine::Ref<Engine::SceneObject> _Target;
    Engine::Vector3 _TargetPos;
    Engine::Vector3 _Pos;
    float _SpeedTmp = 0;
    float _Speed = 0;
    float _Zoom = 0;
    float _ZoomTmp = 0;
    float _ZoomSpeed = 0;
    Engine::Vector2 _ShakePow;
    Engine::Vector2 _ShakeRad;
    float _ShakeTime = 0;
    Engine::Vector2 _ShakeRot;
    bool _IsShake = false;
    int _MoveType = MOVE_DIRECT;
    float _MoveTime = 0;
    float _MoveTimerMax = 0;
    Engine::Vector3 _MoveStartPos;
    Engine::Vector3 _MoveEndPos;
};

}  // namespace Core
