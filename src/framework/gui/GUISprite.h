#pragma once
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/gui/XGUIObj.h"

namespace X2D::XGUI {

// A model of the GUI registry.
class GUISprite : public XGUIObj {
public:
    GUISprite(std::string key, Engine::SceneObject* model, Engine::Rect hitAreaOffset = {});

    Engine::Ref<Engine::SceneObject> GameObject;

    void Refresh() override;
    void MouseDown() override;
    void MouseUp() override;
    void SetEnabled(bool is_enabled) override;
    void SetVisible(bool flag) override;
    float GetDepth() const override;
    void Dispose() override;

    // Plays a clip of the model's animation, when it has one of that name.
    void PlayAnim(std::string_view clip);

private:
    Engine::Rect _HitAreaOffset;
};

}  // namespace X2D::XGUI
