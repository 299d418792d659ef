#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// One timed debug line.
struct DebugLine {
    DebugLine(Engine::Vector3 start, Engine::Vector3 end, Engine::Color color, float time)
        : Start(start), End(end), Color(color), CurrentTime(0), Time(time) {}

    Engine::Vector3 Start;
    Engine::Vector3 End;
    Engine::Color Color;
    float CurrentTime;  // age in seconds
    float Time;         // life in seconds
};

// Timed debug shapes for the development tools' scene view. The lines are shared by every scene;
// a scene that carries this component draws and ages them.
class DDebugDisplay : public Engine::Component {
public:
    static std::vector<DebugLine> _Lines;
    // Where a line is drawn; only the development tools show debug lines, so nothing by default.
    static std::function<void(const DebugLine&)> _DrawLine;

    static void AddLine(Engine::Vector3 start, Engine::Vector3 end, Engine::Color color, float time);
    // Angles in degrees. The shapes but AddRect and AddPos lie in the plane y = pos.y (x and z).
    static void AddFan(Engine::Vector3 pos, float distance, float angle, float angleRange, Engine::Color color,
                       float time);
    static void AddCapsule(Engine::Vector3 pos, float distance, float radius, float angle, Engine::Color color,
                           float time);
    static void AddCircle(Engine::Vector3 pos, float length, Engine::Color color, float time);
    static void AddSquare(Engine::Vector3 pos, float length, Engine::Color color, float time);
    static void AddRect(const Engine::Rect& rect, Engine::Color color, float time);
    static void AddPos(Engine::Vector3 pos, float len, Engine::Color color, float time);

    void Start() override;
    void Update() override;
    // Draws each line once, ages it by the frame time and drops those past their life.
    static void _DrawAndAge(float deltaTime);
};
