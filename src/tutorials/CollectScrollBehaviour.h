#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/FuncArgs.h"
#include "framework/gui/BehaviourBase.h"

namespace Engine {
class SceneObject;
}

// The screen shown when a hidden scroll is picked up: the board with every scroll found so far,
// the new one blinking in. The full set grants the fighter's third special skill with a rising
// scroll and the new-skill show, and puts a practice dummy by the player. Script arguments: the
// scroll's id and the music to start afterwards.
class CollectScrollBehaviour : public BehaviourBase {
public:
    static constexpr const char* VAR_PREFIX = "collect_scroll_";
    static constexpr float BOARD_SCALE = 0.07623553f;

    // A colour fade: Update gives this frame's colour, the start first, the end last.
    class ColorTimer {
    public:
        void Set(float time, Engine::Color start, Engine::Color end);
        Engine::Color Update();
        bool IsColor = false;

    private:
        Engine::Color _Start;
        Engine::Color _End;
        float _Timer = 0;
        float _TimeMax = 0;
    };

    // The third special skill the full set grants; none for a fighter outside the table.
    static std::optional<std::string> SkillFor(std::string_view chrKey);

    void Init(Args args) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool IsComplete() const { return _IsComplete; }
    Engine::SceneObject* CurrentObj() const { return _CurrentObj.Get(); }
    const std::vector<Engine::Ref<Engine::SceneObject>>& DisplayObjects() const { return _DisplayObjects; }
    Engine::SceneObject* Board() const { return _Board.Get(); }

private:
    void _OnCompleteSkillGet(const Core::FuncArgs& args);
    Engine::Routine _Main();
    Engine::Routine _Close();
    static void _SetColor(Engine::SceneObject* obj, Engine::Color c);

    std::string _CurrentID;
    Engine::Ref<Engine::SceneObject> _CurrentObj;
    std::vector<Engine::Ref<Engine::SceneObject>> _DisplayObjects;
    std::string _BGMKey;
    ColorTimer _CurrentColorTimer;
    ColorTimer _ColorTimer;
    bool _IsComplete = false;
    bool _Started = false;
    Engine::Ref<Engine::SceneObject> _Board;
    Engine::Ref<Engine::Component> _Game;
};
