#pragma once
#include <memory>

#include "engine/core/Ref.h"

namespace Engine {
class SceneObject;
}
class SpriteText;

// The player's hit-combo counter on the HUD (GameVar.ComboEff), with the stage's best combo.
class ComboEffect : public std::enable_shared_from_this<ComboEffect> {
public:
    static constexpr float COMBO_TIME = 0.5f;

    virtual ~ComboEffect();

    // The counter's scene object "combo_eff" on the HUD, with its digits and label.
    static std::shared_ptr<ComboEffect> Create();

    // One more counted hit.
    virtual void AddCombo();
    // One frame: half a second without a hit ends the combo (pause or not).
    void Update(float dt);
    // Shown and hidden with the rest of the HUD; the count and its timer go on meanwhile.
    void SetVisible(bool visible);

    int ComboCount = 0;     // hits of the running combo
    int MaxComboCount = 0;  // the best combo of the running stage
    Engine::SceneObject* GetObject() const { return _Object.Get(); }
    Engine::SceneObject* GetHitText() const { return _HitText.Get(); }
    SpriteText* GetText() const;

protected:
    float _ComboTimer = 0;
    Engine::Ref<Engine::SceneObject> _Object;
    Engine::Ref<Engine::SceneObject> _TextParent;
    Engine::Ref<Engine::SceneObject> _TextObject;
    Engine::Ref<Engine::SceneObject> _HitText;
};
