/*
 * Keeps a scene's GUI objects in a map that owns them by key, plus a list of those that can be
 * pressed. Every add checks the key, builds and places the object, then registers it and hands
 * back a raw pointer. A press picks one object from the hit list and holds it as the selection
 * until a release, drag or cancel clears it. The message box is built from the same keyed parts,
 * with names derived from the box key, and its delayed steps use a serial number and a closing
 * flag to tell whether they still apply.
 */
#include "framework/gui/GUIController.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/anim/ModelTemplate.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "framework/CameraManager.h"
#include "framework/GameVar.h"
#include "framework/XDepth.h"
#include "framework/XLayer.h"
#include "framework/gui/DScreen.h"
#include "framework/gui/GUIStyles.h"
#include "framework/gui/InputHelper.h"

namespace X2D::XGUI {

namespace {
// AddSprite puts "gui/" in front of these names.
constexpr const char* MASK_MODEL = "black_mask";
constexpr const char* BOX_MODEL = "msg_box";
constexpr float SHOW_DELAY = 0.2f;
// Gives the "hide" and "close" clips time to play before the mask and panel are removed.
constexpr float CLOSE_DELAY = 0.5f;

[[noreturn]] void NotFound(std::string_view key) {
    throw std::out_of_range("GUIController: key not found [" + std::string(key) + "]");
}

void PutOnGuiLayer(Engine::SceneObject& model) {
    std::vector<Engine::MeshRenderer*> renderers;
    model.GetComponentsInChildren(renderers);
    for (auto* r : renderers) r->Object().SetLayer(Core::XLayer::GUI);
}
}  // namespace

void GUIController::InstallSceneSeams() {
    // The factory must use make_shared: the message box calls weak_from_this, which yields an
    // empty pointer on an object no shared_ptr owns, and its delayed steps would then quit.
    Core::GameVar::_NewGUIController = [] { return std::make_shared<GUIController>(); };
    Core::GameVar::_DisposeGUIController = [](GUIController& gui) { gui.Dispose(); };
}

GUIController::GUIController() : _XGUIObjComparer(std::make_unique<XGUIObjComparer>()) {}

Engine::Vector3 GUIController::ScreenToGUI(Engine::Vector3 screen) {
    auto* cams = Core::GameVar::Camera.get();
    if (cams && cams->GUICam) return cams->GUICam->ScreenToWorldPoint({screen.x, screen.y, 0});
    // With no GUI camera the pixels come back unchanged, so callers must not assume the result is
    // in GUI units.
    return screen;
}

// Called before a model is instantiated or a text is built, so a duplicate key throws without
// leaving a stray object behind.
void GUIController::_CheckKey(const std::string& key) const {
    if (_DB.count(key)) throw Core::GameException("GUIController.Add already key = [" + key + "]!");
}

void GUIController::_Register(std::shared_ptr<XGUIObj> obj, bool is_hit) {
    // Registration order matters here: it decides which object wins a press when the comparer
    // ranks two as equal.
    if (is_hit) _HitObjs.push_back(obj);
    // The key is copied out first because obj itself is moved in the same call.
    std::string key = obj->Key;
    _DB.emplace(std::move(key), std::move(obj));
}

// The shared tail of the sprite overloads, which have already checked the key. The returned
// pointer is not owning: it is good while the registry, or another shared_ptr, holds the sprite.
GUISprite* GUIController::_RegisterSprite(const std::string& key, Engine::SceneObject* model, Engine::Vector2 pos,
                                          int depth, bool is_hit, Engine::Rect hitAreaOffset) {
    model->SetName(key);
    model->transform().SetPosition({pos.x, pos.y, Core::XDepth::GetGuiZPos(depth)});
    PutOnGuiLayer(*model);
    auto sprite = std::make_shared<GUISprite>(key, model, hitAreaOffset);
    auto* raw = sprite.get();
    _Register(std::move(sprite), is_hit);
    return raw;
}

GUISprite* GUIController::AddSprite(const std::string& key, std::string_view modelPath, Engine::Vector2 pos,
                                    int depth, bool is_hit) {
    _CheckKey(key);
    const std::string path = "gui/" + std::string(modelPath);
    auto* model = Engine::ModelTemplate::Instantiate(path);
    if (!model) throw Core::GameException("GUIController.AddSprite no model [" + path + "]");
    return _RegisterSprite(key, model, pos, depth, is_hit, {});
}

GUISprite* GUIController::AddSprite(const std::string& key, std::string_view modelPath, Engine::Vector2 pos,
                                    int depth, Engine::Rect hitAreaOffset) {
    _CheckKey(key);
    const std::string path = "gui/" + std::string(modelPath);
    auto* model = Engine::ModelTemplate::Instantiate(path);
    if (!model) throw Core::GameException("GUIController.AddSprite no model [" + path + "]");
    return _RegisterSprite(key, model, pos, depth, true, hitAreaOffset);
}

GUISprite* GUIController::AddSprite(const std::string& key, Engine::SceneObject* model, Engine::Vector2 pos,
                                    int depth, bool is_hit) {
    _CheckKey(key);
    return _RegisterSprite(key, model, pos, depth, is_hit, {});
}

GUISprite* GUIController::AddSprite(const std::string& key, Engine::SceneObject* model, int depth) {
    return AddSprite(key, model, depth, false);
}

GUISprite* GUIController::AddSprite(const std::string& key, Engine::SceneObject* model, int depth, bool is_hit) {
    // Keeps the object's current x and y; its z is replaced by the one derived from depth.
    const Engine::Vector3 p = model->transform().Position();
    return AddSprite(key, model, Engine::Vector2{p.x, p.y}, depth, is_hit);
}

GUISpriteText* GUIController::AddText(const std::string& key, std::string_view str, int align, Engine::Vector2 pos,
                                      int depth, float scale, Engine::Color color, bool is_hit, std::string_view font) {
    _CheckKey(key);
    auto text = std::make_shared<GUISpriteText>(key, str, align, scale, color, font);
    text->transform()->SetPosition({pos.x, pos.y, Core::XDepth::GetGuiZPos(depth)});
    text->SetText(str);
    auto* raw = text.get();
    _Register(std::move(text), is_hit);
    return raw;
}

GUISpriteText* GUIController::AddText(const std::string& key, int limit, int align, Engine::Vector2 pos, int depth,
                                      float scale, Engine::Color color, bool is_hit, std::string_view font) {
    _CheckKey(key);
    auto text = std::make_shared<GUISpriteText>(key, limit, align, scale, color, font);
    text->transform()->SetPosition({pos.x, pos.y, Core::XDepth::GetGuiZPos(depth)});
    auto* raw = text.get();
    _Register(std::move(text), is_hit);
    return raw;
}

TextField* GUIController::AddGUIText(const std::string& key, std::string_view str, Engine::Rect rect,
                                     const Engine::LabelStyle& style, Engine::Color color, int decoration,
                                     Engine::Color decoration_color, bool is_hit) {
    _CheckKey(key);
    auto field = std::make_shared<TextField>(key, str, style, color, rect, decoration, decoration_color);
    auto* raw = field.get();
    // A label has no depth and a rectangle in pixels: it never joins the hit test.
    (void)is_hit;
    _Register(std::move(field), false);
    return raw;
}

void GUIController::Remove(std::string_view key) {
    auto it = _DB.find(key);
    if (it == _DB.end()) NotFound(key);
    // This copy keeps the object alive once both containers have let go of it, so Dispose runs on
    // a live object that can no longer be found by key or hit by a new press.
    auto obj = it->second;
    _HitObjs.erase(std::remove(_HitObjs.begin(), _HitObjs.end(), obj), _HitObjs.end());
    _DB.erase(it);
    obj->Dispose();
}

void GUIController::_RemoveIfPresent(const std::string& key) {
    if (ContainsKey(key)) Remove(key);
}

XGUIObj* GUIController::Get(std::string_view key) const {
    auto it = _DB.find(key);
    if (it == _DB.end()) NotFound(key);
    return it->second.get();
}

bool GUIController::ContainsKey(std::string_view key) const { return _DB.find(key) != _DB.end(); }

std::shared_ptr<XGUIObj> GUIController::Find(std::string_view key) const {
    auto it = _DB.find(key);
    return it == _DB.end() ? nullptr : it->second;
}

void GUIController::Refresh() {
    for (auto& [key, obj] : _DB) obj->Refresh();
}

bool GUIController::MouseDown() {
    if (!Core::XInput::InputHelper::GetMouseDown()) return false;
    return MouseDown(Core::XInput::InputHelper::GetMousePosition());
}

bool GUIController::MouseDown(Engine::Vector3 mousePos) {
    const Engine::Vector3 w = ScreenToGUI(mousePos);
    const Engine::Vector2 p{w.x, w.y};
    // The first of the hit objects that none before it outranks: the front of a stable sort.
    const std::shared_ptr<XGUIObj>* best = nullptr;
    // The strict comparison keeps the earlier object on a tie. If A, B and C are all hit, and B
    // and C rank equal but ahead of A, then B replaces A and C does not replace B.
    for (auto& obj : _HitObjs)
        if (obj->IsEnabled && obj->IsVisible && obj->Rect.Contains(p))
            if (!best || _XGUIObjComparer->Compare(*obj, **best) < 0) best = &obj;
    if (!best) return false;
    _Selected = *best;
    _Selected->MouseDown();
    return true;
}

std::optional<std::string> GUIController::MouseUp(Engine::Vector3 pos) {
    if (!_Selected) return std::nullopt;
    // The selection is emptied before the object's MouseUp runs, so one press can give at most one
    // tap, even if that call leads back here.
    auto selected = std::move(_Selected);
    _Selected.reset();
    // An object disabled or hidden during the press gets neither its MouseUp nor a tap.
    if (!selected->IsEnabled || !selected->IsVisible) return std::nullopt;
    const Engine::Vector3 w = ScreenToGUI(pos);
    selected->MouseUp();
    // IsEnabled is read again because MouseUp may have changed it. A release outside the rectangle
    // still lets the object go but reports no key.
    if (selected->IsEnabled && selected->Rect.Contains({w.x, w.y})) return selected->Key;
    return std::nullopt;
}

// Ends the press without a tap: the object gets its MouseUp if enabled, and with the selection
// gone the later release returns no key.
void GUIController::DragStart() {
    if (!_Selected) return;
    if (_Selected->IsEnabled) _Selected->MouseUp();
    _Selected.reset();
}

void GUIController::CancelTouch() { DragStart(); }

void GUIController::Dispose() {
    // Delayed message box steps test this flag, since a shared_ptr held elsewhere can keep the
    // controller alive after disposal.
    _Disposed = true;
    _Selected.reset();
    // Both containers are moved into locals, so a removal triggered by an object's Dispose cannot
    // disturb the loops. Hit objects also sit in the map, so each is erased there first and is not
    // disposed again in the second loop.
    auto hits = std::move(_HitObjs);
    _HitObjs.clear();
    for (auto& obj : hits) {
        _DB.erase(obj->Key);
        obj->Dispose();
    }
    auto rest = std::move(_DB);
    _DB.clear();
    for (auto& [key, obj] : rest) obj->Dispose();
    _XGUIObjComparer.reset();
}

// ---- message box

void GUIController::MsgBox(const std::string& key, std::string_view msg, int button, float /*scale*/) {
    MsgBox(key, msg, button, Engine::Color::White(), 1, false);
}

void GUIController::MsgBox(const std::string& key, std::string_view msg, int button, Engine::Color color, float scale,
                           bool is_guitext) {
    // Both parts are checked before anything changes, so a refused box leaves the open one intact.
    _CheckKey(key + "_mbox_back");
    _CheckKey(key + "_mbox_scroll");
    _MsgBoxKey = key;
    _MsgBoxButton = button;
    _IsMsgboxShow = true;
    _MsgBoxClosing = false;
    // From here on, a show step still waiting for an earlier box sees a different number and
    // stops, so it cannot use the fit computed below for this box.
    const int serial = ++_MsgBoxSerial;

    // The panel is sized for its message before it opens: lines wrap at its width and it grows,
    // within the screen, to hold them.
    const Engine::Vector3 low = ScreenToGUI({0, 0, 0});
    // Two opposite screen corners give the visible size in GUI units; fabs makes it positive
    // whichever way the axes run.
    const Engine::Vector3 high = ScreenToGUI(
        {static_cast<float>(Engine::Screen::Width()), static_cast<float>(Engine::Screen::Height()), 0});
    _MsgBoxFit = MsgBoxLayout::Fit(msg, scale, {std::fabs(high.x - low.x), std::fabs(high.y - low.y)});

    // The mask joins the hit test and the panel does not, so a press over the panel can still land
    // on the mask. Depths 90, 100 and 101 are used for mask, panel and texts.
    AddSprite(key + "_mbox_back", MASK_MODEL, {0, 0}, 90, true)->PlayAnim("show");
    auto* box = AddSprite(key + "_mbox_scroll", BOX_MODEL, {0, 0}, 100, false);
    // The model's own mesh is kept when the fitted size equals the standard one; otherwise a quad
    // of the fitted size replaces it.
    if (_MsgBoxFit.box.x != MsgBoxLayout::BOX_W || _MsgBoxFit.box.y != MsgBoxLayout::BOX_H)
        if (auto* panel = box->GameObject ? box->GameObject->GetComponentInChildren<Engine::MeshRenderer>() : nullptr)
            panel->SetMesh(std::make_shared<Engine::Mesh>(Engine::Mesh::Quad(_MsgBoxFit.box)));
    box->PlayAnim("open");

    auto* mono = Core::GameVar::Mono.Get();
    // Without an object to run routines, the texts are added at once instead of after the delay.
    if (mono) {
        mono->StartRoutine(_ShowMsgBoxRoutine(weak_from_this(), serial, key, std::string(msg), button, color, scale,
                                              is_guitext));
    } else {
        _ShowMsgBoxContent(key, std::string(msg), button, color, scale, is_guitext);
    }
}

// Strings are taken by value because the routine outlives the call that starts it; references
// would dangle after the wait. The weak pointer lets the controller go away in the meantime.
Engine::Routine GUIController::_ShowMsgBoxRoutine(std::weak_ptr<GUIController> self, int serial, std::string key,
                                                  std::string msg, int button, Engine::Color color, float scale,
                                                  bool is_guitext) {
    co_await Engine::Wait(SHOW_DELAY);
    auto gui = self.lock();
    // A box closed (or replaced) before its texts appeared gets none.
    if (!gui || gui->_Disposed || gui->_MsgBoxSerial != serial || gui->_MsgBoxClosing) co_return;
    gui->_ShowMsgBoxContent(key, msg, button, color, scale, is_guitext);
}

void GUIController::_ShowMsgBoxContent(const std::string& key, const std::string& msg, int button,
                                       Engine::Color color, float /*scale, fitted as the box opened*/, bool is_guitext) {
    const std::string msgKey = key + "_mbox_msg";
    if (is_guitext) {
        const float s = DScreen::ScreenScale;
        // Label rectangles are in pixels. On a 1600 x 960 screen all scales are 2, so x = 800 -
        // 400 = 400, y = 480 - 200 = 280, and the size is 800 x 400, centred.
        const Engine::Rect rect{static_cast<float>(Engine::Screen::Width() / 2) - 200 * s,
                                static_cast<float>(Engine::Screen::Height() / 2) - 100 * s, 400 * DScreen::ScreenScaleX,
                                200 * DScreen::ScreenScaleY};
        AddGUIText(msgKey, msg, rect, GUIStyles::DefaultFont, color, TextField::Boader, Engine::Color::Black(), false);
    } else {
        const MsgBoxLayout& fit = _MsgBoxFit;
        AddText(msgKey, fit.text, SpriteText::ALIGN_CENTER, {0, fit.textY}, 101, fit.scale, color, false,
                SpriteText::Font::Font1);
    }
    // The buttons are bit flags: 2 shows OK, 4 shows Cancel, 6 shows both and 0 adds none.
    const bool ok = (button & OK) != 0, cancel = (button & Cancel) != 0;
    const auto left = SpriteText::ALIGN_LEFT;
    // A label message is not placed by the fitted layout, so its buttons use a fixed height.
    const float y = is_guitext ? -0.07f : _MsgBoxFit.buttonY;
    if (ok && cancel) {
        AddText(key + "_ok", "OK", left, {0.15f, y}, 101, 1, {0.3f, 1, 0.3f, 1}, true, SpriteText::Font::Font1);
        AddText(key + "_cancel", "Cancel", left, {-0.02f, y}, 101, 1, {0, 1, 1, 1}, true, SpriteText::Font::Font1);
    } else if (ok) {
        AddText(key + "_ok", "OK", left, {0.1f, y}, 101, 1, {0.3f, 0.3f, 1, 1}, true, SpriteText::Font::Font1);
    } else if (cancel) {
        AddText(key + "_cancel", "Cancel", left, {0.1f, y}, 101, 1, {0.3f, 0.3f, 1, 1}, true, SpriteText::Font::Font1);
    }
}

void GUIController::HideMsgBox(bool is_quick) {
    // The keys of the box being closed, whatever box is current when the close sequence ends.
    const std::string key = _MsgBoxKey;
    const int serial = _MsgBoxSerial;
    // Stops a show step that is still waiting, which would otherwise add texts to a box that is
    // going away.
    _MsgBoxClosing = true;
    if (!is_quick) {
        // Get throws on an unknown key, so hiding when no box is open, or hiding twice, needs this
        // check.
        if (ContainsKey(key + "_mbox_back"))
            if (auto* back = Get<GUISprite>(key + "_mbox_back")) back->PlayAnim("hide");
        if (ContainsKey(key + "_mbox_scroll"))
            if (auto* box = Get<GUISprite>(key + "_mbox_scroll")) box->PlayAnim("close");
    }
    // Closed before its texts appeared: nothing of them to remove.
    _RemoveIfPresent(key + "_mbox_msg");
    // Only the buttons this box was opened with are looked up. They go at once, so they cannot be
    // pressed while the closing clips play.
    const bool ok = (_MsgBoxButton & OK) != 0, cancel = (_MsgBoxButton & Cancel) != 0;
    if (ok) _RemoveIfPresent(key + "_ok");
    if (cancel) _RemoveIfPresent(key + "_cancel");

    auto* mono = Core::GameVar::Mono.Get();
    if (is_quick || !mono) {
        _CloseMsgBox(key, serial);
    } else {
        // The mask and panel stay registered until the delay ends, so opening a box with the same
        // key before then throws on the duplicate; a different key is accepted.
        mono->StartRoutine(_CloseMsgBoxRoutine(weak_from_this(), key, serial));
    }
}

Engine::Routine GUIController::_CloseMsgBoxRoutine(std::weak_ptr<GUIController> self, std::string key, int serial) {
    co_await Engine::Wait(CLOSE_DELAY);
    auto gui = self.lock();
    if (!gui || gui->_Disposed) co_return;
    gui->_CloseMsgBox(key, serial);
}

// If box 3 is closing and box 4 opens under another key, this removes the parts of box 3 by their
// key, while the serials 3 and 4 differ and the box still counts as shown.
void GUIController::_CloseMsgBox(const std::string& key, int serial) {
    _RemoveIfPresent(key + "_mbox_back");
    _RemoveIfPresent(key + "_mbox_scroll");
    // A box opened since keeps the flag.
    if (_MsgBoxSerial == serial) _IsMsgboxShow = false;
}

}  // namespace X2D::XGUI
