#pragma once
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/gui/SpriteText.h"
#include "framework/gui/XGUIObj.h"

namespace X2D::XGUI {

// A bitmap-font text of the GUI registry (fonts 1 to 3: their grid).
class GUISpriteText : public XGUIObj {
public:
    // Capacity = the length of str, which is also the initial string.
    GUISpriteText(std::string key, std::string_view str, int align, float scale, Engine::Color color,
                  std::string_view font);
    // `limit` empty slots.
    GUISpriteText(std::string key, int limit, int align, float scale, Engine::Color color, std::string_view font);

    void Refresh() override;
    void MouseDown() override;
    void MouseUp() override;
    void SetEnabled(bool is_enabled) override;
    void SetVisible(bool flag) override;
    float GetDepth() const override;
    void Dispose() override;

    void SetText(std::string_view text);
    // The text object's transform and object (null once disposed).
    Engine::Transform* transform() const;
    Engine::SceneObject* gameObject() const;
    SpriteText* GetSpriteText() const { return _SpriteText.Get(); }

private:
    void _SetColor(Engine::Color c);

    Engine::Ref<SpriteText> _SpriteText;
    Engine::Color _DefaultColor;
    Engine::Color _DisableColor;
    Engine::Color _DownColor;
};

}  // namespace X2D::XGUI
