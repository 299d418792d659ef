#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace X2D::XGUI {
class XGUIObj;
class GUISprite;
class GUISpriteText;
}  // namespace X2D::XGUI

namespace Chraracter {

class Chr;

// One status box of the stage HUD: icon, HP and MP bars with their texts, name and level, and a
// defeat mark. Its nine objects live in the scene's GUI registry under keys ending in the box id.
class GUIStatus {
public:
    static constexpr float MP_FLASH_TIME = 0.1f;

    // Boxes made so far in the run; never reset, so keys stay unique across stages.
    static int _Count;

    explicit GUIStatus(Engine::Vector2 pos);

    void Refresh(Chr& chr);
    void Visible(bool visible);
    void MpFlash();
    void MpFlashEnd();
    void Dispose();

    bool IsAlive() const { return _IsAlive; }
    int ID() const { return _ID; }

    void _Visible(bool visible);

    // What the texts show (the bitmap texts keep no string).
    const std::string& HPString() const { return _HPString; }
    const std::string& MPString() const { return _MPString; }
    const std::string& NameString() const { return _NameString; }

private:
    X2D::XGUI::GUISprite* _Sprite(const std::weak_ptr<X2D::XGUI::XGUIObj>& obj) const;
    X2D::XGUI::GUISpriteText* _Text(const std::weak_ptr<X2D::XGUI::XGUIObj>& obj) const;

    int _ID = 0;
    // Held weakly: the registry owns them and may be torn down first.
    std::weak_ptr<X2D::XGUI::XGUIObj> _HPBarBack, _HPBar, _MPBarBack, _MPBar, _ChrIcon, _StatusIcon;
    std::weak_ptr<X2D::XGUI::XGUIObj> _HPText, _MPText, _NameText;
    float _MPFlashTimer = 0;
    bool _MPFlashSW = false;
    bool _IsAlive = true;
    std::string _HPString, _MPString, _NameString;
    std::string _IconKey, _IconPath;
    bool _IconShown = false;
};

}  // namespace Chraracter
