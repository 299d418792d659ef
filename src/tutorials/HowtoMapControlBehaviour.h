#pragma once
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "tutorials/TutorialBase.h"

namespace Core::Map {
class MapInputController;
}

// The world map's first lesson: drag to scroll the map, tap the stage position, then the go
// button, which enters "arena1" through the map screen. The map screen's component is off
// meanwhile; the lesson runs a map input of its own.
class HowtoMapControlBehaviour : public TutorialBase {
public:
    static constexpr float DRAG_TIME = 0.5f;
    static constexpr float STAGE_TAP_DIST = 0.04f;
    static constexpr Engine::Vector2 STAGE_POS{-0.14f, 0.12f};
    static constexpr Engine::Vector2 WALK_GOAL{-1.161062f, -0.4749638f};
    static constexpr const char* STAGE_KEY = "arena1";

    HowtoMapControlBehaviour();
    ~HowtoMapControlBehaviour() override;

    void Init(Args /*args*/) override {}
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    int EventIndex() const { return _EventIndex; }
    float DragTime() const { return _DragTime; }
    bool IsTapGUI() const { return _IsTapGUI; }
    Core::Map::MapInputController* MapInput() const { return _MapInput.get(); }

private:
    void _Down(Engine::Vector2 pos);
    void _DragStart(Engine::Vector2 pos);
    void _Up(Engine::Vector2 pos);
    void _Tap(Engine::Vector2 pos);
    Engine::Routine _Event1();
    Engine::Routine _Event2();
    Engine::Routine _Event3();

    std::unique_ptr<Core::Map::MapInputController> _MapInput;
    Engine::Event<Engine::Vector2>::Id _DownId{}, _UpId{}, _TapId{}, _DragStartId{};
    bool _IsTapGUI = false;
    // The map screen stays off while the lesson runs, also when its own start-up or a closing
    // notice switches it on after the lesson began.
    bool _HoldScene = false;
    float _DragTime = 0;
    bool _IsDrag = false;
};
