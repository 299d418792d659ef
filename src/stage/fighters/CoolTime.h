#pragma once
#include <memory>

namespace X2D::XGUI {
class GUISprite;
}

namespace Chraracter::Skill {

// The cool-down state of one special-skill button.
class CoolTime {
public:
    float TimeMax = 0;
    float Timer = 0;
    bool IsEnable = false;
    std::shared_ptr<X2D::XGUI::GUISprite> Sprite1;  // the button
    std::shared_ptr<X2D::XGUI::GUISprite> Sprite2;  // its cool-down mask

    void Dispose() {
        IsEnable = false;
        TimeMax = 0;
        Timer = 0;
        Sprite1.reset();
        Sprite2.reset();
    }
};

}  // namespace Chraracter::Skill
