#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Engine {
class Animation;
class AnimationState;
}  // namespace Engine
namespace X2D::XGUI {
class GUISpriteText;
}

// The game's ending on the object "ending": the player's own fighter rides the animated ending
// scene while the text rises with the clip; then the screen goes black and the waiting script
// is answered.
class EndingBehaviour : public Engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "ending";
    static constexpr const char* MASK_KEY = "ending_black_mask";
    static constexpr const char* TEXT_KEY = "ending_text";
    static constexpr const char* CLIP = "Take 001";
    static constexpr float TEXT_END_Y = 0.510623f;

    // The scene object "ending" with the component; closed runs when it closes.
    static EndingBehaviour* Create(std::function<void()> closed);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool IsCheckEnd() const { return _IsCheckEnd; }
    Engine::AnimationState* AnimState() const;

    std::function<void()> OnClosed;

private:
    Engine::Routine _EndSequence();

    Engine::Ref<Engine::Animation> _Anim;
    std::string _ClipName;
    bool _IsCheckEnd = false;
    X2D::XGUI::GUISpriteText* _Text = nullptr;
    Engine::Vector3 _TextPos{};
};
