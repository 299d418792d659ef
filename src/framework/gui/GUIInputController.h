#pragma once
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace Core {

using PlayerInputHitGUIEventHandler = std::function<void(const std::string& key)>;

// A menu screen's tap reader: polled once a frame, raises HitGUI with the tapped key.
class GUIInputController {
public:
    static constexpr float DRAG_DIST_MIN = 0.01f;

    GUIInputController() = default;

    Engine::Event<const std::string&> HitGUI;
    bool IsActive = true;

    void Update();
    void Dispose() {}

    bool IsDragStart() const { return _IsDragStart; }

private:
    bool _IsMouseDown = false;
    bool _IsDragStart = false;
    Engine::Vector3 _GUIMouseDownPos;
    Engine::Vector2 _MouseCurrentPos;
};

}  // namespace Core
