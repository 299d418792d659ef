#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

class SpriteText;
namespace X2D::XGUI {
class GUISpriteText;
}

// The stage-clear results on "gui/clear-stage-ui": pays the stage's gold, perfect bonus and
// experience with a counting bar and level-ups, reports achievements, best combo and clear time,
// then shows the button that leaves the stage (answered by the stage scene).
class ClearStageBehaviour : public Engine::Component {
public:
    static constexpr const char* TEMPLATE = "gui/clear-stage-ui";
    static constexpr float BAR_CAP_RATE = -0.2221188f;
    static constexpr float BAR_CAP_START = 0.094711f;

    // Instantiates the template in the running stage scene with the screen on its root.
    static ClearStageBehaviour* Create();

    void Start() override;
    void OnDestroy() override;

    void StartAnimComplete(int event);
    void EndAnimComplete();
    // One count-up step: pays GetExp x value less what was paid (get); true when a level was gained.
    bool _AddExp(float value, int& get);
    Engine::Routine _Event1();

    // The padded stage number ("/" glyphs in front of the digits).
    static std::string StageNumberText(int index);
    // "{0:D2} day {1:D2}:{2:D2}" of whole seconds.
    static std::string ClearTimeText(unsigned long long seconds);
    // The clear time to submit: milliseconds, or the largest value when there is none.
    static long long ClearTimeScore(unsigned long long seconds);

    bool IsEnded() const { return _Ended; }

private:
    void _SetBar(float fill);
    void _Fade(Engine::SceneObject* obj);
    void _Report(const std::string& text, Engine::Color color, float scale, const std::string& icon_key,
                 const std::string& texture, float icon_x_screen_rate);

    X2D::XGUI::GUISpriteText* _ExpText = nullptr;
    X2D::XGUI::GUISpriteText* _GoldText = nullptr;
    X2D::XGUI::GUISpriteText* _ChrNameText = nullptr;
    X2D::XGUI::GUISpriteText* _ChrLvText = nullptr;
    Engine::Ref<Engine::SceneObject> _ExpBar_C;
    Engine::Ref<Engine::SceneObject> _ExpBar_R;
    Engine::Ref<Engine::SceneObject> _LvUp;
    Engine::Ref<Engine::SceneObject> _LvBarLight;
    Engine::Ref<SpriteText> _StageIndexText;
    bool _Ended = false;
};
