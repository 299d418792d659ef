#pragma once
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace Core::Map {

// Turns the first touch into the world map's press, release, tap and drag start, and pans the
// map while a finger drags. Polled once per frame by its owner.
class MapInputController {
public:
    static constexpr float DRAG_DIST_MIN = 0.01f;  // GUI-camera world units

    // pos: a world point of the main camera.
    Engine::Event<Engine::Vector2> Down;
    Engine::Event<Engine::Vector2> Up;
    Engine::Event<Engine::Vector2> Tap;
    Engine::Event<Engine::Vector2> DragStart;

    MapInputController() = default;

    void Update();
    // Owners unsubscribe their own handlers.
    void Dispose() {}

    // Screen position of the pointer at the last held poll.
    Engine::Vector2 CurrentMousePos() const { return _CurrentMousePos; }

    bool IsDragActive = true;
    bool IsActive = true;

private:
    bool _IsMouseDown = false;
    Engine::Vector3 _GUIMouseDownPos;
    Engine::Vector3 _CamPos;
    bool _IsDragStart = false;
    bool _IsCanceled = false;  // the current touch was cancelled
    Engine::Vector3 _GUICurrentMousePos;
    Engine::Vector3 _CurrentMouseWorldPos;
    Engine::Vector2 _CurrentMousePos;
};

}  // namespace Core::Map
