/*
 * Builds and updates one status box of the stage HUD. The constructor registers the box's sprites
 * and texts in the scene's GUI registry under keys ending in the box number, then leaves them
 * hidden. Refresh copies a fighter's HP, MP, level and name into them and brings the box into
 * view, while Visible switches it without touching the contents. The members are weak references,
 * so each use looks the object up again and skips it when it has gone.
 */
#include "stage/fighters/GUIStatus.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/anim/Animation.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "gamedata/DataManager.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"
#include "gamedata/records/PlayerData.h"

namespace Chraracter {

using Engine::Color;
using Engine::Vector2;
using X2D::XGUI::GUISprite;
using X2D::XGUI::GUISpriteText;

int GUIStatus::_Count = 0;

namespace {

// Throws when the scene has no registry, so a box can only be constructed after GUICon is set.
X2D::XGUI::GUIController& Con() {
    auto* con = Core::GameVar::GUICon.get();
    if (!con) throw Core::GameException("GUIStatus: no GUI registry in this scene");
    return *con;
}

// floor(mp) as a whole number, saturated to the int range (NaN gives 0).
long long FloorWhole(float v) {
    // NaN and values beyond int are settled first, because converting them to an integer would be
    // undefined. 12.9 gives 12, and -0.5 gives -1.
    if (std::isnan(v)) return 0;
    const double f = std::floor(static_cast<double>(v));
    if (f >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (f <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<long long>(f);
}

// Sprites and texts reach their scene object in different ways, hence the two casts. A null obj
// fails both casts and nothing happens.
void SetActive(X2D::XGUI::XGUIObj* obj, bool active) {
    if (auto* s = dynamic_cast<GUISprite*>(obj)) {
        if (auto* go = s->GameObject.Get()) go->SetActive(active);
    } else if (auto* t = dynamic_cast<GUISpriteText*>(obj)) {
        if (auto* go = t->gameObject()) go->SetActive(active);
    }
}

void SetMaterialColor(GUISprite* sprite, Color c) {
    auto* go = sprite ? sprite->GameObject.Get() : nullptr;
    if (!go) return;
    std::vector<Engine::MeshRenderer*> renderers;
    go->GetComponentsInChildren(renderers);
    for (auto* r : renderers) r->GetMaterial().SetColor(c);
}

void SetMainTexture(GUISprite* sprite, const std::string& path) {
    auto* go = sprite ? sprite->GameObject.Get() : nullptr;
    if (!go) return;
    auto tex = Engine::Texture::Load(path);
    std::vector<Engine::MeshRenderer*> renderers;
    go->GetComponentsInChildren(renderers);
    for (auto* r : renderers) r->GetMaterial().SetMainTexture(tex);
}

template <class Int>
void AppendInt(std::string& out, Int value) {
    // 24 characters hold any 64-bit number with its sign, which takes at most 20, so the
    // conversion cannot run out of room and ec goes unread.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, end);
}

void SetScaleX(GUISprite* sprite, float x) {
    if (auto* go = sprite ? sprite->GameObject.Get() : nullptr) go->transform().SetLocalScale({x, 1, 1});
}

}  // namespace

// The box number is the count before this box, and the count rises only at the end, so a
// constructor that throws uses up no number.
GUIStatus::GUIStatus(Vector2 pos) : _ID(_Count) {
    auto& con = Con();
    const std::string n = std::to_string(_ID);
    const Color white{1, 1, 1, 1};
    auto sprite = [&](const std::string& key, const char* model, Vector2 off, int depth) {
        // The object is added first and then looked up by the same key, since the lookup is what
        // yields an owner to take a weak reference from.
        con.AddSprite(key + n, model, pos + off, depth, false);
        return std::weak_ptr<X2D::XGUI::XGUIObj>(con.Find(key + n));
    };
    auto text = [&](const std::string& key, int limit, int align, Vector2 off) {
        con.AddText(key + n, limit, align, pos + off, 12, 0.5f, white, false, "font1");
        return std::weak_ptr<X2D::XGUI::XGUIObj>(con.Find(key + n));
    };
    _ChrIcon = sprite("chr_icon", "chr_icon", {0, 0}, 10);
    _StatusIcon = sprite("status_icon", "ded_icon", {0.005f, 0.005f}, 11);
    _HPBarBack = sprite("status_bar_back_hp", "status_bar_back", {-0.055f, -0.025f}, 10);
    _HPBar = sprite("status_bar_hp", "status_bar", {-0.055f, -0.025f}, 11);
    _MPBarBack = sprite("status_bar_back_mp", "status_bar_back", {-0.055f, -0.038f}, 10);
    _MPBar = sprite("status_bar_mp", "status_bar", {-0.055f, -0.038f}, 11);
    // Both bars use the status_bar model, so the MP bar gets its own texture to differ from the HP
    // bar.
    SetMainTexture(_Sprite(_MPBar), "tex/blue");
    _HPText = text("hp_text", 12, 1, {-0.07f, -0.025f});
    _MPText = text("mp_text", 9, 1, {-0.095f, -0.038f});
    _NameText = text("name_text", 16, -1, {-0.055f, -0.01f});
    SetActive(_StatusIcon.lock().get(), false);
    _Visible(false);
    ++_Count;
}

// The lock is released on return, so the raw pointer is good only while the registry keeps the
// object. Use it at once and don't store it. Null means gone or not a sprite.
GUISprite* GUIStatus::_Sprite(const std::weak_ptr<X2D::XGUI::XGUIObj>& obj) const {
    return dynamic_cast<GUISprite*>(obj.lock().get());
}

GUISpriteText* GUIStatus::_Text(const std::weak_ptr<X2D::XGUI::XGUIObj>& obj) const {
    return dynamic_cast<GUISpriteText*>(obj.lock().get());
}

void GUIStatus::Refresh(Chr& chr) {
    if (!chr.Status) return;
    const ChrStatus& s = *chr.Status;
    // A maximum of 0 gives an empty bar instead of a division by zero. HP 50 of 200 scales the HP
    // bar to 0.25 along x; the share is not clamped.
    const float mp_share = s.MPMax != 0 ? s.MP / static_cast<float>(s.MPMax) : 0.0f;
    const float hp_share = s.HPMax != 0 ? static_cast<float>(s.HP) / static_cast<float>(s.HPMax) : 0.0f;
    SetScaleX(_Sprite(_MPBar), mp_share);
    SetScaleX(_Sprite(_HPBar), hp_share);
    // Refreshed on every hit: the icon is loaded again only when the fighter shown changes, and
    // the texts are rebuilt in their own buffers.
    if (!_IconShown || _IconKey != s.Key) {
        _IconKey = s.Key;
        _IconShown = true;
        SetMainTexture(_Sprite(_ChrIcon), "tex/chr/ico/" + s.Key);
    }
    _HPString.clear();
    AppendInt(_HPString, s.HP);
    _HPString += '/';
    AppendInt(_HPString, s.HPMax);
    _MPString.clear();
    AppendInt(_MPString, FloorWhole(s.MP));
    _MPString += '/';
    AppendInt(_MPString, s.MPMax);
    int level = s.EnemyDummyLevel;
    // The player's level comes from the saved player data; other fighters, or a player without
    // that data, show EnemyDummyLevel.
    if (chr._IsPlayer() && Core::DataManager::PlayerData) level = Core::DataManager::PlayerData->Level.Get();
    _NameString.assign("Lv");
    AppendInt(_NameString, level);
    _NameString += ' ';
    if (s.Name) _NameString += *s.Name;
    if (auto* t = _Text(_HPText)) t->SetText(_HPString);
    if (auto* t = _Text(_MPText)) t->SetText(_MPString);
    if (auto* t = _Text(_NameText)) t->SetText(_NameString);
    const bool dead = s.HP <= 0;
    auto* mark = _Sprite(_StatusIcon);
    // The mark is switched on before its animation is started, and switched off again when a
    // refresh finds HP above 0.
    SetActive(mark, dead);
    if (dead && mark) {
        if (auto* go = mark->GameObject.Get())
            if (auto* anim = go->GetComponent<Engine::Animation>()) anim->Play();
    }
    _IsAlive = !dead;
    _Visible(true);
}

void GUIStatus::_Visible(bool visible) {
    for (const auto* obj : {&_ChrIcon, &_HPBarBack, &_HPBar, &_MPBarBack, &_MPBar, &_HPText, &_MPText, &_NameText})
        SetActive(obj->lock().get(), visible);
}

void GUIStatus::Visible(bool visible) {
    // The defeat mark is hidden whichever way the box is switched; only a Refresh of a defeated
    // fighter brings it back.
    SetActive(_StatusIcon.lock().get(), false);
    _Visible(visible);
}

// Counts down by one frame per call, so it must be called on every frame of charging. The bar
// swaps between full and half brightness each time more than MP_FLASH_TIME has been used up.
void GUIStatus::MpFlash() {
    _MPFlashTimer -= Engine::Time::DeltaTime();
    if (_MPFlashTimer < 0) {
        _MPFlashTimer = MP_FLASH_TIME;
        _MPFlashSW = !_MPFlashSW;
        SetMaterialColor(_Sprite(_MPBar), _MPFlashSW ? Color{1, 1, 1, 1} : Color{0.5f, 0.5f, 0.5f, 1});
    }
}

// Flashing may stop on the dim half, so the bar is set back to full brightness.
void GUIStatus::MpFlashEnd() { SetMaterialColor(_Sprite(_MPBar), {1, 1, 1, 1}); }

void GUIStatus::Dispose() {
    _ChrIcon.reset();
    _HPBar.reset();
    _MPBar.reset();
    _HPBarBack.reset();
    _MPBarBack.reset();
}

}  // namespace Chraracter
