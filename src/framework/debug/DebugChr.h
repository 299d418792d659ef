#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Chraracter {

// A text label on a dark box over its object; draws nothing while Text is absent.
class DebugChr : public Engine::Component {
public:
    std::optional<std::string> Text;

    void OnGUI() override;
    // The box for an object at screen point (px, py) with the scene root at (rx, ry).
    static Engine::Rect _Box(float px, float py, float rx, float ry);
};

}  // namespace Chraracter
