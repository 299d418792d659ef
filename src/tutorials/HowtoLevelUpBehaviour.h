#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "tutorials/TutorialBase.h"

namespace Core::Map {
class MapInputController;
}

// The world map's level-up lesson: open the status window, raise HP once, apply, confirm and
// go back. Each expected tap is handed to the map screen, which performs it; the map screen's
// component is off meanwhile and the lesson runs the scene's timer for its window moves.
// Without level-up points to spend there is nothing to teach: it ends at once.
class HowtoLevelUpBehaviour : public TutorialBase {
public:
    HowtoLevelUpBehaviour();
    ~HowtoLevelUpBehaviour() override;

    void Init(Args /*args*/) override {}
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    int EventIndex() const { return _EventIndex; }
    bool IsTapGUI() const { return _IsTapGUI; }
    // The key each lesson step accepts (index 1..5), else none.
    static std::optional<std::string> ExpectedKey(int eventIndex);

private:
    void _Down(Engine::Vector2 pos);
    void _Tap(Engine::Vector2 pos);
    Engine::Routine _Event1();
    Engine::Routine _EventStep(int sequence);
    Engine::Routine _Event6();

    std::unique_ptr<Core::Map::MapInputController> _MapInput;
    Engine::Event<Engine::Vector2>::Id _DownId{}, _TapId{};
    bool _IsTapGUI = false;
    // The map screen stays off while the lesson runs, also when its own start-up or a closing
    // notice switches it on after the lesson began.
    bool _HoldScene = false;
};
