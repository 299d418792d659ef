/*
 * Breaks debug shapes into straight segments and keeps them in one static list until their time
 * runs out. The shape methods all end in AddLine, which appends to _Lines with an age of zero.
 * Update passes the frame time to _DrawAndAge, which hands each line to the _DrawLine callback,
 * ages it and erases it once expired. Since the list is static, every component that updates ages
 * the same lines.
 */
#include "framework/debug/DDebugDisplay.h"

#include <cmath>
#include <numbers>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

using Engine::Color;
using Engine::Vector3;

std::vector<DebugLine> DDebugDisplay::_Lines;
std::function<void(const DebugLine&)> DDebugDisplay::_DrawLine;

namespace {

float Rad(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// A point at distance r from c at angle degrees, in the x/z plane.
Vector3 OnCircle(Vector3 c, float r, float degrees) {
    // Angle 0 points along +x and 90 along +z; y stays that of c.
    return c + Vector3(std::cos(Rad(degrees)), 0, std::sin(Rad(degrees))) * r;
}

}  // namespace

void DDebugDisplay::AddLine(Vector3 start, Vector3 end, Color color, float time) {
    _Lines.emplace_back(start, end, color, time);
}

// The half turn centres the fan opposite to angle. With angle 0 and angleRange 90, the edges lie
// at 135 and 225 degrees, and 45 / 10 = 4.5 rounds to 4 arc lines of 22.5 degrees each.
void DDebugDisplay::AddFan(Vector3 pos, float distance, float angle, float angleRange, Color color, float time) {
    const float a = angle + 180;
    const float h = angleRange / 2;
    const Vector3 first = OnCircle(pos, distance, a - h);
    AddLine(pos, first, color, time);
    AddLine(pos, OnCircle(pos, distance, a + h), color, time);
    // One arc line per 10 degrees of half range, halves to the even neighbour.
    const float n = std::nearbyint(h / 10);
    // Written as a negation so that NaN also leaves here; a half range of 5 degrees or less keeps
    // just the two edges.
    if (!(n >= 1)) return;
    const int count = n >= 2147483647.0f ? 2147483647 : static_cast<int>(n);
    const float step = 2 * h / static_cast<float>(count);
    Vector3 prev = first;
    for (int i = 1; i <= count; ++i) {
        Vector3 next = OnCircle(pos, distance, a - h + step * static_cast<float>(i));
        AddLine(prev, next, color, time);
        prev = next;
    }
}

// Two half circles of ten 18-degree steps, the second centred distance away, opposite to angle.
// The first ends at angle + 90, where the second begins, so its first segment draws one long side;
// the closing line draws the other.
void DDebugDisplay::AddCapsule(Vector3 pos, float distance, float radius, float angle, Color color, float time) {
    const float b = angle - 90;
    const Vector3 start = OnCircle(pos, radius, b);
    Vector3 prev = start;
    for (int i = 0; i <= 10; ++i) {
        Vector3 next = OnCircle(pos, radius, b + 18.0f * static_cast<float>(i));
        AddLine(prev, next, color, time);
        prev = next;
    }
    const Vector3 second = OnCircle(pos, distance, angle + 180);
    for (int i = 0; i <= 10; ++i) {
        Vector3 next = OnCircle(second, radius, b + 180 + 18.0f * static_cast<float>(i));
        AddLine(prev, next, color, time);
        prev = next;
    }
    AddLine(prev, start, color, time);
}

void DDebugDisplay::AddCircle(Vector3 pos, float length, Color color, float time) {
    Vector3 prev = OnCircle(pos, length, 0);
    // Step 0 lands on the starting point and adds a zero-length line; steps 1 to 10 close the
    // circle.
    for (int i = 0; i <= 10; ++i) {
        Vector3 next = OnCircle(pos, length, 36.0f * static_cast<float>(i));
        AddLine(prev, next, color, time);
        prev = next;
    }
}

void DDebugDisplay::AddSquare(Vector3 pos, float length, Color color, float time) {
    const float r = std::sqrt(length);
    // Starting at 45 degrees puts the sides parallel to the x and z axes.
    Vector3 prev = OnCircle(pos, r, 45);
    for (int i = 0; i <= 4; ++i) {
        Vector3 next = OnCircle(pos, r, 45 + 90.0f * static_cast<float>(i));
        AddLine(prev, next, color, time);
        prev = next;
    }
}

void DDebugDisplay::AddRect(const Engine::Rect& rect, Color color, float time) {
    const Vector3 a(rect.xMax(), rect.yMax(), 0), b(rect.xMin(), rect.yMax(), 0), c(rect.xMin(), rect.yMin(), 0),
        d(rect.xMax(), rect.yMin(), 0);
    AddLine(a, b, color, time);
    AddLine(b, c, color, time);
    AddLine(c, d, color, time);
    AddLine(d, a, color, time);
}

void DDebugDisplay::AddPos(Vector3 pos, float len, Color color, float time) {
    AddLine(pos - Vector3(len, 0, 0), pos + Vector3(len, 0, 0), color, time);
    AddLine(pos - Vector3(0, len, 0), pos + Vector3(0, len, 0), color, time);
    AddLine(pos - Vector3(0, 0, len), pos + Vector3(0, 0, len), color, time);
}

void DDebugDisplay::Start() { Engine::SceneObject::Destroy(ObjectPtr()); }

void DDebugDisplay::Update() { _DrawAndAge(Engine::Time::DeltaTime()); }

void DDebugDisplay::_DrawAndAge(float deltaTime) {
    // Drawing comes before ageing, so a line with Time 0 still shows once. After an erase the next
    // line slides into slot i, so i moves on only when nothing was removed.
    for (size_t i = 0; i < _Lines.size();) {
        if (_DrawLine) _DrawLine(_Lines[i]);
        _Lines[i].CurrentTime += deltaTime;
        if (_Lines[i].CurrentTime > _Lines[i].Time) _Lines.erase(_Lines.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
}
