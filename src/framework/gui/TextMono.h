#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/labels/LabelStyle.h"

namespace X2D::XGUI {

// Draws one label every GUI pass, its border or shadow copies first.
class TextMono : public Engine::Component {
public:
    Engine::Rect Rect;                // screen pixels, origin top left
    std::vector<Engine::Rect> Rects;  // the copies, made at start
    std::string Text;
    Engine::LabelStyle Style;
    Engine::Color Color = Engine::Color::White();
    int BorderCount = 0;
    Engine::Color BorderColor = Engine::Color::Black();

    void Start() override;
    void OnGUI() override;
};

}  // namespace X2D::XGUI
