#pragma once
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/labels/LabelStyle.h"
#include "framework/gui/TextMono.h"
#include "framework/gui/XGUIObj.h"

namespace X2D::XGUI {

// A label of the GUI registry; Rect is its screen rectangle (pixels, origin top left). Never hit.
class TextField : public XGUIObj {
public:
    // The value is the number of copies drawn behind the text.
    enum Decoration { Shadow = 1, Boader = 6 };

    TextField(std::string key, std::string_view text, const Engine::LabelStyle& style, Engine::Color color,
              Engine::Rect rect, int decoration, Engine::Color decoration_color);

    void Dispose() override;
    TextMono* Mono() const { return _Mono.Get(); }

private:
    Engine::Ref<TextMono> _Mono;
};

}  // namespace X2D::XGUI
