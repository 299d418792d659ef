#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "framework/gui/TouchData.h"

namespace Core {

// Turns the stage's touches into the player's moves, dashes, turns, attacks and charge, and into
// GUI taps. The stage scene owns it and calls Update every frame, also while paused.
// Only fingers 0 and 1 count.
class PlayerController {
public:
    static constexpr float ATTACK_DISTANCE = 0.01f;
    static constexpr float ATTACK_TIME_LIMIT = 0.2f;
    static constexpr float MOVE_DIST = 0.01f;
    static constexpr int FINGER_COUNT = 2;

    using PlayerInputHitGUIEventHandler = Engine::Event<const std::string&>;
    using PlayerInputSideDragEventHandler = Engine::Event<float>;

    PlayerController();

    // A touch released a GUI object (its key).
    PlayerInputHitGUIEventHandler HitGUI;
    // A drag pushes against a screen edge (touch x / screen width).
    PlayerInputSideDragEventHandler SideDrag;

    void Update();
    void Dispose();

    void _MouseUp(Engine::Vector2 mousePos, Engine::Vector3 upPos, const TouchData& touchData);

    int FirstDownFingerID() const { return _FirstDownFingerID; }
    float LastMoveDist() const { return _LastMoveDist; }
    Engine::Vector2 CurrentMousePos() const { return _CurrentMousePos; }
    const TouchData& GetTouchData(int finger) const { return _TouchDatas.at(static_cast<size_t>(finger)); }

private:
    static Engine::Vector3 _WorldPoint(Engine::Vector2 screen);
    static bool _Counts(const Engine::Touch& t) { return _FingerOk(t.fingerId); }
    static bool _FingerOk(int id) { return id >= 0 && id < FINGER_COUNT; }
    bool _ChargeStep();
    void _MoveStep(const Engine::Touch& touch, TouchData& td);

    Engine::Vector3 _WorldPos;
    Engine::Vector3 _WorldPosOld;
    float _LastMoveDist = 0;
    int _FirstDownFingerID = 0;
    Engine::Vector2 _MousePosOffset;
    Engine::Vector2 _CurrentMousePos;
    std::array<TouchData, FINGER_COUNT> _TouchDatas{};
    bool _IsMoveDownEdgeScreen = false;
    bool _Disposed = false;
    std::vector<Engine::Touch> _Touches;  // this frame's snapshot, kept for its room
};

}  // namespace Core
