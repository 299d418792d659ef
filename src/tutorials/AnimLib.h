#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/FuncArgs.h"

namespace Engine {
class Component;
}

namespace Animations {

// Stage presentations without state of their own: the go-on arrow and the new-skill show.
class AnimLib {
public:
    AnimLib() = delete;

    static constexpr float NEXT_STAGE_TIME = 3.0f;

    // The arrow "go_next" toward dir ("L" mirrors it; anything else points right) for 3 s.
    static void ShowNextStage(const std::string& dir);

    // The new skill's icon grows over the darkened stage, then a glow marks the skill button at
    // skill_index (0..2 special slots, 4 the throwing-weapon slot); on_complete runs on the
    // scene timer's next update after the end. Hosted by sender: destroying it stops the show
    // and on_complete never runs. game is the stage's scene component.
    static void ShowGetSkill(Engine::Component* sender, Engine::Component* game, const std::string& skill_key,
                             Core::FuncDelegate on_complete, int skill_index);

    // Filled by the stage scene: its RefreshSkillButton(key, clip) and RecoveryCoolTime on game.
    static std::function<void(Engine::Component& game, const std::optional<std::string>& skill_key,
                              const std::optional<std::string>& clip)>
        _RefreshSkillButton;
    static std::function<void(Engine::Component& game)> _RecoveryCoolTime;

private:
    static Engine::Routine _GetSkillRoutine(Engine::Ref<Engine::Component> game, std::string skill_key,
                                            Core::FuncDelegate on_complete, int skill_index);
};

}  // namespace Animations
