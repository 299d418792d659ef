#pragma once
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/FuncArgs.h"
#include "tutorials/TutorialBase.h"

// The throwing-weapon reward events: the player is walked to a spot, a throwing star rises, the
// weapon goes into special slot 5 with at least 10 throws and is shown; a dummy appears and one
// throw is taught. GetSyurikenBehaviour opens the stage's chest and hands the stage back;
// GetGravitySyurikenBehaviour equips its weapon at once and clears the stage.
class GetSyurikenBehaviour : public TutorialBase {
public:
    static constexpr int THROW_COUNT = 10;
    static constexpr const char* CHEST_CLOSE = "chest_close";
    static constexpr const char* CHEST_OPEN = "chest_open";
    static constexpr const char* DUMMY_NAME = "syuriken_c000";

    GetSyurikenBehaviour() : GetSyurikenBehaviour(false) {}

    void Init(Args /*args*/) override {}
    void Start() override;
    void Update() override;

    int EventIndex() const { return _EventIndex; }
    bool CanOperator() const { return _CanOperator; }

    // The weapon into slot 5 and the progress: owned once, worn (one throwing weapon at a time,
    // never taken off by a second grant), at least THROW_COUNT throws.
    static void Grant(const std::string& key);

protected:
    explicit GetSyurikenBehaviour(bool gravity) : _IsGravity(gravity) {}
    void _HitGUI(const std::optional<std::string>& key) override;

private:
    void _OnCompleteSkillGet(const Core::FuncArgs& args);
    void _StartPresentation();
    Engine::Routine _Event1();
    Engine::Routine _Event2();
    Engine::Routine _Event3();

    const bool _IsGravity;
    Engine::Ref<Engine::Component> _Game;
};

class GetGravitySyurikenBehaviour : public GetSyurikenBehaviour {
public:
    GetGravitySyurikenBehaviour() : GetSyurikenBehaviour(true) {}
};
