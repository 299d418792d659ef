#pragma once
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {
class Animation;
}

// The tutorials' pointing finger (model "gui/tap_finger").
class TapFinger : public Engine::Component {
public:
    static TapFinger* Create();

    void Show();
    void Hide();
    // At a screen point given in fractions of the screen; the clip restarts from time 0.
    void Show(Engine::Vector2 point, std::string_view anim, float speed);
    bool IsShow() const { return _IsShow; }
    Engine::Animation* GetAnimation() const { return _Animation.Get(); }

private:
    void _SwitchRenderers(bool on);
    Engine::Ref<Engine::Animation> _Animation;
    bool _IsShow = false;
};
