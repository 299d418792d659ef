#pragma once
#include <optional>
#include <string>

#include "engine/core/Routine.h"
#include "tutorials/TutorialBase.h"

// The first stage's lessons: drag to move, a five-tap combo, then attacks to the left and to the
// right of a practice dummy; it ends with the go-on arrow and hands the controls back.
class FirstTutorialBehaviour : public TutorialBase {
public:
    static constexpr float DRAG_TIME = 0.5f;
    static constexpr float MOVE_GOAL_X = -0.75f;
    static constexpr const char* DUMMY_NAME = "event_c000";

    void Init(Args /*args*/) override {}
    void Start() override;
    void Update() override;

    int EventIndex() const { return _EventIndex; }
    float DragTime() const { return _DragTime; }
    bool CanOperator() const { return _CanOperator; }

protected:
    void _HitGUI(const std::optional<std::string>& key) override;
    void _OnPointerHeld() override;

private:
    void _MoveOK();
    // The accepted attack tap of a lesson: the stage runs again for the taught action.
    void _AttackNow(float dir);
    Engine::Routine _Event1();
    Engine::Routine _Event2();
    Engine::Routine _Event3();
    Engine::Routine _Event4();
    Engine::Routine _Event5();

    float _DragTime = 0;
};
