/*
 * Builds and runs the shop screen, where the player selects, buys, puts on and takes off equipment
 * and buys consumables. Scripts create it hidden through one service and open it through another;
 * Init builds the GUI and Show slides it in while the stage is disabled. Taps arrive by key in
 * _Input_HitGUI, which records the selection and leads a purchase through _Buy and _BuyConfirmed.
 * Gold, owned items and worn equipment live in DataManager and GameVar, so each change there is
 * followed by an update of the texts and icons that show it. _End slides the screen out and wakes
 * the stage, and OnDestroy takes the shop's keys out of the shared GUI.
 */
#include "stage/ShopBehaviour.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "framework/timeractions/DelegateTimerAction.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/timeractions/anim/PosAnimation.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "framework/timeractions/anim/Transition.h"
#include "framework/XDepth.h"
#include "framework/XLayer.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GUIInputController.h"
#include "framework/gui/GUILayout.h"
#include "framework/gui/GameObjectUtils.h"
#include "framework/gui/SpriteText.h"
#include "gamedata/DataManager.h"
#include "gamedata/notice/NotificationManager.h"
#include "script/host/ScriptServices.h"
#include "stage/EquipListView.h"
#include "gamedata/records/ChrStatus.h"
#include "gamedata/records/EquipItem.h"
#include "stage/fighters/Player.h"

// Hooks the shop up to the script services. The shop is found again by its object name, so
// createShop has to come before showShop in a script.
void ShopBehaviour::InstallServices() {
    Core::ScriptServices::_CreateShop = [](const std::string& key) {
        auto* obj = Engine::SceneObject::Create(SHOP_OBJECT_NAME);
        obj->AddComponent<ShopBehaviour>()->Init(key);
    };
    Core::ScriptServices::_ShowShop = [] {
        auto* obj = Engine::SceneObject::Find(SHOP_OBJECT_NAME);
        auto* shop = obj ? obj->GetComponent<ShopBehaviour>() : nullptr;
        if (!shop) throw Core::GameException("showShop: no shop (createShop first)");
        shop->Show();
    };
    Core::ScriptServices::_TakeFromStageKey = [] {
        // Taking the key also clears it: a second call gets "undefined" until something sets
        // FromStageKey again.
        return std::exchange(FromStageKey, std::nullopt).value_or("undefined");
    };
}

namespace {

using Chraracter::Item::EquipItem;
using Core::GameVar;
using Core::DataManager;
using X2D::XGUI::GUISprite;
using X2D::XGUI::GUISpriteText;

const Engine::Color WHITE{1, 1, 1, 1};
constexpr int BUTTON_LABEL_SLOTS = 7;  // "Unequip" fills it
const Engine::Color GRAY{0.5f, 0.5f, 0.5f, 1};
const Engine::Color GREEN{0, 1, 0, 1};
const Engine::Color RED{1, 0, 0, 1};
// The required level is written in LV_NG while it blocks the purchase and in LV_OK otherwise.
const Engine::Color LV_NG{1, 0.6f, 0, 1};
const Engine::Color LV_OK{0.6f, 1, 0, 1};

// Both arrays run in the order HP, MP, Atk, which RefreshEquipDiffStatus relies on when it pairs
// values with texts by index.
const char* const STATUS_TEXTS[] = {"equip_selected_status1", "equip_selected_status2", "equip_selected_status3"};
const char* const STATUS_ICONS[] = {"equip_hp_ico", "equip_mp_ico", "equip_atk_ico"};

// Dereferences the shared controller without a test, so it is for code that runs while the GUI
// exists. The delayed actions and OnDestroy test GUICon themselves.
X2D::XGUI::GUIController& Gui() { return *GameVar::GUICon; }

Engine::Vector3 ScreenToGUI(float x, float y) { return X2D::XGUI::GUIController::ScreenToGUI({x, y, 0}); }
// The GUI point of a screen point given as shares of the screen.
Engine::Vector2 At(float x_rate, float y_rate) { return X2D::XGUI::GUILayout::At(x_rate, y_rate); }
Engine::Vector3 Size(Engine::SceneObject* obj) { return X2D::XGUI::GUILayout::Size(obj); }

void SetText(const char* key, const std::string& text) {
    if (auto* t = Gui().Get<GUISpriteText>(key)) t->SetText(text);
}
// The colour goes on the text's material and stays there when the plain SetText writes new words,
// so text that changes meaning needs its colour given again.
void SetText(const char* key, const std::string& text, Engine::Color color) {
    if (auto* t = Gui().Get<GUISpriteText>(key)) {
        t->SetText(text);
        if (auto* st = t->GetSpriteText()) st->GetMaterial().SetColor(color);
    }
}
void SetColor(const char* key, Engine::Color color) {
    if (auto* t = Gui().Get<GUISpriteText>(key))
        if (auto* st = t->GetSpriteText()) st->GetMaterial().SetColor(color);
}
// Needs a key that is registered, as the result is used at once. For keys that may be absent, such
// as "pause_bt" or the list's icons, callers ask ContainsKey first.
void Visible(const std::string& key, bool flag) { Gui().Get(key)->SetVisible(flag); }

// With no texture the renderers keep the picture they have, so a failed load does not blank an
// icon.
void SetTexture(Engine::SceneObject* obj, const std::shared_ptr<const Engine::Texture>& tex) {
    if (!obj || !tex) return;
    std::vector<Engine::MeshRenderer*> renderers;
    obj->GetComponentsInChildren(renderers);
    for (auto* r : renderers) r->GetMaterial().SetMainTexture(tex);
}

void SetRenderersLayer(Engine::SceneObject& root, int layer) {
    std::vector<Engine::MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers);
    for (auto* r : renderers) r->Object().SetLayer(layer);
}

// Hides or shows a model without destroying it, which lets _Equip bring a try-on model back when
// the item is worn again.
void SetRenderersEnabled(Engine::SceneObject& root, bool flag) {
    std::vector<Engine::MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers);
    for (auto* r : renderers) r->SetEnabled(flag);
}

// Replaces each "{0}" and goes on searching behind the inserted text, so an argument that itself
// holds "{0}" cannot loop for ever. "Lv {0}" with "12" becomes "Lv 12", and the search resumes at
// index 5.
std::string Format(std::string text, const std::string& arg) {
    for (auto at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + arg.size()))
        text.replace(at, 3, arg);
    return text;
}

// Any non-empty value of the variable lifts the level requirement for all equipment.
bool LevelUnlocked() { return !Core::Notification::NotificationManager::GetVar("weapon_lv_unlock").empty(); }

// Only the key of each pair counts here; the flag beside it is not looked at.
bool IsOwned(const std::string& key) {
    const auto& items = DataManager::PlayerData->EquipItems;
    return std::any_of(items.begin(), items.end(), [&](const auto& e) { return e.first == key; });
}

// Compares keys with whatever is worn in the slot of the item's own type. Without a player status
// nothing counts as worn.
bool IsWorn(const EquipItem& item) {
    const auto& status = DataManager::PlayerStatus;
    if (!status) return false;
    auto worn = status->GetEquipedItem(item.Type);
    return worn && worn->Key == item.Key;
}

float RandomPitch() { return Engine::Random::Range(0.9f, 1.1f); }

}  // namespace

const Engine::Color ShopBehaviour::BtColor_Unequip{0.77f, 0.12f, 0.12f, 1};
const Engine::Color ShopBehaviour::BtColor_Equip{0.12f, 0.77f, 0.21f, 1};
const Engine::Color ShopBehaviour::BtColor_Buy{0.77f, 0.48f, 0.12f, 1};
std::optional<std::string> ShopBehaviour::FromStageKey;
// The two hooks can be replaced or left empty, so their callers test them before use.
std::function<void(bool)> ShopBehaviour::_SetStageEnabled;
std::function<std::optional<std::string>()> ShopBehaviour::_CurrentSpecial5;

// Puts the statics back to their defaults: no stage key, and hooks that work on the live scene and
// player status.
void ShopBehaviour::_ResetStatics() {
    FromStageKey.reset();
    // The stage's frame component is the one component of its scene object "Game".
    _SetStageEnabled = [](bool flag) {
        // The object is looked up at each call, so without a "Game" object the hook simply does
        // nothing.
        if (auto* game = Engine::SceneObject::Find("Game"))
            for (auto* c : game->GetComponents<Engine::Component>()) c->SetEnabled(flag);
    };
    _CurrentSpecial5 = []() -> std::optional<std::string> {
        const auto& status = DataManager::PlayerStatus;
        if (!status) return std::nullopt;
        return status->Skill.Special5;
    };
}

namespace {
// Installs the default hooks before main runs. It has to stay below the definitions of the
// statics, because objects in one source file are initialised in the order they are defined.
struct StaticsInit {
    StaticsInit() { ShopBehaviour::_ResetStatics(); }
} staticsInit;
}  // namespace

// Prepares the whole shop but leaves it disabled and shifted aside until Show. The GUI controller
// and the player data must exist by now.
void ShopBehaviour::Init(const std::string& shopKey) {
    // Keeps Update from running, so the shop takes no touches before Show enables it.
    SetEnabled(false);
    _EquipListView = std::make_unique<Core::EquipListView>("shop", shopKey, true, "shop_black_list");

    // Moves the gold collected so far into the player's purse. With 500 in the purse and 120
    // collected it becomes 620, and the zero below keeps a second shop from adding the 120 again.
    DataManager::PlayerData->Gold.Add(GameVar::GetGold);
    GameVar::GetGold = 0;
    // What the fighter wears is the player's: the shop offers to take it off, never to buy it.
    if (const auto& status = DataManager::PlayerStatus)
        for (const auto& worn : status->Equips)
            if (worn && !IsOwned(worn->Key)) DataManager::PlayerData->EquipItems.push_back({worn->Key, true});

    for (const auto& chr : GameVar::Chrs)
        if (chr) chr->StartAnimation("idle");

    _Input = std::make_unique<Core::GUIInputController>();
    // The handler holds a bare this, which is why OnDestroy clears the event before it lets the
    // input go.
    _Input->HitGUI += [this](const std::string& key) { _Input_HitGUI(key); };

    // The order matters: the first contents and the model need the keys and the parent made by
    // _BuildGUI, and the shift comes last so that it moves the finished screen as one piece.
    _BuildGUI();
    _ShowFirstContents();
    _ShowPlayerModel();
    _GUIParent->transform().SetLocalPosition({-1, 0, 0});
    Gui().Refresh();
}

// The shop's screen: the model's two buttons in the corners, then the rows of the table.
void ShopBehaviour::_BuildGUI() {
    const float w = static_cast<float>(Engine::Screen::Width());
    const float h = static_cast<float>(Engine::Screen::Height());
    auto* ui = Engine::ModelTemplate::Instantiate("gui/shop_ui");
    if (!ui) throw Core::GameException("gui/shop_ui: resource not found");
    // The two buttons are children of the template model. They are moved out of it at the end of
    // this method, before the rest of it is destroyed.
    auto* backBt = Lib::GameObjectUtils::FindChild(*ui, "back_bt");
    auto* buyBt = Lib::GameObjectUtils::FindChild(*ui, "buy_bt");
    if (!backBt || !buyBt) throw Core::GameException("gui/shop_ui: back_bt or buy_bt missing");
    for (auto* bt : {buyBt, backBt}) {
        // The clips need an Animation, so a button that comes without one gets it here.
        auto* anim = bt->GetComponent<Engine::Animation>();
        if (!anim) anim = bt->AddComponent<Engine::Animation>();
        anim->AddClip("gui/mot/skill_icon/over", "over");
        anim->AddClip("gui/mot/skill_icon/up", "up");
    }
    {
        const Engine::Vector3 corner = ScreenToGUI(-1, h + 1);
        const Engine::Vector3 size = Size(backBt);
        // Only x and y are set from the screen corner; the depth is read back and kept as the
        // model has it.
        const float z = backBt->transform().Position().z;
        backBt->transform().SetPosition({corner.x - size.x / 2, corner.y - size.y / 2, z});
    }
    {
        const Engine::Vector3 corner = ScreenToGUI(w - 10, 10);
        const Engine::Vector3 size = Size(buyBt);
        const float z = buyBt->transform().Position().z;
        buyBt->transform().SetPosition({corner.x + size.x / 2, corner.y + size.y / 2, z});
    }

    auto& gui = Gui();
    auto* parent = Engine::SceneObject::Create("shop_gui");
    _GUIParent = parent;
    using X2D::XGUI::GUILayout;
    using X2D::XGUI::GUILayoutItem;
    using P = X2D::XGUI::GUIPos;
    // Every row goes under "shop_gui"; the two model parts after the rest.
    const char* G = "shop_gui";
    // Read after the button has been moved to its corner, because the label's row takes its place
    // from it.
    const Engine::Vector3 buyPos = buyBt->transform().Position();
    // The keys in these rows are the names by which the rest of the class finds its texts and
    // icons and by which taps come back to _Input_HitGUI, so a key has to be changed in all those
    // places together.
    std::vector<GUILayoutItem> rows = {
        GUILayout::Sprite(G, "shop_type_blade_bt", "type_blade_bt", P::Share(1, 0.72f), 21, true),
        GUILayout::Sprite(G, "shop_type_bullet_bt", "type_bullet_bt", P::Share(1, 0.55f), 21, true),
        GUILayout::Sprite(G, "shop_back", "status_back", P::Point({0, 0}), 20, true),
        GUILayout::Part(G, "shop_back_bt", backBt, 21, true),
        GUILayout::Slot(G, "your_lv", 6, -1, P::Share(0.02f, 0.82f), 21, 1, WHITE, "font1"),
        GUILayout::Slot(G, "have_gold", 8, -1, P::Share(0.5f, 0.9f), 21, 1, WHITE, "font1"),
        GUILayout::Sprite(G, "hgold_ico", "gold", P::Share(0.47f, 0.87f), 21, false),
        GUILayout::Slot(G, "have_revival", 4, -1, P::Share(0.33f, 0.9f), 21, 1, WHITE, "font1"),
        GUILayout::Sprite(G, "hrevival_ico", "revival", P::Share(0.3f, 0.87f), 21, false),
        GUILayout::Sprite(G, "throw_ico", "skill_icon", P::Share(0.85f, 0.9f), 21, false),
        GUILayout::Slot(G, "throw_num_txt", 3, -1, P::Share(0.88f, 0.9f), 22, 1, WHITE, "font1"),
        GUILayout::Part(G, "buy_bt", buyBt, 21, true),
        GUILayout::Slot(G, "buy_bt_label", BUTTON_LABEL_SLOTS, 0, P::Point({buyPos.x, buyPos.y}), 22, 0.8f, WHITE, "font1"),
        GUILayout::Slot(G, "selected_name", 15, -1, P::Share(0.01f, 0.47f), 21, 0.75f, WHITE, "font1"),
        GUILayout::Slot(G, "need_gold", 7, -1, P::Share(0.1f, 0.33f), 21, 0.75f, WHITE, "font1"),
        GUILayout::Sprite(G, "ngold_ico", "coin", P::Share(0.045f, 0.33f), 21, false),
        GUILayout::Sprite(G, "lv_lock", "lv_lock", P::Share(0.085f, 0.41f), 40, false),
        GUILayout::Slot(G, "need_lv", 7, -1, P::Share(0.05f, 0.41f), 41, 0.6f, LV_NG, "font1"),
        GUILayout::Slot(G, STATUS_TEXTS[0], 8, -1, P::Share(0.1f, 0.24f), 21, 0.75f, WHITE, "font1"),
        GUILayout::Slot(G, STATUS_TEXTS[1], 8, -1, P::Share(0.1f, 0.16f), 21, 0.75f, WHITE, "font1"),
        GUILayout::Slot(G, STATUS_TEXTS[2], 8, -1, P::Share(0.1f, 0.08f), 21, 0.75f, WHITE, "font1"),
        GUILayout::Sprite(G, STATUS_ICONS[0], "hp_ico", P::Share(0.05f, 0.24f), 21, false),
        GUILayout::Sprite(G, STATUS_ICONS[1], "mp_ico", P::Share(0.05f, 0.16f), 21, false),
        GUILayout::Sprite(G, STATUS_ICONS[2], "atk_ico", P::Share(0.05f, 0.08f), 21, false),
        GUILayout::Sprite(G, "throw_num_ico", "skill_icon", P::Share(0.05f, 0.22f), 21, false),
    };
    // The list view places its markers and the selection back.
    for (int n = 1; n <= Core::EquipListView::MARKER_COUNT; ++n)
        rows.push_back(
            GUILayout::Sprite(G, "equip_equip_ico" + std::to_string(n), "equip_ico", P::Point({0, 0}), -1, false));
    rows.insert(rows.end(), {
        GUILayout::Sprite(G, "equip_select_back", "select_back", P::Point({0, 0}), -1, false),
        GUILayout::Sprite(G, "shop_next_bt", "wood_arrow_r", P::Share(0.92f, 0.3f), 21, true),
        GUILayout::Sprite(G, "shop_prew_bt", "wood_arrow_l", P::Share(0.26f, 0.3f), 21, true),
    });
    std::vector<Engine::SceneObject*> objs;
    GUILayout::Build(gui, rows, [&](const GUILayoutItem& row, X2D::XGUI::XGUIObj& made, Engine::SceneObject* obj) {
        // Each key is noted so that OnDestroy can remove it from the shared GUI.
        _Keys.push_back(row.Key);
        // The two model parts are left out, as they are given their parent separately below.
        if (row.What != GUILayoutItem::Kind::Part) objs.push_back(obj);
        // The cast to a reference throws if the row is not a sprite, so "shop_back" has to remain
        // a Sprite row.
        if (row.Key == "shop_back") Lib::GameObjectUtils::FitScreenGUIGrid(&dynamic_cast<GUISprite&>(made));
    });
    for (const char* key : {"shop_type_blade_bt", "shop_type_bullet_bt"})
        GUILayout::ShiftRightByHalfWidth(gui.Get<GUISprite>(key)->GameObject.Get(), Core::XDepth::GetGuiZPos(21));
    for (auto* obj : objs)
        if (obj) obj->transform().SetParent(&parent->transform());
    backBt->transform().SetParent(&parent->transform());
    buyBt->transform().SetParent(&parent->transform());
    // Comes after both buttons have their new parent; otherwise they would be destroyed along with
    // the template.
    Engine::SceneObject::Destroy(ui);

}

// Fills in the player's figures and hides whatever belongs to a selection, since nothing is
// selected yet.
void ShopBehaviour::_ShowFirstContents() {
    auto* throwIco = Gui().Get<GUISprite>("throw_ico");
    auto* throwNumIco = Gui().Get<GUISprite>("throw_num_ico");
    Visible("lv_lock", false);
    Visible("ngold_ico", false);
    for (auto* ico : {throwIco, throwNumIco}) {
        auto* obj = ico->GameObject.Get();
        // The factor is applied to the scale the icon already has, so a second call on the same
        // icons would shrink them to 0.36.
        obj->transform().SetLocalScale(obj->transform().LocalScale() * 0.6f);
    }
    throwNumIco->SetVisible(false);
    if (auto special = _CurrentSpecial5 ? _CurrentSpecial5() : std::nullopt) _SetThrowIcon(*special);

    SetText("throw_num_txt", "x" + std::to_string(GameVar::ThrowItemCount));
    SetText("your_lv", "Lv:" + std::to_string(DataManager::PlayerData->Level.Get()));
    SetText("have_gold", std::to_string(DataManager::PlayerData->Gold.Get()));
    SetText("have_revival", std::to_string(GameVar::RevivalBallTmp));
    for (const char* key : STATUS_ICONS) Visible(key, false);
    Visible("buy_bt", false);
    for (int n = 1; n <= Core::EquipListView::MARKER_COUNT; ++n) Visible("equip_equip_ico" + std::to_string(n), false);

    // Opens the first page of the list. It follows the loop above because the list view places the
    // markers that the loop has just hidden.
    _SetShopItem(0);

}

// The player's fighter stands in the shop to try things on.
void ShopBehaviour::_ShowPlayerModel() {
    // Without a status, a model path or a loaded model _PlayerModel stays empty, and the shop then
    // works without try-ons.
    if (const auto& status = DataManager::PlayerStatus; status && status->ModelPath) {
        if (auto* model = Engine::ModelTemplate::Instantiate("model/chr/" + *status->ModelPath)) {
            _PlayerModel = model;
            model->transform().SetParent(&_GUIParent->transform());
            const Engine::Vector2 at = At(0.1f, 0.5f);
            model->transform().SetPosition({at.x, at.y, Core::XDepth::GetGuiZPos(21)});
            model->transform().SetLocalScale({status->Scale, status->Scale, status->Scale});
            auto* anim = model->GetComponent<Engine::Animation>();
            if (!anim) anim = model->AddComponent<Engine::Animation>();
            const std::string mot = "mot/" + status->MotPath.value_or("");
            // a fighter without a try-on motion just keeps standing
            for (const char* clip : {"idle", "equip"})
                if (Engine::Resources::Exists(mot + "/" + clip)) anim->AddClip(mot + "/" + clip, clip);
            anim->Play("idle");
            // The try-on models added by _SelectEquip are put on this same layer, so that they are
            // drawn together with the fighter.
            SetRenderersLayer(*model, Core::XLayer::GUI);
        }
    }

}

// Opens the shop: the stage stops, the shop starts, the screen slides in, and only then do the
// controls come back.
void ShopBehaviour::Show() {
    auto& gui = Gui();
    if (gui.ContainsKey("pause_bt")) gui.Get("pause_bt")->SetVisible(false);
    // Set before anything moves and released only by the delayed action below, so that play input
    // is ignored during the slide.
    GameVar::CanOperator = false;
    if (GameVar::Player) GameVar::Player->StartAnimation("idle");
    if (_SetStageEnabled) _SetStageEnabled(false);
    SetEnabled(true);
    Sound::SoundController::BGMPlay("shop");
    using namespace Core::TimerActions;
    GameVar::Timer->Add(std::make_shared<Anim::PosAnimation>(_GUIParent.Get(), Engine::Vector3{1, 0, 0},
                                                              Anim::Transition::EaseOutCubic, 0.3f, 0.0f));
    // Captures nothing of the shop and asks for the GUI anew, because either may be gone by the
    // time it runs.
    GameVar::Timer->Add(std::make_shared<DelegateTimerAction>(
        [](const Core::FuncArgs&) {
            GameVar::CanOperator = true;
            if (GameVar::GUICon) GameVar::GUICon->Refresh();
        },
        0.4f));
}

// Closes the shop in the reverse manner. The stage stays disabled until the delayed action, so it
// does not run on behind a screen that is still sliding out.
void ShopBehaviour::_End() {
    auto& gui = Gui();
    if (gui.ContainsKey("pause_bt")) gui.Get("pause_bt")->SetVisible(true);
    Sound::SoundController::BGMStop(0, 2);
    GameVar::CanOperator = false;
    using namespace Core::TimerActions;
    GameVar::Timer->Add(std::make_shared<Anim::PosAnimation>(_GUIParent.Get(), Engine::Vector3{-1, 0, 0},
                                                              Anim::Transition::EaseInCubic, 0.3f, 0.0f));
    // A weak reference: if the shop is destroyed before the action runs, Get gives null and its
    // part is left out.
    Engine::Ref<ShopBehaviour> self(this);
    GameVar::Timer->Add(std::make_shared<DelegateTimerAction>(
        [self](const Core::FuncArgs&) {
            if (auto* shop = self.Get()) {
                // The selection is cleared only now, so that texts and try-on models do not vanish
                // while the screen is still in view.
                shop->_RemoveSelect();
                if (_SetStageEnabled) _SetStageEnabled(true);
                if (GameVar::GUICon) GameVar::GUICon->Refresh();
                shop->SetEnabled(false);
            }
            // Stands outside the test on purpose of the player's control: it comes back even when
            // the shop is already gone.
            GameVar::CanOperator = true;
        },
        0.4f));
}

void ShopBehaviour::Update() {
    // Show and _End queue their slides and delayed steps on this shared timer, and while the stage
    // is disabled it is this call that moves them forward.
    if (GameVar::Timer) GameVar::Timer->Update();
    if (_Input) _Input->Update();
}

void ShopBehaviour::OnDestroy() {
    // Its keys go with it, so that another shop can be built in the same scene.
    if (auto& gui = GameVar::GUICon) {
        // The list's entries are removed only where the GUI still holds this very object, so an
        // entry that something else has since registered under the same key survives. This must
        // run before the list view is reset below.
        if (_EquipListView)
            for (const auto& obj : _EquipListView->GUIList())
                if (gui->Find(obj->Key) == obj) gui->Remove(obj->Key);
        for (const auto& key : _Keys)
            if (gui->ContainsKey(key)) gui->Remove(key);
    }
    _Keys.clear();
    if (auto* parent = _GUIParent.Get()) Engine::SceneObject::Destroy(parent);
    _GUIParent.Reset();
    if (_Input) {
        // Drops the handler that points at this shop before the input object is released.
        _Input->HitGUI.Clear();
        _Input->Dispose();
        _Input.reset();
    }
    if (_EquipListView) {
        _EquipListView->Dispose();
        _EquipListView.reset();
    }
    // Clearing the references is enough: the try-on models hang below the player model, which
    // itself hangs below the parent destroyed above.
    _LoadModel.clear();
    _PlayerModel.Reset();
}

// Passes the page on as given and then takes the page's icons under the shop's parent, so that
// they slide and are destroyed with it. The type change below does the same.
void ShopBehaviour::_SetShopItem(int page) {
    _EquipListView->SetPage(page);
    _SetGUIParent(_EquipListView->GUIList());
}

void ShopBehaviour::_SetShopType(const std::string& type) {
    _EquipListView->SetType(type);
    _SetGUIParent(_EquipListView->GUIList());
}

// Sprites and texts keep their scene object in different places, so each kind is asked in its own
// way; an entry of another kind keeps the parent it has.
void ShopBehaviour::_SetGUIParent(const std::vector<std::shared_ptr<X2D::XGUI::XGUIObj>>& list) {
    auto* parent = _GUIParent.Get();
    if (!parent) return;
    for (const auto& obj : list) {
        Engine::SceneObject* target = nullptr;
        if (auto* s = dynamic_cast<GUISprite*>(obj.get())) target = s->GameObject.Get();
        else if (auto* t = dynamic_cast<GUISpriteText*>(obj.get())) target = t->gameObject();
        if (target) target->transform().SetParent(&parent->transform());
    }
}

// Both icons show the same picture: the one beside the count held and the one beside the count on
// offer. If the texture cannot be loaded, neither changes.
void ShopBehaviour::_SetThrowIcon(const std::string& key) {
    auto tex = Engine::Texture::Load("tex/skill/icon/" + key);
    if (!tex) return;
    SetTexture(Gui().Get<GUISprite>("throw_ico")->GameObject.Get(), tex);
    SetTexture(Gui().Get<GUISprite>("throw_num_ico")->GameObject.Get(), tex);
}

// Changes the look only. What a tap on the button does is decided anew in _Buy from what is owned
// and worn, so the label has to be set again whenever that changes.
void ShopBehaviour::_SetButton(const std::string& label, Engine::Color tint) {
    // The slot count must be the one the label was built with, or the text will not sit in the
    // middle.
    SetText("buy_bt_label", SpriteText::CentredIn(label, BUTTON_LABEL_SLOTS));
    if (auto* bt = Gui().Get<GUISprite>("buy_bt"))
        if (auto* obj = bt->GameObject.Get()) {
            std::vector<Engine::MeshRenderer*> renderers;
            obj->GetComponentsInChildren(renderers);
            for (auto* r : renderers) r->GetMaterial().SetColor(tint);
        }
}

// A model may already have gone with its parent, so each reference is asked before it is
// destroyed.
void ShopBehaviour::_DestroyLoadModel() {
    for (auto& m : _LoadModel)
        if (auto* obj = m.Get()) Engine::SceneObject::Destroy(obj);
    _LoadModel.clear();
}

int ShopBehaviour::_ItemIndex() const {
    // "item_" + n
    int n = 0;
    // Reads the digits behind the five characters of "item_": "item_12" gives 1, then 1 * 10 + 2 =
    // 12. A character that is not a digit gives -1, which the callers reject.
    for (size_t i = 5; i < _SelectedItemKey.size(); ++i) {
        const char c = _SelectedItemKey[i];
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
        // Stops long before the int could overflow, however many digits follow. 1000 itself still
        // passes, so callers also compare the index with the size of the item table.
        if (n > 1000) return -1;
    }
    return n;
}

// Sends each tapped key to its action. Equipment and items are told apart by prefix first, and the
// remaining keys are compared whole.
void ShopBehaviour::_Input_HitGUI(const std::string& key) {
    Engine::Log::Info(key);
    auto& gui = Gui();
    // The length test demands at least one character behind the prefix. Any new key that starts
    // with "equip_" or "item_" and reports taps will be treated as a selection here.
    const bool isEquip = key.size() > 6 && key.starts_with("equip_");
    const bool isItem = key.size() > 5 && key.starts_with("item_");
    if (isEquip || isItem) {
        auto* tapped = gui.Get<GUISprite>(key);
        auto* select = gui.Get<GUISprite>("equip_select_back");
        if (tapped && tapped->GameObject && select && select->GameObject) {
            const Engine::Vector3 p = tapped->GameObject->transform().Position();
            // The tiny step in z keeps the highlight and the icon from lying at exactly the same
            // depth.
            select->GameObject->transform().SetPosition({p.x, p.y, p.z - 0.0001f});
        }
        Visible("equip_select_back", true);
        Visible("buy_bt", true);
        Sound::SoundController::EffPlay("SwordClanksMediumS FS031001", 0, 0, 0, RandomPitch());
        // Equipment is looked up by its bare key, so "equip_" is cut off; an item keeps its whole
        // key because _ItemIndex skips the prefix itself.
        if (isEquip) _SelectEquip(key.substr(6));
        else _SelectItem(key);
        return;
    }
    if (key == "shop_type_blade_bt" || key == "shop_type_bullet_bt") {
        Sound::SoundController::EffPlay("wood04", 0, 0, 0, 1);
        _SetShopType(key == "shop_type_blade_bt" ? "blade" : "bullet");
        // The selected icon may no longer be on the list, so its details and buy button go too.
        // Changing the page does the same.
        _RemoveSelect();
    }
    else if (key == "shop_next_bt" || key == "shop_prew_bt") {
        Sound::SoundController::EffPlay("wood04", 0, 0, 0, 1);
        _SetShopItem(_EquipListView->PageIndex() + (key == "shop_next_bt" ? 1 : -1));
        _RemoveSelect();
    }
    else if (key == "shop_back") {
        // A tap on the background drops the selection.
        _RemoveSelect();
    }
    else if (key == "shop_back_bt") {
        Sound::SoundController::EffPlay("wood04", 0, 0, 0, 0.7f);
        _End();
    }
    else if (key == "buy_bt") {
        _Buy();
    }
    else if (key == "buy_confirm_ok") {
        // Reached only through the box that _Buy opens under the name "buy_confirm".
        _BuyConfirmed();
    }
    else if (key == "buy_confirm_cancel" || key == "buy_ng_ok") {
        Sound::SoundController::EffPlay("puu79_a", 0, 0, 0, 1);
        gui.HideMsgBox(false);
    }
    else if (key == "not_enough_ok") {
        Sound::SoundController::EffPlay("wood04", 0, 0, 0, 0.7f);
        gui.HideMsgBox(false);
    }
}

// Shows an equipment's name, price, level, values and button state, then puts its models on the
// fighter for a try-on. The key has to be one that DataManager knows, as the record is used
// without a test.
void ShopBehaviour::_SelectEquip(const std::string& key) {
    // Takes the previous try-on off first; otherwise the models of two selections would be worn
    // together.
    _DestroyLoadModel();
    _SelectedItemKey = key;
    _SelectedType = ItemType::Equip;
    auto item = DataManager::GetEquipItem(key);
    RefreshEquipDiffStatus(item.get());
    SetText("selected_name", item->Name.value_or(""));
    Visible("ngold_ico", true);
    SetText("need_gold", std::to_string(item->Gold));
    Visible("throw_num_ico", false);
    for (const char* ico : STATUS_ICONS) Visible(ico, true);
    const int level = DataManager::PlayerData->Level.Get();
    // At level 5 an item that needs 8 is locked, while one that needs 5 is not. The unlock
    // variable opens both, and _Buy applies the same test.
    const bool locked = level < item->NeedLevel && !LevelUnlocked();
    SetText("need_lv", "Lv:" + std::to_string(item->NeedLevel), locked ? LV_NG : LV_OK);
    Visible("lv_lock", locked);
    // Red means too little gold; having exactly the price is enough and stays white, just as in
    // _Buy.
    SetColor("need_gold", DataManager::PlayerData->Gold.Get() < item->Gold ? RED : WHITE);
    if (IsOwned(key)) {
        SetColor("selected_name", GREEN);
        if (IsWorn(*item)) _SetButton("Unequip", BtColor_Unequip);
        else _SetButton("Equip", BtColor_Equip);
    }
    else {
        SetColor("selected_name", WHITE);
        _SetButton("Buy", BtColor_Buy);
    }
    Gui().Get("buy_bt")->SetEnabled(true);

    auto* preview = _PlayerModel.Get();
    // The details are already on show by now, so an item without models or a shop without a
    // fighter only lacks the try-on.
    if (!preview || !item->ModelPath) return;
    const auto& paths = *item->ModelPath;
    // Paths, scales and bones belong together by index, and the last two lists may be shorter or
    // absent. With two paths and one scale, the second model gets 1.0.
    for (size_t i = 0; i < paths.size(); ++i) {
        auto* model = Engine::ModelTemplate::Instantiate("model/equip/" + paths[i]);
        if (!model) continue;
        const float scale = item->ModelScale && i < item->ModelScale->size() ? (*item->ModelScale)[i] : 1.0f;
        model->transform().SetLocalScale({scale, scale, scale});
        Engine::SceneObject* bone = nullptr;
        if (item->AttachBone && i < item->AttachBone->size())
            bone = Lib::GameObjectUtils::FindChild(*preview, (*item->AttachBone)[i]);
        // A bone that is not named or not found is replaced by the fighter's root. Position and
        // rotation are then zeroed, so the model sits exactly on whatever it hangs from.
        model->transform().SetParent(&(bone ? bone : preview)->transform(), false);
        model->transform().SetLocalPosition({});
        model->transform().SetLocalRotation({});
        SetRenderersLayer(*model, Core::XLayer::GUI);
        // Noted so that the next selection, or clearing it, can destroy the model, and so that
        // _Equip can hide it.
        _LoadModel.emplace_back(model);
    }
}

// The counterpart of _SelectEquip for consumables: they have a price and a count, but no level
// requirement, no values to compare and no try-on model.
void ShopBehaviour::_SelectItem(const std::string& key) {
    _DestroyLoadModel();
    _SelectedItemKey = key;
    _SelectedType = ItemType::Item;
    const int n = _ItemIndex();
    const auto& db = _EquipListView->ItemDB();
    // An index outside the table ends the selection before the table is read.
    if (n < 0 || n >= static_cast<int>(db.size())) return;
    const Core::ItemStatus& record = db[static_cast<size_t>(n)];
    SetColor("selected_name", WHITE);
    Visible("ngold_ico", true);
    SetText("need_gold", std::to_string(record.Gold));
    _SetButton("Buy", BtColor_Buy);
    SetText("need_lv", "");
    Visible("lv_lock", false);
    for (const char* ico : STATUS_ICONS) Visible(ico, false);
    SetColor("need_gold", DataManager::PlayerData->Gold.Get() < record.Gold ? RED : WHITE);
    auto& gui = Gui();
    if (record.Key == "revival" || record.Key == "throw_item") {
        SetText("selected_name", record.Name);
        // White is given outright because this text may still carry the green, red or gray of an
        // equipment looked at before.
        SetText(STATUS_TEXTS[0], "x" + std::to_string(record.Count), WHITE);
        SetText(STATUS_TEXTS[1], "");
        SetText(STATUS_TEXTS[2], "");
        auto* ico = gui.Get<GUISprite>("throw_num_ico");
        if (record.Key == "revival") {
            SetTexture(ico->GameObject.Get(), Engine::Texture::Load("tex/item/revival"));
        }
        else {
            if (auto* t = gui.Get<GUISpriteText>(STATUS_TEXTS[0])) {
                const Engine::Vector2 at = At(0.1f, 0.23f);
                t->transform()->SetPosition({at.x, at.y, Core::XDepth::GetGuiZPos(21)});
            }
            if (auto special = _CurrentSpecial5 ? _CurrentSpecial5() : std::nullopt)
                SetTexture(ico->GameObject.Get(), Engine::Texture::Load("tex/skill/icon/" + *special));
        }
        Visible("throw_num_ico", true);
    }
    else {
        Visible("throw_num_ico", false);
    }
    gui.Get("buy_bt")->SetEnabled(true);
}

// Decides what a tap on the button means, testing in this order: owned equipment is put on or off,
// then level, gold and the throw item limit can refuse, and what is left asks for confirmation. No
// gold changes hands here.
void ShopBehaviour::_Buy() {
    auto& gui = Gui();
    const auto& data = *DataManager::PlayerData;
    std::string key, name;
    int gold = 0, needLevel = 0;
    std::shared_ptr<const EquipItem> item;
    const Core::ItemStatus* record = nullptr;
    if (_SelectedType == ItemType::Equip) {
        item = DataManager::GetEquipItem(_SelectedItemKey);
        key = item->Key;
        name = item->Name.value_or(item->Key);
        gold = item->Gold;
        // A consumable leaves needLevel at 0 and item empty, so the level does not hold it back
        // and it can be bought again and again.
        needLevel = item->NeedLevel;
    }
    else {
        const int n = _ItemIndex();
        const auto& db = _EquipListView->ItemDB();
        if (n < 0 || n >= static_cast<int>(db.size())) return;
        record = &db[static_cast<size_t>(n)];
        key = record->Key;
        name = record->Name;
        gold = record->Gold;
    }
    if (item && IsOwned(key)) {
        _Equip(item);
    }
    else if (data.Level.Get() < needLevel && !LevelUnlocked()) {
        Sound::SoundController::EffPlay("beep14");
        gui.MsgBox("buy_ng", Format(DataManager::GetMsg("shop:need_lv"), std::to_string(needLevel)),
                   X2D::XGUI::GUIController::OK, 1);
    }
    else if (data.Gold.Get() < gold) {
        // With 100 gold and a price of 120 the box names the price, 120, not the 20 that are
        // lacking.
        Sound::SoundController::EffPlay("beep14");
        gui.MsgBox("not_enough", Format(DataManager::GetMsg("shop:not_enough"), std::to_string(gold)),
                   X2D::XGUI::GUIController::OK, 1);
    }
    else if (record && record->Key == "throw_item" && GameVar::ThrowItemCount >= GameVar::THROW_ITEM_MAX_COUNT) {
        Sound::SoundController::EffPlay("beep14");
        gui.MsgBox("buy_ng", Format(DataManager::GetMsg("shop:throw_upper"), std::to_string(GameVar::ThrowItemCount)),
                   X2D::XGUI::GUIController::OK, 1);
    }
    else {
        Sound::SoundController::EffPlay("wood04", 0, 0, 0, 0.7f);
        gui.MsgBox("buy_confirm", Format(DataManager::GetMsg("shop:buy_confirm"), name),
                   X2D::XGUI::GUIController::OK | X2D::XGUI::GUIController::Cancel, 1);
    }
}

// Hands over the goods and takes the gold. It does not repeat the tests for level, gold and limit,
// so it must only follow a _Buy for the same selection.
void ShopBehaviour::_BuyConfirmed() {
    auto& gui = Gui();
    auto& data = *DataManager::PlayerData;
    int gold = 0;
    if (_SelectedType == ItemType::Equip) {
        auto item = DataManager::GetEquipItem(_SelectedItemKey);
        gold = item->Gold;
        // Keeps each key in the list once.
        if (!IsOwned(item->Key)) data.EquipItems.push_back({item->Key, true});
        _Equip(item);
        // The check mark exists only while the item's icon is registered, so its key is asked for
        // first.
        if (gui.ContainsKey("check_" + item->Key)) Visible("check_" + item->Key, true);
    }
    else {
        const int n = _ItemIndex();
        const auto& db = _EquipListView->ItemDB();
        if (n < 0 || n >= static_cast<int>(db.size())) return;
        const Core::ItemStatus& record = db[static_cast<size_t>(n)];
        gold = record.Gold;
        if (record.Key == "revival") {
            GameVar::RevivalBallTmp += record.Count;
            SetText("have_revival", std::to_string(GameVar::RevivalBallTmp));
        }
        else if (record.Key == "throw_item") {
            // Held and bought are added and then capped: if the limit were 10, 8 held and a pack
            // of 5 would give 10.
            GameVar::ThrowItemCount = std::min(GameVar::ThrowItemCount + record.Count, GameVar::THROW_ITEM_MAX_COUNT);
            const std::string count = "x" + std::to_string(GameVar::ThrowItemCount);
            // The stage's own counter shows the same number but may not exist, so it is updated
            // only when registered.
            if (gui.ContainsKey("throw_item_count"))
                if (auto* hud = gui.Get<GUISpriteText>("throw_item_count")) hud->SetText(count);
            SetText("throw_num_txt", count);
        }
    }
    // The price is taken by adding its negative: 500 with a price of 120 leaves 380. The text is
    // written afterwards so that it shows the new sum.
    data.Gold.Add(-gold);
    SetText("have_gold", std::to_string(data.Gold.Get()));
    Sound::SoundController::EffPlay("coin02", 0, 0, 0, 1);
    SetColor("selected_name", GREEN);
    gui.HideMsgBox(false);
}

// Hands the item to the status and then brings the fighter, the try-on and the shop's display into
// line with the outcome. It serves both putting on and taking off.
void ShopBehaviour::_Equip(const std::shared_ptr<const EquipItem>& item) {
    auto& status = DataManager::PlayerStatus;
    if (!status || !item) return;
    status->Equip(item);
    // Everything from here to the fighter's display is rebuilt from the status, so it has to
    // follow the change made by Equip.
    EquipItem::Attach(*status);
    if (auto& player = GameVar::Player) {
        EquipItem::AttachModel(*player);
        player->InitSkillAndAction();
        player->RefreshStatusDisplay();
    }
    // Markers count from 1 and types from 0: type 0 uses "equip_equip_ico1".
    const std::string marker = "equip_equip_ico" + std::to_string(item->Type + 1);
    auto& gui = Gui();
    // The outcome is read back from the status instead of being assumed, since the same call
    // covers both directions.
    if (IsWorn(*item)) {
        if (auto* preview = _PlayerModel.Get())
            if (auto* anim = preview->GetComponent<Engine::Animation>()) {
                anim->Play("equip");
                anim->PlayQueued("idle");
            }
        // An earlier taking off may have hidden these models, so they are shown again.
        for (auto& m : _LoadModel)
            if (auto* obj = m.Get()) SetRenderersEnabled(*obj, true);
        _SetButton("Unequip", BtColor_Unequip);
        Sound::SoundController::EffPlay("freeze10");
        // The item or the marker may not be registered at the moment; then the marker is simply
        // not moved.
        if (gui.ContainsKey("equip_" + item->Key) && gui.ContainsKey(marker)) {
            auto* icon = gui.Get<GUISprite>("equip_" + item->Key);
            auto* mark = gui.Get<GUISprite>(marker);
            if (icon && icon->GameObject && mark && mark->GameObject) {
                const Engine::Vector3 p = icon->GameObject->transform().Position();
                mark->GameObject->transform().SetPosition({p.x, p.y, p.z + 0.01f});
            }
            Visible(marker, true);
        }
    }
    else {
        // Hidden, not destroyed: the item is still selected and may be put on again with the next
        // tap.
        for (auto& m : _LoadModel)
            if (auto* obj = m.Get()) SetRenderersEnabled(*obj, false);
        _SetButton("Equip", BtColor_Equip);
        Sound::SoundController::EffPlay("bosu34");
        if (gui.ContainsKey(marker)) Visible(marker, false);
    }
    // The worn item has changed, so the comparison has to be made again; right after putting the
    // item on, all three values are equal and turn gray.
    RefreshEquipDiffStatus(item.get());
    // A change of the throw equipment can change the fighter's special, so the shop's icons and
    // the stage's "sp_5" button are given its picture again.
    if (item->Type == EquipItem::TYPE_THROW)
        if (auto special = _CurrentSpecial5 ? _CurrentSpecial5() : std::nullopt) {
            _SetThrowIcon(*special);
            if (gui.ContainsKey("sp_5"))
                if (auto* sp = gui.Get<GUISprite>("sp_5"))
                    SetTexture(sp->GameObject.Get(), Engine::Texture::Load("tex/skill/icon/" + *special));
        }
}

// Empties the details and hides what goes with them. _SelectedItemKey and _SelectedType keep their
// old values, so hiding the buy button is what stops a tap from acting on them.
void ShopBehaviour::_RemoveSelect() {
    SetText("selected_name", "");
    for (const char* key : STATUS_TEXTS) SetText(key, "");
    SetText("need_gold", "");
    SetText("buy_bt_label", "");
    SetText("need_lv", "");
    for (const char* key : {"ngold_ico", "buy_bt", "lv_lock", "throw_num_ico", "equip_select_back"}) Visible(key, false);
    for (const char* key : STATUS_ICONS) Visible(key, false);
    _DestroyLoadModel();
}

// Writes the item's own values, not the differences, and shows the comparison by colour: an HP of
// 12 against a worn 8 reads "12" in green, against 12 in gray and against 15 in red.
void ShopBehaviour::RefreshEquipDiffStatus(const EquipItem* item) {
    if (!item) {
        for (const char* key : STATUS_TEXTS) SetText(key, "-", GRAY);
        return;
    }
    // An empty slot counts as zeros, so any positive value is then shown as a gain.
    int worn[3] = {0, 0, 0};
    if (const auto& status = DataManager::PlayerStatus)
        if (auto w = status->GetEquipedItem(item->Type)) {
            worn[0] = w->HP;
            worn[1] = w->MP;
            worn[2] = w->Atk;
        }
    const int mine[3] = {item->HP, item->MP, item->Atk};
    for (int i = 0; i < 3; ++i) {
        const Engine::Color c = mine[i] == worn[i] ? GRAY : (mine[i] > worn[i] ? GREEN : RED);
        SetText(STATUS_TEXTS[i], std::to_string(mine[i]), c);
    }
}

// Defined here, where the list view and input classes are included, because a unique_ptr needs the
// complete type to destroy what it holds.
ShopBehaviour::ShopBehaviour() = default;
ShopBehaviour::~ShopBehaviour() = default;
