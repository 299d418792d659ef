#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/FuncArgs.h"
#include "tutorials/TutorialBase.h"

class TapFinger;

// The skill reward events: the player is walked to a chest, a red scroll rises out of it and
// the fighter's skill for special slot N is granted and shown; a dummy appears and the event
// teaches the skill, a combo with the skill inside it and charging MP, then clears the stage.
// The three events differ only in the slot (GetFirst/Second/ThirdSkillEventBehaviour).
class GetSkillEventBehaviour : public TutorialBase {
public:
    static constexpr int CHARGE_INDEX = 7;

    // The skill of special slot (1..3) for the fighter; none for a fighter outside the table.
    static std::optional<std::string> SkillFor(std::string_view chrKey, int slot);

    void Init(Args /*args*/) override {}
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    int EventIndex() const { return _EventIndex; }
    bool CanOperator() const { return _CanOperator; }
    int Slot() const { return _Slot; }

protected:
    GetSkillEventBehaviour(int slot, const char* className) : _Slot(slot), _ClassName(className) {}
    void _HitGUI(const std::optional<std::string>& key) override;

private:
    void _OnCompleteSkillGet(const Core::FuncArgs& args);
    std::string _ButtonKey() const { return "sp_" + std::to_string(_Slot); }
    Engine::Vector2 _ButtonPoint() const;
    Engine::Routine _Event1();
    Engine::Routine _Event1B();
    Engine::Routine _Event2();
    Engine::Routine _Event3();
    Engine::Routine _Event4();
    Engine::Routine _Event5();

    const int _Slot;
    const char* const _ClassName;
    Engine::Ref<TapFinger> _Finger2;
    Engine::Ref<Engine::Component> _Game;
};

class GetFirstSkillEventBehaviour : public GetSkillEventBehaviour {
public:
    GetFirstSkillEventBehaviour() : GetSkillEventBehaviour(1, "GetFirstSkillEventBehaviour") {}
};

class GetSecondSkillEventBehaviour : public GetSkillEventBehaviour {
public:
    GetSecondSkillEventBehaviour() : GetSkillEventBehaviour(2, "GetSecondSkillEventBehaviour") {}
};

class GetThirdSkillEventBehaviour : public GetSkillEventBehaviour {
public:
    GetThirdSkillEventBehaviour() : GetSkillEventBehaviour(3, "GetThirdSkillEventBehaviour") {}
};
