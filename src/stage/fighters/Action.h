#pragma once
#include <memory>
#include <vector>

namespace Chraracter {

class Chr;
namespace Skill {
class SkillElement;
}

// The running action of a fighter: the clock of a skill step or of a plain wait.
struct Action {
    static constexpr int TYPE_EMPTY = 0;
    static constexpr int TYPE_OTHER = 1;
    static constexpr int TYPE_BLOW_UPPER = 2;
    static constexpr int TYPE_DMG = 3;

    using Elements = std::vector<std::shared_ptr<Skill::SkillElement>>;

    float Timer = 0;
    bool IsActive = false;
    bool IsAction = false;  // the step's time actions have run
    float ActionTime = 0;
    float ActionCompleteTime = 0;
    std::shared_ptr<Skill::SkillElement> _CurrentSkillElement;
    int _Index = 0;
    int Type = TYPE_EMPTY;

    void Reset();
    void _Reset(float action_time, float complete_time);
    void Wait(int type, float complete_time);
    void Exec(Chr* actor);
    // Starts the skill from idle, continues it inside a combo window or cancels into it.
    bool Start(Chr* actor, const Elements& elements);
    // Whether a request for this skill counts as a cancel (only for the no-magic gesture).
    bool IsCancelCombo(const Elements& elements) const;

private:
    bool _InWindow() const;
    void _StartStep(Chr* actor, const std::shared_ptr<Skill::SkillElement>& element);
};

}  // namespace Chraracter
