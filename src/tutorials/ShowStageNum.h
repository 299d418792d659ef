#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/gui/BehaviourBase.h"

class SpriteText;
namespace X2D::XGUI {
class GUISprite;
}

// The banner that announces the stage number as a stage begins: the word slides in from the left,
// the number from the right, both flash and slide out the other way; then it removes itself.
class ShowStageNum : public BehaviourBase {
public:
    static constexpr const char* TXT_KEY = "stage_txt";
    static constexpr int CELLS = 9;

    void Init(Args /*args*/) override {}
    void Start() override;
    void OnDestroy() override;

    // The number centred within the nine cells by leading blanks ("/", the font's first glyph).
    static std::string PaddedNumber(int stageIndex);

    SpriteText* NumberText() const { return _StageIndexText.Get(); }

private:
    Engine::Routine _Banner();

    Engine::Ref<SpriteText> _StageIndexText;
    X2D::XGUI::GUISprite* _StageTxt = nullptr;
};
