#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/labels/LabelStyle.h"
#include "framework/GameException.h"
#include "framework/gui/GUISprite.h"
#include "framework/gui/GUISpriteText.h"
#include "framework/gui/MsgBoxLayout.h"
#include "framework/gui/TextField.h"
#include "framework/gui/XGUIObjComparer.h"

namespace Engine {
class SceneObject;
}

namespace X2D::XGUI {

// The scene's GUI registry (GameVar.GUICon): keyed sprites, texts and labels, the hit test and
// the message box. Made with std::make_shared: the box's timed steps hold it weakly.
class GUIController : public std::enable_shared_from_this<GUIController> {
public:
    enum MsgBoxButton { None = 0, OK = 2, Cancel = 4 };

    GUIController();
    GUIController(const GUIController&) = delete;
    GUIController& operator=(const GUIController&) = delete;

    // Sprites: the model "gui/" + modelPath, or an existing object.
    GUISprite* AddSprite(const std::string& key, std::string_view modelPath, Engine::Vector2 pos, int depth, bool is_hit);
    GUISprite* AddSprite(const std::string& key, std::string_view modelPath, Engine::Vector2 pos, int depth,
                         Engine::Rect hitAreaOffset);
    GUISprite* AddSprite(const std::string& key, Engine::SceneObject* model, Engine::Vector2 pos, int depth, bool is_hit);
    GUISprite* AddSprite(const std::string& key, Engine::SceneObject* model, int depth);
    GUISprite* AddSprite(const std::string& key, Engine::SceneObject* model, int depth, bool is_hit);

    GUISpriteText* AddText(const std::string& key, std::string_view str, int align, Engine::Vector2 pos, int depth,
                           float scale, Engine::Color color, bool is_hit, std::string_view font);
    GUISpriteText* AddText(const std::string& key, int limit, int align, Engine::Vector2 pos, int depth, float scale,
                           Engine::Color color, bool is_hit, std::string_view font);

    TextField* AddGUIText(const std::string& key, std::string_view str, Engine::Rect rect,
                          const Engine::LabelStyle& style, Engine::Color color, int decoration,
                          Engine::Color decoration_color, bool is_hit);

    // Remove, Get and Get<T> throw for a key that is not registered.
    void Remove(std::string_view key);
    XGUIObj* Get(std::string_view key) const;
    template <class T>
    T* Get(std::string_view key) const {
        return dynamic_cast<T*>(Get(key));
    }
    bool ContainsKey(std::string_view key) const;
    // The registered object, or null (holders that may outlive it keep it weakly).
    std::shared_ptr<XGUIObj> Find(std::string_view key) const;

    void Refresh();
    // Press at the first touch; false when nothing is hit (or no finger is down).
    bool MouseDown();
    bool MouseDown(Engine::Vector3 mousePos);
    // The tapped key, or none.
    std::optional<std::string> MouseUp(Engine::Vector3 pos);
    void DragStart();
    // A cancelled touch: the pressed object lets go and no later release can tap it.
    void CancelTouch();
    void Dispose();

    // ---- message box
    void MsgBox(const std::string& key, std::string_view msg, int button, Engine::Color color, float scale,
                bool is_guitext);
    void MsgBox(const std::string& key, std::string_view msg, int button, float scale);
    void HideMsgBox(bool is_quick);
    bool IsMsgboxShow() const { return _IsMsgboxShow; }

    // Screen pixels (origin lower left) to the GUI frame, through the scene's GUI camera.
    static Engine::Vector3 ScreenToGUI(Engine::Vector3 screen);

    XGUIObj* Selected() const { return _Selected.get(); }
    const std::vector<std::shared_ptr<XGUIObj>>& HitObjs() const { return _HitObjs; }

    // Puts the registry back into the scene state's make and tear-down seams (their defaults;
    // for fixtures that replaced them).
    static void InstallSceneSeams();

private:
    void _CheckKey(const std::string& key) const;
    GUISprite* _RegisterSprite(const std::string& key, Engine::SceneObject* model, Engine::Vector2 pos, int depth,
                               bool is_hit, Engine::Rect hitAreaOffset);
    void _Register(std::shared_ptr<XGUIObj> obj, bool is_hit);
    void _RemoveIfPresent(const std::string& key);
    void _ShowMsgBoxContent(const std::string& key, const std::string& msg, int button, Engine::Color color,
                            float scale, bool is_guitext);
    void _CloseMsgBox(const std::string& key, int serial);
    static Engine::Routine _ShowMsgBoxRoutine(std::weak_ptr<GUIController> self, int serial, std::string key,
                                              std::string msg, int button, Engine::Color color, float scale,
                                              bool is_guitext);
    static Engine::Routine _CloseMsgBoxRoutine(std::weak_ptr<GUIController> self, std::string key, int serial);

    std::vector<std::shared_ptr<XGUIObj>> _HitObjs;
    std::shared_ptr<XGUIObj> _Selected;
    std::map<std::string, std::shared_ptr<XGUIObj>, std::less<>> _DB;
    std::unique_ptr<XGUIObjComparer> _XGUIObjComparer;
    bool _Disposed = false;

    std::string _MsgBoxKey;
    int _MsgBoxButton = None;
    bool _IsMsgboxShow = false;
    // Every box opened gets a new number, so steps started for an older box know they are stale.
    int _MsgBoxSerial = 0;
    bool _MsgBoxClosing = false;
    MsgBoxLayout _MsgBoxFit;  // the open box's size and its wrapped message
};

}  // namespace X2D::XGUI
