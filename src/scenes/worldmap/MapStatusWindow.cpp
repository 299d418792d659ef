#include "scenes/worldmap/MapStatusWindow.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "framework/CameraManager.h"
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
#include "framework/gui/GUILayout.h"
#include "framework/gui/GameObjectUtils.h"
#include "framework/gui/SpriteText.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"
#include "stage/EquipListView.h"
#include "stage/ShopBehaviour.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"
#include "gamedata/records/EquipItem.h"
#include "stage/fighters/Player.h"
#include "gamedata/records/PlayerData.h"
#include "gamedata/records/SkillData.h"

namespace Core::Map {

namespace {

using Chraracter::Item::EquipItem;
using X2D::XGUI::GUIController;
using X2D::XGUI::GUISprite;
using X2D::XGUI::GUISpriteText;

const Engine::Color WHITE{1, 1, 1, 1};
constexpr int BUTTON_LABEL_SLOTS = 7;  // "Unequip" fills it
const Engine::Color STATUS_VALUE{1, 0.71f, 0.34f, 1};
const Engine::Color SKILL_LV{1, 0.8f, 0.4f, 1};
const Engine::Color SKILL_STAR{0.87f, 0.66f, 0.23f, 1};

const char* const GROUPS[] = {"main_layer",        "status_layer",       "status_content_layer",
                              "status_main_layer", "status_equip_layer", "status_skill_layer"};
const char* const MODEL = "gui/status_main";

GUIController& Gui() { return *GameVar::GUICon; }

Engine::Vector2 At(float x_rate, float y_rate) { return X2D::XGUI::GUILayout::At(x_rate, y_rate); }
Engine::Vector3 Size(Engine::SceneObject* obj) { return X2D::XGUI::GUILayout::Size(obj); }

Engine::SceneObject* ObjectOf(X2D::XGUI::XGUIObj* obj) {
    if (auto* s = dynamic_cast<GUISprite*>(obj)) return s->GameObject.Get();
    if (auto* t = dynamic_cast<GUISpriteText*>(obj)) return t->gameObject();
    return nullptr;
}

void SetText(const std::string& key, const std::string& text) {
    if (auto* t = Gui().Get<GUISpriteText>(key)) t->SetText(text);
}
void Visible(const std::string& key, bool flag) { Gui().Get(key)->SetVisible(flag); }
void SetGuiEnabled(const std::string& key, bool flag) { Gui().Get(key)->SetEnabled(flag); }

void SetRenderersLayer(Engine::SceneObject& root, int layer) {
    std::vector<Engine::MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers);
    for (auto* r : renderers) r->Object().SetLayer(layer);
}

void SetRendererEnabled(const std::string& key, bool flag) {
    auto* obj = ObjectOf(Gui().Get(key));
    if (!obj) return;
    std::vector<Engine::MeshRenderer*> renderers;
    obj->GetComponentsInChildren(renderers);
    for (auto* r : renderers) r->SetEnabled(flag);
}

void SetTint(const std::string& key, Engine::Color color) {
    auto* obj = ObjectOf(Gui().Get(key));
    if (!obj) return;
    std::vector<Engine::MeshRenderer*> renderers;
    obj->GetComponentsInChildren(renderers);
    for (auto* r : renderers) r->GetMaterial().SetColor(color);
}

std::string Replace(std::string text, const std::string& mark, const std::string& arg) {
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + arg.size()))
        text.replace(at, mark.size(), arg);
    return text;
}

std::string Fixed4(float value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(value));
    return buf;
}

// Toward zero, saturating at the int range.
int TruncSat(float value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

float Pitch(float lo, float hi) { return Engine::Random::Range(lo, hi); }
void Eff(const char* key, float pitch) { Sound::SoundController::EffPlay(key, 0, 0, 0, pitch); }

Chraracter::ChrStatus& Status() {
    if (!DataManager::PlayerStatus) throw GameException("MapStatusWindow: no player status");
    return *DataManager::PlayerStatus;
}
Chraracter::PlayerData& Data() {
    if (!DataManager::PlayerData) throw GameException("MapStatusWindow: no player data");
    return *DataManager::PlayerData;
}

Engine::SceneObject* Child(Engine::SceneObject& root, const char* name) {
    auto* c = Lib::GameObjectUtils::FindChild(root, name);
    if (!c) throw GameException(std::string(MODEL) + ": child " + name + " missing");
    return c;
}

// Fitting the model's parts to the screen's aspect.
void FitParts(Engine::SceneObject& ui, float s) {
    auto scale = [](Engine::SceneObject* o, float k) { o->transform().SetLocalScale({k, k, k}); };
    auto scaleY = [](Engine::SceneObject* o, float k) {
        auto p = o->transform().LocalPosition();
        o->transform().SetLocalPosition({p.x, p.y * k, p.z});
    };
    for (const char* name : {"n_back", "status_parts", "skill_status_parts1", "skill_status_parts2", "tab_on",
                             "tab_off", "tab_off2", "xp_bar_back1"})
        scale(Child(ui, name), s);
    for (const char* name : {"status_txt", "equip_txt", "skill_txt", "tab_on", "tab_off", "tab_off2", "status_up_bt",
                             "star_ico", "status_down_bt", "skill_ico1", "skill_ico2", "skill_ico3", "equip_bt"})
        scaleY(Child(ui, name), s);
    {
        auto* under = Child(ui, "tab_under");
        auto sc = under->transform().LocalScale();
        under->transform().SetLocalScale({sc.x, s, sc.z});
    }
    for (const char* name : {"stats_bt", "star_ico", "status_down_bt", "status_up_bt", "apply_bt", "equip_bt",
                             "status_txt", "equip_txt", "skill_txt", "skill_ico1", "skill_ico2", "skill_ico3",
                             "back_bt", "star_count_back"})
        Lib::GameObjectUtils::AddBtAnim(Child(ui, name));
}

// The bar grows from the right end of its back, as long as the share of the level's XP.
Engine::SceneObject* PlaceXpBar(Engine::SceneObject& bar, Engine::SceneObject& back, float s) {
    const auto& status = Status();
    std::vector<Engine::MeshRenderer*> anchor;
    back.GetComponentsInChildren(anchor);
    if (!anchor.empty()) {
        const auto b = anchor.front()->WorldBounds();
        const float z = bar.transform().Position().z;
        bar.transform().SetPosition({b.Max().x, (b.Min().y + b.Max().y) / 2, z});
    }
    const float rate = status.NextExp > 0 ? static_cast<float>(status.Exp) / static_cast<float>(status.NextExp) : 0;
    auto sc = bar.transform().LocalScale();
    bar.transform().SetLocalScale({s * rate, sc.y, sc.z});
    return &bar;
}

bool IsWorn(const EquipItem& item) {
    auto worn = Status().GetEquipedItem(item.Type);
    return worn && worn->Key == item.Key;
}

}  // namespace

MapStatusWindow::MapStatusWindow() = default;
MapStatusWindow::~MapStatusWindow() = default;

std::string MapStatusWindow::GetSkillIco(const std::optional<std::string>& key) {
    return "tex/skill/icon/" + (key && !key->empty() ? *key : std::string("no_skill"));
}

MapStatusWindow* MapStatusWindow::Create(Engine::SceneObject* player, std::shared_ptr<Chraracter::Chr> chr,
                                         Hooks hooks) {
    auto* obj = Engine::SceneObject::Create("map_status_window");
    auto* window = obj->AddComponent<MapStatusWindow>();
    window->_Player = player;
    window->_PlayerChr = std::move(chr);
    window->_Hooks = std::move(hooks);
    window->_Build();
    return window;
}

Engine::SceneObject* MapStatusWindow::MainLayer() const {
    auto it = _Layers.find("main_layer");
    return it == _Layers.end() ? nullptr : it->second.Get();
}

bool MapStatusWindow::IsOpen() const { return LayerPos("main_layer") == -1; }

float MapStatusWindow::LayerPos(const std::string& group) const {
    auto it = _LayerPos.find(group);
    return it == _LayerPos.end() ? 0 : it->second;
}

void MapStatusWindow::_Build() {
    using X2D::XGUI::GUILayout;
    using X2D::XGUI::GUILayoutItem;
    using P = X2D::XGUI::GUIPos;
    auto& gui = Gui();
    auto& status = Status();
    auto& data = Data();
    const float w = static_cast<float>(Engine::Screen::Width());
    const float h = static_cast<float>(Engine::Screen::Height());
    const float s = CameraManager::GUICamRate() / (w / h);

    auto* ui = Engine::ModelTemplate::Instantiate(MODEL);
    if (!ui) throw GameException(std::string(MODEL) + ": resource not found");
    auto part = [&](const char* name) { return Child(*ui, name); };
    FitParts(*ui, s);

    // A copy: a fresh instance of a template child at its x and z, at the y of a screen height.
    // The templates' places are kept now, before the registry renames them.
    std::map<std::string, Engine::Vector3> templates;
    for (const char* name : {"status_up_bt", "status_down_bt", "star_ico"})
        templates[name] = part(name)->transform().Position();
    std::vector<Engine::SceneObject*> spare;
    auto copy = [&](const char* name, std::optional<float> y_rate) {
        auto* fresh = Engine::ModelTemplate::Instantiate(MODEL);
        auto* c = Child(*fresh, name);
        const Engine::Vector3 p = templates[name];
        c->transform().SetParent(nullptr);
        c->transform().SetPosition({p.x, y_rate ? At(0, *y_rate).y : p.y, p.z});
        Lib::GameObjectUtils::AddBtAnim(c);
        spare.push_back(fresh);
        return c;
    };
    auto placeAt = [](Engine::SceneObject* o, Engine::Vector2 at, int depth) {
        o->transform().SetPosition({at.x, at.y, XDepth::GetGuiZPos(depth)});
        return o;
    };
    // Half its size in from a GUI corner, on the side the signs give.
    auto cornered = [&](const char* name, Engine::Vector3 screenCorner, float sx, float sy, int depth) {
        auto* o = part(name);
        const Engine::Vector3 corner = GUIController::ScreenToGUI(screenCorner);
        const Engine::Vector3 size = Size(o);
        return placeAt(o, {corner.x + sx * size.x / 2, corner.y + sy * size.y / 2}, depth);
    };

    std::map<std::string, std::vector<Engine::SceneObject*>> members;
    auto build = [&](const std::vector<GUILayoutItem>& rows) {
        GUILayout::Build(gui, rows, [&](const GUILayoutItem& row, X2D::XGUI::XGUIObj&, Engine::SceneObject* o) {
            _Keys.push_back(row.Key);
            if (o) members[row.Group].push_back(o);
        });
    };

    // The HUD's status button and point badge come from this model too; the map screen may
    // have registered them itself.
    auto* statsBt = cornered("stats_bt", {-1, h + 1, 0}, -1, -1, 0);
    const Engine::Vector3 statusBtPos = statsBt->transform().Position();
    const char* L = "main_layer";
    std::vector<GUILayoutItem> rows;
    if (!gui.ContainsKey("status_bt")) rows.push_back(GUILayout::Part(L, "status_bt", statsBt, 0, true));
    if (!gui.ContainsKey("lv_count_back"))
        rows.push_back(GUILayout::Part(
            L, "lv_count_back", placeAt(part("star_count_back"), {statusBtPos.x - 0.052f, statusBtPos.y}, 1), 1, false));
    build(rows);

    // Window frame.
    const char* F = "status_layer";
    build({
        GUILayout::Sprite(F, "status_help_bt", "help_bt", P::Share(0.94f, 0.91f), 0, true),
        GUILayout::Part(F, "status_back", part("n_back"), 0, false),
        GUILayout::Part(F, "status_back_bt", placeAt(part("back_bt"), {statusBtPos.x, statusBtPos.y}, 1), 1, true),
        GUILayout::Part(F, "tab_status_bt", part("status_txt"), 1, true),
        GUILayout::Part(F, "tab_equip_bt", part("equip_txt"), 1, true),
        GUILayout::Part(F, "tab_skill_bt", part("skill_txt"), 1, true),
        GUILayout::Part(F, "tab_status_on", part("tab_on"), 0, false),
        GUILayout::Part(F, "tab_status_off", part("tab_off"), 0, false),
        GUILayout::Part(F, "tab_status_off2", part("tab_off2"), 0, false),
    });
    members[F].push_back(part("tab_under"));

    // Status tab.
    const char* M = "status_main_layer";
    const std::string revival = "x" + std::to_string(data.RevivalBall.Get());
    const std::string name = status.Name.value_or("");
    auto* apply = cornered("apply_bt", {w - 10, 10, 0}, 1, 1, 5);
    build({
        GUILayout::Part(M, "status_parts", part("status_parts"), 0, false),
        GUILayout::Slot(M, "player_lv", 7, -1, P::Share(0.05f, 0.35f), 1, 1, WHITE, "font1"),
        GUILayout::Label(M, "status_revivalpoint", revival, -1, P::Share(0.63f, 0.162f), 1, 1, WHITE, "font1"),
        GUILayout::Slot(M, "status_starpoint", 4, -1, P::Share(0.63f, 0.061f), 1, 1, WHITE, "font1"),
        GUILayout::Label(M, "status_name_txt", name, 0, P::Share(0.16f, 0.75f), 40, 1, WHITE, "font1"),
        GUILayout::Label(M, "status_xp_txt", "XP", -1, P::Share(0.015f, 0.18f), 1, 0.75f, WHITE, "font1"),
        GUILayout::Label(M, "status_hp_txt", "HP", -1, P::Share(0.33f, 0.67f), 1, 1, WHITE, "font1"),
        GUILayout::Label(M, "status_mp_txt", "MP", -1, P::Share(0.33f, 0.48f), 1, 1, WHITE, "font1"),
        GUILayout::Label(M, "status_attack_txt", "Attack", -1, P::Share(0.33f, 0.29f), 1, 1, WHITE, "font1"),
        GUILayout::Slot(M, "status_hp", 10, 1, P::Share(0.45f, 0.67f), 1, 1, STATUS_VALUE, "font2"),
        GUILayout::Slot(M, "status_mp", 10, 1, P::Share(0.45f, 0.48f), 1, 1, STATUS_VALUE, "font2"),
        GUILayout::Slot(M, "status_atk", 10, 1, P::Share(0.45f, 0.29f), 1, 1, STATUS_VALUE, "font2"),
        GUILayout::Part(M, "status_hp_up_bt", part("status_up_bt"), 5, true),
        GUILayout::Part(M, "status_hp_dw_bt", part("status_down_bt"), 5, true),
        GUILayout::Part(M, "status_mp_up_bt", copy("status_up_bt", 0.48f), 5, true),
        GUILayout::Part(M, "status_mp_dw_bt", copy("status_down_bt", 0.48f), 5, true),
        GUILayout::Part(M, "status_atk_up_bt", copy("status_up_bt", 0.29f), 5, true),
        GUILayout::Part(M, "status_atk_dw_bt", copy("status_down_bt", 0.29f), 5, true),
        GUILayout::Part(M, "levelup_apply_bt", apply, 5, true),
        GUILayout::Slot(M, "status_xp", 10, -1, P::Share(0.15f, 0.15f), 1, 0.6f, STATUS_VALUE, "font2"),
        GUILayout::Part(M, "xp_bar", PlaceXpBar(*part("xp_bar"), *part("xp_bar_back2"), s), 50, false),
        GUILayout::Part(M, "xp_bar_back", placeAt(part("xp_bar_back1"), At(0.12f, 0.15f), 0), 0, false),
    });
    members[M].push_back(part("xp_bar_back2"));
    build({
        GUILayout::Sprite(M, "gold_purchase", "gold", P::Share(0.05f, 0.03f), 1, true),
        // what the two counts are
        GUILayout::Sprite(M, "status_revival_ico", "status_revival_ico", P::Share(0.605f, 0.162f), 1, false),
        GUILayout::Sprite(M, "status_star_ico", "status_star_ico", P::Share(0.605f, 0.061f), 1, false),
        GUILayout::Slot(M, "gold_txt", 8, -1, P::Share(0.1f, 0.06f), 1, 1, WHITE, "font1"),
        GUILayout::Sprite(M, "star_plus_ico1", "gold_plus_ico", P::Share(0.75f, 0.065f), 2, true),
    });

    // Equipment tab.
    const char* E = "status_equip_layer";
    auto* equipBt = part("equip_bt");
    const Engine::Vector3 equipBtPos = equipBt->transform().Position();
    rows = {
        GUILayout::Label(E, "equip_hp_txt", "HP", -1, P::Share(0.02f, 0.53f), 1, 0.7f, WHITE, "font1"),
        GUILayout::Label(E, "equip_mp_txt", "MP", -1, P::Share(0.02f, 0.48f), 1, 0.7f, WHITE, "font1"),
        GUILayout::Label(E, "equip_atk_txt", "Atk", -1, P::Share(0.02f, 0.43f), 1, 0.7f, WHITE, "font1"),
        GUILayout::Slot(E, "equip_hp", 10, 1, P::Share(0.02f, 0.53f), 1, 0.7f, WHITE, "font1"),
        GUILayout::Slot(E, "equip_mp", 10, 1, P::Share(0.02f, 0.48f), 1, 0.7f, WHITE, "font1"),
        GUILayout::Slot(E, "equip_atk", 10, 1, P::Share(0.02f, 0.43f), 1, 0.7f, WHITE, "font1"),
        GUILayout::Slot(E, "equip_selected_name", 15, -1, P::Share(0.01f, 0.34f), 21, 0.75f, WHITE, "font1"),
        GUILayout::Slot(E, "equip_selected_status1", 8, -1, P::Share(0.1f, 0.24f), 21, 0.75f, WHITE, "font1"),
        GUILayout::Slot(E, "equip_selected_status2", 8, -1, P::Share(0.1f, 0.16f), 21, 0.75f, WHITE, "font1"),
        GUILayout::Slot(E, "equip_selected_status3", 8, -1, P::Share(0.1f, 0.08f), 21, 0.75f, WHITE, "font1"),
        GUILayout::Sprite(E, "equip_hp_ico", "hp_ico", P::Share(0.05f, 0.24f), 21, false),
        GUILayout::Sprite(E, "equip_mp_ico", "mp_ico", P::Share(0.05f, 0.16f), 21, false),
        GUILayout::Sprite(E, "equip_atk_ico", "atk_ico", P::Share(0.05f, 0.08f), 21, false),
        GUILayout::Slot(E, "status_equip_txt", BUTTON_LABEL_SLOTS, 0, P::Point({equipBtPos.x, equipBtPos.y}), 21, 0.8f, WHITE, "font1"),
        GUILayout::Part(E, "status_equip_bt", equipBt, 1, true),
    };
    // The list view places its markers and the selection back.
    for (int n = 1; n <= EquipListView::MARKER_COUNT; ++n)
        rows.push_back(GUILayout::Sprite(E, "equip_equip_ico" + std::to_string(n), "equip_ico", P::Point({0, 0}), -1,
                                         false));
    rows.insert(rows.end(), {
        GUILayout::Sprite(E, "equip_select_back", "select_back", P::Point({0, 0}), -1, false),
        GUILayout::Sprite(E, "map_equip_next_bt", "wood_arrow_r", P::Share(0.92f, 0.3f), 21, true),
        GUILayout::Sprite(E, "map_equip_prew_bt", "wood_arrow_l", P::Share(0.36f, 0.3f), 21, true),
        GUILayout::Label(E, "map_equip_next_txt", "Next", 0, P::Share(0.92f, 0.2f), 21, 0.8f, WHITE, "font1"),
        GUILayout::Label(E, "map_equip_prev_txt", "Prev", 0, P::Share(0.38f, 0.2f), 21, 0.8f, WHITE, "font1"),
        GUILayout::Slot(E, "map_equip_page_txt", 5, 0, P::Share(0.65f, 0.2f), 21, 0.8f, WHITE, "font1"),
        GUILayout::Sprite(E, "map_equip_type_blade_bt", "type_blade_bt", P::Share(1, 0.72f), 21, true),
        GUILayout::Sprite(E, "map_equip_type_bullet_bt", "type_bullet_bt", P::Share(1, 0.55f), 21, true),
    });
    build(rows);
    for (const char* key : {"map_equip_type_blade_bt", "map_equip_type_bullet_bt"})
        X2D::XGUI::GUILayout::ShiftRightByHalfWidth(gui.Get<GUISprite>(key)->GameObject.Get(), XDepth::GetGuiZPos(21));

    // Skill tab.
    const char* S = "status_skill_layer";
    auto* parts2 = part("skill_status_parts2");
    {
        const Engine::Vector3 p = parts2->transform().Position();
        parts2->transform().SetPosition({At(0.47f, 0).x, p.y, p.z});
    }
    rows = {
        GUILayout::Part(S, "skill_status_parts1", part("skill_status_parts1"), 0, false),
        GUILayout::Part(S, "skill_status_parts2", parts2, 0, false),
        GUILayout::Slot(S, "skill_player_lv", 7, -1, P::Share(0.05f, 0.35f), 1, 1, WHITE, "font1"),
        GUILayout::Label(S, "skill_status_revivalpoint", revival, -1, P::Share(0.83f, 0.162f), 1, 1, WHITE, "font1"),
        GUILayout::Slot(S, "skill_status_starpoint", 4, -1, P::Share(0.83f, 0.061f), 1, 1, WHITE, "font1"),
        GUILayout::Label(S, "skill_status_name_txt", name, 0, P::Share(0.16f, 0.75f), 40, 1, WHITE, "font1"),
    };
    const float skillRows[] = {0.67f, 0.48f, 0.29f};
    for (int n = 1; n <= 3; ++n) {
        const std::string N = std::to_string(n);
        const float y = skillRows[n - 1];
        rows.push_back(GUILayout::Slot(S, "skill_lv_txt" + N, 7, -1, P::Share(0.45f, y), 1, 1, SKILL_LV, "font2"));
        rows.push_back(GUILayout::Slot(S, "skill_star_txt" + N, 4, -1, P::Share(0.7f, y), 1, 1, SKILL_STAR, "font2"));
    }
    rows.insert(rows.end(), {
        GUILayout::Part(S, "skill_status_up_bt1", copy("status_up_bt", std::nullopt), 5, true),
        GUILayout::Part(S, "skill_status_up_bt2", copy("status_up_bt", 0.48f), 5, true),
        GUILayout::Part(S, "skill_status_up_bt3", copy("status_up_bt", 0.29f), 5, true),
        GUILayout::Part(S, "star_ico1", part("star_ico"), 5, true),
        GUILayout::Part(S, "star_ico2", copy("star_ico", 0.48f), 5, true),
        GUILayout::Part(S, "star_ico3", copy("star_ico", 0.29f), 5, true),
        GUILayout::Sprite(S, "skill_gold_purchase", "gold", P::Share(0.05f, 0.03f), 1, true),
        GUILayout::Sprite(S, "skill_status_revival_ico", "status_revival_ico", P::Share(0.805f, 0.162f), 1, false),
        GUILayout::Sprite(S, "skill_status_star_ico", "status_star_ico", P::Share(0.805f, 0.061f), 1, false),
        GUILayout::Slot(S, "skill_gold_txt", 8, -1, P::Share(0.1f, 0.06f), 1, 1, WHITE, "font1"),
        GUILayout::Part(S, "skill_ico1", part("skill_ico1"), 5, false),
        GUILayout::Part(S, "skill_ico2", part("skill_ico2"), 5, false),
        GUILayout::Part(S, "skill_ico3", part("skill_ico3"), 5, false),
        GUILayout::Sprite(S, "star_plus_ico2", "gold_plus_ico", P::Share(0.95f, 0.065f), 2, true),
    });
    build(rows);
    const std::optional<std::string>* specials[] = {&status.Skill.Special1, &status.Skill.Special2,
                                                    &status.Skill.Special3};
    for (int n = 1; n <= 3; ++n)
        if (auto tex = Engine::Texture::Load(GetSkillIco(*specials[n - 1])))
            if (auto* o = gui.Get<GUISprite>("skill_ico" + std::to_string(n))->GameObject.Get()) {
                std::vector<Engine::MeshRenderer*> renderers;
                o->GetComponentsInChildren(renderers);
                for (auto* r : renderers) r->GetMaterial().SetMainTexture(tex);
            }

    _ShowFirstContents();

    // The six groups, nested; members keep their world position, then the groups go to their
    // build positions.
    const char* parents[] = {nullptr, "main_layer", "status_layer", "status_content_layer", "status_content_layer",
                             "status_content_layer"};
    const float buildPos[] = {0, -1, 0, 0, -1, -2};
    for (int g = 0; g < 6; ++g) {
        auto* o = Engine::SceneObject::Create(GROUPS[g]);
        if (parents[g]) o->transform().SetParent(&_Layers[parents[g]]->transform());
        _Layers[GROUPS[g]] = o;
    }
    for (auto& [group, list] : members)
        for (auto* o : list) o->transform().SetParent(&_Layers[group]->transform());
    for (int g = 0; g < 6; ++g) _Layers[GROUPS[g]]->transform().SetLocalPosition({buildPos[g], 0, 0});
    Engine::SceneObject::Destroy(ui);
    for (auto* o : spare) Engine::SceneObject::Destroy(o);

    _EquipListView = std::make_unique<EquipListView>("map_equip", "shop1", false, nullptr);
    _SetEquipPage(0, true);
    auto* equipLayer = _Layers["status_equip_layer"].Get();
    const Engine::Vector3 shift = equipLayer->transform().Position();
    for (int n = 1; n <= EquipListView::MARKER_COUNT; ++n) {
        auto* marker = ObjectOf(gui.Get("equip_equip_ico" + std::to_string(n)));
        if (marker && gui.Get("equip_equip_ico" + std::to_string(n))->IsVisible)
            marker->transform().SetLocalPosition(marker->transform().LocalPosition() + shift);
    }
    gui.Refresh();
    for (const char* g : GROUPS) _LayerPos[g] = 0;

    SetGuiEnabled("status_hp_dw_bt", false);
    SetGuiEnabled("status_mp_dw_bt", false);
    SetGuiEnabled("status_atk_dw_bt", false);
    for (const char* key : {"status_hp_up_bt", "status_mp_up_bt", "status_atk_up_bt"})
        SetGuiEnabled(key, _LevelUpCountTmp > 0);
}

void MapStatusWindow::_ShowFirstContents() {
    auto& status = Status();
    auto& data = Data();
    const std::string gold = std::to_string(data.Gold.Get());
    const std::string lv = "Lv" + std::to_string(data.Level.Get());
    SetText("gold_txt", gold);
    SetText("skill_gold_txt", gold);
    SetText("player_lv", lv);
    SetText("skill_player_lv", lv);
    SetText("status_xp", std::to_string(status.Exp));
    SetText("skill_status_starpoint", "x" + std::to_string(data.LevelUpCount.Get()));
    _StatusTmp_HP = status.BaseHP;
    _StatusTmp_MP = status.BaseMP;
    _StatusTmp_Atk = status.BaseAtk;
    _LevelUpCountTmp = data.LevelUpCount.Get();
    SetText("status_hp", std::to_string(_StatusTmp_HP));
    SetText("status_mp", std::to_string(_StatusTmp_MP));
    SetText("status_atk", std::to_string(_StatusTmp_Atk));
    SetText("status_starpoint", "x" + std::to_string(_LevelUpCountTmp));
    _RefreshEquipStatus();
    SetText("status_equip_txt", "");
    SetText("equip_selected_name", "-----");
    Visible("status_equip_bt", false);
    Visible("equip_select_back", false);
    for (int n = 1; n <= EquipListView::MARKER_COUNT; ++n) Visible("equip_equip_ico" + std::to_string(n), false);
    for (int n = 1; n <= 3; ++n) {
        std::optional<std::string> id;
        int slv = 0, need = 0;
        _GetSkillLvInfo(n, id, slv, need);
        SetGuiEnabled("skill_status_up_bt" + std::to_string(n), id.has_value());
    }
}

void MapStatusWindow::OnDestroy() {
    if (_EquipListView && GameVar::GUICon) {
        // the list's page of icons; never a newer object under one of its keys
        auto& gui = *GameVar::GUICon;
        for (const auto& obj : _EquipListView->GUIList())
            if (gui.Find(obj->Key) == obj) gui.Remove(obj->Key);
    }
    if (_EquipListView) {
        _EquipListView->Dispose();
        _EquipListView.reset();
    }
    if (auto& gui = GameVar::GUICon) {
        for (const auto& key : _Keys)
            if (gui->ContainsKey(key)) gui->Remove(key);
    }
    _Keys.clear();
    // The window's groups go; the main group too unless the map screen's HUD still hangs in it.
    if (auto* o = _Layers["status_layer"].Get()) {
        o->transform().SetParent(nullptr);
        Engine::SceneObject::Destroy(o);
    }
    if (auto* o = _Layers["main_layer"].Get(); o && o->transform().ChildCount() == 0) Engine::SceneObject::Destroy(o);
    _Layers.clear();
    _LayerPos.clear();
    _PlayerChr.reset();
    _Player.Reset();
}

void MapStatusWindow::_GetSkillLvInfo(int index, std::optional<std::string>& skill_id, int& lv,
                                      int& need_star) const {
    skill_id.reset();
    lv = 0;
    need_star = 0;
    if (index < 1 || index > 3) return;
    const auto& skill = Status().Skill;
    const auto& data = Data();
    const std::optional<std::string>& id = index == 1 ? skill.Special1 : index == 2 ? skill.Special2 : skill.Special3;
    if (id && !id->empty()) skill_id = id;
    lv = (index == 1 ? data.SkillLv1 : index == 2 ? data.SkillLv2 : data.SkillLv3).Get();
    need_star = index;
}

void MapStatusWindow::_UseLevelUpCount(int p) {
    _LevelUpCountTmp = Core::DataParse::SaturateToInt(static_cast<long long>(_LevelUpCountTmp) - p);
    SetText("status_starpoint", "x" + std::to_string(_LevelUpCountTmp));
    for (const char* key : {"status_hp_up_bt", "status_mp_up_bt", "status_atk_up_bt"})
        SetGuiEnabled(key, _LevelUpCountTmp > 0);
    const auto& status = Status();
    const bool hp = _StatusTmp_HP != status.BaseHP;
    const bool mp = _StatusTmp_MP != status.BaseMP;
    const bool atk = _StatusTmp_Atk != status.BaseAtk;
    SetGuiEnabled("status_hp_dw_bt", hp);
    SetGuiEnabled("status_mp_dw_bt", mp);
    SetGuiEnabled("status_atk_dw_bt", atk);
    SetGuiEnabled("levelup_apply_bt", hp || mp || atk);
}

void MapStatusWindow::_RefreshEquipStatus() {
    const auto& status = Status();
    SetText("equip_hp", std::to_string(status.HPMax));
    SetText("equip_mp", std::to_string(status.MPMax));
    SetText("equip_atk", std::to_string(status.Atk));
}

void MapStatusWindow::_SetGUIParent(bool is_adust_pos) {
    auto* layer = _Layers["status_equip_layer"].Get();
    if (!layer || !_EquipListView) return;
    const Engine::Vector3 shift = layer->transform().Position();
    for (const auto& obj : _EquipListView->GUIList()) {
        auto* o = ObjectOf(obj.get());
        if (!o) continue;
        o->transform().SetParent(&layer->transform());
        if (is_adust_pos) o->transform().SetLocalPosition(o->transform().LocalPosition() + shift);
    }
}

void MapStatusWindow::_SetEquipPage(int pageIndex, bool is_adust_pos) {
    const int pages = _EquipListView->SetPage(pageIndex);
    _SetGUIParent(is_adust_pos);
    SetRendererEnabled("map_equip_prev_txt", pageIndex != 0);
    SetRendererEnabled("map_equip_next_txt", pages != pageIndex + 1);
    SetText("map_equip_page_txt", std::to_string(pageIndex + 1) + "/" + std::to_string(pages));
}

void MapStatusWindow::_SetEquipType(const std::string& type, bool is_adust_pos) {
    const int pages = _EquipListView->SetType(type);
    _SetGUIParent(is_adust_pos);
    SetRendererEnabled("map_equip_prev_txt", false);
    SetRendererEnabled("map_equip_next_txt", pages > 0);
    SetText("map_equip_page_txt", "1/" + std::to_string(pages));
}

void MapStatusWindow::_EquipRemoveSelect() {
    for (const char* key : {"equip_selected_status1", "equip_selected_status2", "equip_selected_status3"})
        SetText(key, "-");
    Visible("equip_select_back", false);
}

void MapStatusWindow::_Move(const std::string& group, Engine::Vector3 move, float time, float delay) {
    auto* o = _Layers[group].Get();
    if (!o) return;
    GameVar::Timer->Add(
        std::make_shared<TimerActions::Anim::PosAnimation>(o, move, TimerActions::Anim::Transition::EaseOutCubic, time, delay));
}

void MapStatusWindow::ChangeLayer(const std::string& layerName) {
    const bool isTab = layerName.starts_with("tab_");
    bool is_active = false;
    float time = 0.2f, delay = 0;
    if (!isTab) {
        if (Gui().ContainsKey("map_black_mask"))
            if (auto* mask = ObjectOf(Gui().Get("map_black_mask")))
                if (auto* anim = mask->GetComponent<Engine::Animation>()) anim->Play();
        time = 0.01f;
        delay = 0.2f;
    }
    Engine::SceneObject* mainCam = nullptr;
    if (GameVar::Camera)
        if (auto* cam = GameVar::Camera->MainCam.Get()) mainCam = cam->ObjectPtr();
    if (layerName == "status") {
        if (_Hooks.StopWalk && (!_Hooks.IsMapActive || _Hooks.IsMapActive())) _Hooks.StopWalk();
        if (mainCam)
            GameVar::Timer->Add(std::make_shared<TimerActions::Anim::PosAnimation>(mainCam, Engine::Vector3{-2, 0, 0},
                                                                      TimerActions::Anim::Transition::EaseOutCubic, time, delay));
        if (_Hooks.SetMapActive) _Hooks.SetMapActive(false);
    }
    else if (layerName == "main") {
        if (mainCam)
            GameVar::Timer->Add(std::make_shared<TimerActions::Anim::PosAnimation>(mainCam, Engine::Vector3{2, 0, 0},
                                                                      TimerActions::Anim::Transition::EaseOutCubic, time, delay));
        is_active = true;
    }

    std::string g;
    float q = 0;
    auto tabs = [](float on, float off, float off2) {
        for (auto [key, x] : {std::pair{"tab_status_on", on}, std::pair{"tab_status_off", off},
                              std::pair{"tab_status_off2", off2}})
            if (auto* o = ObjectOf(Gui().Get(key))) {
                auto p = o->transform().LocalPosition();
                o->transform().SetLocalPosition({x, p.y, p.z});
            }
    };
    auto& status = Status();
    auto& data = Data();
    if (layerName == "main") {
        if (_Player) StartRoutine(_ChangePlayerLayer(_Player, {0, 0, 0}, 0, -1, delay));
        const float page = LayerPos("status_content_layer");
        _Move("status_content_layer", {page, 0, 0}, time, delay);
        _LayerPos["status_content_layer"] = 0;
        if (_PlayerChr)
            if (auto* shadow = _PlayerChr->GetShadow()) shadow->transform().SetLocalPosition({0, 0, 0});
        g = "main_layer";
        q = 0;
    }
    else if (layerName == "status" || layerName == "tab_status") {
        tabs(0.09553158f, -0.02674735f, -0.1471011f);
        _StatusTmp_HP = status.BaseHP;
        _StatusTmp_MP = status.BaseMP;
        _StatusTmp_Atk = status.BaseAtk;
        _LevelUpCountTmp = data.LevelUpCount.Get();
        SetText("status_hp", std::to_string(_StatusTmp_HP));
        SetText("status_mp", std::to_string(_StatusTmp_MP));
        SetText("status_atk", std::to_string(_StatusTmp_Atk));
        _UseLevelUpCount(0);
        StartRoutine(_ChangePlayerLayer(_Layers["status_main_layer"], {At(0.15f, 0.4f).x, At(0.15f, 0.4f).y, 0},
                                        XLayer::GUI, 1, delay));
        g = layerName == "status" ? "main_layer" : "status_content_layer";
        q = layerName == "status" ? -1 : 0;
    }
    else if (layerName == "tab_equip") {
        tabs(-0.02505374f, 0.09553158f, -0.1471011f);
        EquipItem::Attach(status);
        _RefreshEquipStatus();
        StartRoutine(_ChangePlayerLayer(_Layers["status_equip_layer"], {At(0.15f, 0.56f).x, At(0.15f, 0.56f).y, 0},
                                        XLayer::GUI, 1, 0));
        _SelectedEquipKey.reset();
        SetText("equip_selected_name", "-----");
        SetText("status_equip_txt", "");
        Visible("status_equip_bt", false);
        ShopBehaviour::RefreshEquipDiffStatus(nullptr);
        Visible("equip_select_back", false);
        g = "status_content_layer";
        q = -1;
    }
    else if (layerName == "tab_skill") {
        tabs(-0.1454074f, -0.02674735f, 0.09553158f);
        for (int n = 1; n <= 3; ++n) {
            std::optional<std::string> id;
            int lv = 0, need = 0;
            _GetSkillLvInfo(n, id, lv, need);
            const std::string N = std::to_string(n);
            SetText("skill_lv_txt" + N, id ? "Lv" + std::to_string(lv) : "---");
            SetText("skill_star_txt" + N, id ? std::to_string(need) : "---");
            SetGuiEnabled("skill_status_up_bt" + N, id.has_value());
        }
        SetText("skill_gold_txt", std::to_string(data.Gold.Get()));
        SetText("skill_status_starpoint", "x" + std::to_string(data.LevelUpCount.Get()));
        StartRoutine(_ChangePlayerLayer(_Layers["status_skill_layer"], {At(0.15f, 0.4f).x, At(0.15f, 0.4f).y, 0},
                                        XLayer::GUI, 1, 0));
        g = "status_content_layer";
        q = -2;
    }
    else {
        Engine::Log::Warning("MapStatusWindow: no layer " + layerName);
        return;
    }

    GameVar::CanOperator = false;
    _Move(g, {LayerPos(g) - q, 0, 0}, time, delay);
    Engine::Ref<MapStatusWindow> self(this);
    GameVar::Timer->Add(std::make_shared<TimerActions::DelegateTimerAction>(
        [self, is_active](const FuncArgs&) {
            if (GameVar::GUICon) GameVar::GUICon->Refresh();
            GameVar::CanOperator = true;
            if (auto* w = self.Get())
                if (w->_Hooks.SetMapActive) w->_Hooks.SetMapActive(is_active);
        },
        0.6f));
    _LayerPos[g] = q;
    _CurrentLayerName = layerName;
}

Engine::Routine MapStatusWindow::_ChangePlayerLayer(Engine::Ref<Engine::SceneObject> layerObj, Engine::Vector3 pos,
                                                    int layerID, int depth, float delay) {
    if (delay > 0) co_await Engine::Wait(delay);
    if (GameVar::Timer) GameVar::Timer->End();
    Engine::SceneObject* fighter = nullptr;
    if (_PlayerChr) fighter = _PlayerChr->GetGameObject().Get();
    auto* target = layerObj.Get();
    if (fighter && target) {
        fighter->transform().SetParent(&target->transform());
        if (depth >= 0) pos.z = XDepth::GetGuiZPos(depth);
        fighter->transform().SetLocalPosition(pos);
        const float k = layerID == XLayer::GUI ? CameraManager::GUICamRateScale() : 1.0f;
        fighter->transform().SetLocalScale({k, k, k});
        SetRenderersLayer(*fighter, layerID);
    }
    co_await Engine::NextFrame();
}

bool MapStatusWindow::TapGUI(const std::string& gui) {
    auto& box = Gui();
    auto& status = Status();
    auto& data = Data();
    auto stat = [&](int& value, const char* key, int step) {
        Eff("apply", step > 0 ? Pitch(1.1f, 1.2f) : Pitch(0.8f, 0.9f));
        value = Core::DataParse::SaturateToInt(static_cast<long long>(value) + step);  // a stored status may sit at the limit
        SetText(key, std::to_string(value));
        _UseLevelUpCount(step);
    };
    if (gui.size() > 6 && gui.starts_with("equip_") && box.ContainsKey(gui) && !gui.starts_with("equip_equip_ico") &&
        _EquipListView) {
        // only the list's own icons
        bool listed = false;
        for (const auto& obj : _EquipListView->GUIList()) listed = listed || obj->Key == gui;
        if (!listed) return false;
        _SelectEquip(gui.substr(6), gui);
    }
    else if (gui == "status_bt") {
        Eff("wood04", 0.7f);
        ChangeLayer("status");
    }
    else if (gui == "status_back_bt") {
        Eff("wood04", 0.7f);
        if (_Hooks.OnClose) _Hooks.OnClose();
        ChangeLayer("main");
    }
    else if (gui == "tab_status_bt" || gui == "tab_equip_bt" || gui == "tab_skill_bt") {
        Eff("wood04", 0.7f);
        ChangeLayer(gui == "tab_status_bt" ? "tab_status" : gui == "tab_equip_bt" ? "tab_equip" : "tab_skill");
    }
    else if (gui == "status_hp_up_bt") stat(_StatusTmp_HP, "status_hp", 1);
    else if (gui == "status_hp_dw_bt") stat(_StatusTmp_HP, "status_hp", -1);
    else if (gui == "status_mp_up_bt") stat(_StatusTmp_MP, "status_mp", 1);
    else if (gui == "status_mp_dw_bt") stat(_StatusTmp_MP, "status_mp", -1);
    else if (gui == "status_atk_up_bt") stat(_StatusTmp_Atk, "status_atk", 1);
    else if (gui == "status_atk_dw_bt") stat(_StatusTmp_Atk, "status_atk", -1);
    else if (gui == "levelup_apply_bt") {
        Eff("wood04", 0.7f);
        box.MsgBox("levelup_apply", DataManager::GetMsg("map:lvup_apply"), GUIController::OK | GUIController::Cancel,
                   1);
    }
    else if (gui == "levelup_apply_ok") {
        Eff("wood04", 0.7f);
        _ApplyLevelUp();
    }
    else if (gui == "levelup_apply_cancel" || gui == "lvcount_purchase_cancel" || gui == "gold_purchase_cancel" ||
             (gui.starts_with("skill_status_up_confirm_") && gui.ends_with("_cancel"))) {
        Eff("puu79_a", 1);
        box.HideMsgBox(false);
    }
    else if (gui == "status_equip_bt") {
        Eff("wood04", 0.7f);
        _ToggleEquip();
    }
    else if (gui == "map_equip_next_bt" || gui == "map_equip_prew_bt") {
        Eff("wood04", 1);
        _SetEquipPage(_EquipListView->PageIndex() + (gui == "map_equip_next_bt" ? 1 : -1), false);
        _EquipRemoveSelect();
    }
    else if (gui == "map_equip_type_blade_bt" || gui == "map_equip_type_bullet_bt") {
        Eff("wood04", 1);
        _SetEquipType(gui == "map_equip_type_blade_bt" ? "blade" : "bullet", false);
        _EquipRemoveSelect();
    }
    else if (gui.size() == 19 && gui.starts_with("skill_status_up_bt")) {
        const int n = gui.back() - '0';
        if (n < 1 || n > 3) return false;
        _SkillUp(n);
    }
    else if (gui.starts_with("skill_status_up_confirm_") && gui.ends_with("_ok") && gui.size() == 28) {
        const int n = gui[gui.size() - 4] - '0';
        if (n < 1 || n > 3) return false;
        Eff("wood04", 0.7f);
        _SkillUpConfirmed(n);
    }
    else if (gui == "star_plus_ico1" || gui == "star_plus_ico2") {
        Eff("wood04", 1);
        box.MsgBox("lvcount_purchase",
                   Replace(DataManager::GetMsg("lvcount_purchase2"), "{0}",
                           std::to_string(DataManager::GetStarGoldPrice())),
                   GUIController::OK | GUIController::Cancel, 1);
    }
    else if (gui == "lvcount_purchase_ok") {
        _Purchase();
    }
    else if (gui == "gold_purchase_ok") {
        Eff("wood04", 0.7f);
        box.HideMsgBox(false);
    }
    else if (gui == "gold_purchase" || gui == "skill_gold_purchase" || gui == "star_ico1" || gui == "star_ico2" ||
             gui == "star_ico3") {
        // taps on these do nothing
    }
    else {
        return false;
    }
    (void)status;
    (void)data;
    return true;
}

void MapStatusWindow::_SelectEquip(const std::string& key, const std::string& guiKey) {
    auto item = DataManager::GetEquipItem(key);
    if (!item) return;
    _SelectedEquipKey = key;
    Visible("status_equip_bt", true);
    const bool worn = IsWorn(*item);
    SetText("status_equip_txt", SpriteText::CentredIn(worn ? "Unequip" : "Equip", BUTTON_LABEL_SLOTS));
    SetTint("status_equip_bt", worn ? ShopBehaviour::BtColor_Unequip : ShopBehaviour::BtColor_Equip);
    Eff(worn ? "SwordClanksLightSi FS030905" : "SwordClanksMediumS FS031001", Pitch(0.9f, 1.1f));
    SetText("equip_selected_name", item->Name.value_or(""));
    ShopBehaviour::RefreshEquipDiffStatus(item.get());
    auto* icon = ObjectOf(Gui().Get(guiKey));
    auto* select = ObjectOf(Gui().Get("equip_select_back"));
    if (icon && select) {
        const Engine::Vector3 p = icon->transform().Position();
        select->transform().SetPosition({p.x, p.y, p.z - 0.01f});
    }
    Visible("equip_select_back", true);
}

void MapStatusWindow::_ToggleEquip() {
    if (!_SelectedEquipKey) return;
    auto item = DataManager::GetEquipItem(*_SelectedEquipKey);
    if (!item) return;
    auto& status = Status();
    status.Equip(item);
    EquipItem::Attach(status);
    if (_PlayerChr) {
        EquipItem::AttachModel(*_PlayerChr);
        if (auto* fighter = _PlayerChr->GetGameObject().Get()) SetRenderersLayer(*fighter, XLayer::GUI);
    }
    const std::string marker = "equip_equip_ico" + std::to_string(item->Type + 1);
    auto& gui = Gui();
    if (IsWorn(*item)) {
        SetText("status_equip_txt", SpriteText::CentredIn("Unequip", BUTTON_LABEL_SLOTS));
        SetTint("status_equip_bt", ShopBehaviour::BtColor_Unequip);
        if (gui.ContainsKey(marker)) {
            auto* mark = ObjectOf(gui.Get(marker));
            const std::string iconKey = "equip_" + item->Key;
            if (mark && gui.ContainsKey(iconKey))
                if (auto* icon = ObjectOf(gui.Get(iconKey))) {
                    const Engine::Vector3 p = icon->transform().Position();
                    mark->transform().SetPosition({p.x, p.y, p.z + 0.01f});
                }
            Visible(marker, true);
        }
        Eff("freeze10", 1);
    }
    else {
        SetText("status_equip_txt", SpriteText::CentredIn("Equip", BUTTON_LABEL_SLOTS));
        SetTint("status_equip_bt", ShopBehaviour::BtColor_Equip);
        if (gui.ContainsKey(marker)) Visible(marker, false);
        Eff("bosu34", 1);
    }
    _RefreshEquipStatus();
    ShopBehaviour::RefreshEquipDiffStatus(item.get());
}

void MapStatusWindow::_ApplyLevelUp() {
    auto& status = Status();
    status.BaseHP = _StatusTmp_HP;
    status.BaseMP = _StatusTmp_MP;
    status.BaseAtk = _StatusTmp_Atk;
    Data().LevelUpCount.Set(_LevelUpCountTmp);
    _UseLevelUpCount(0);
    Gui().HideMsgBox(true);
    _StartLevelUpSave();
}

void MapStatusWindow::_SkillUp(int index) {
    std::optional<std::string> skill;
    int lv = 0, need = 0;
    _GetSkillLvInfo(index, skill, lv, need);
    if (!skill) return;  // an empty slot's button is disabled
    auto data = DataManager::GetSkillElement(skill, false);
    const float cool = data ? data->CoolTime : 0;
    std::string text = DataManager::GetMsg("skill_status_up_confirm");
    text = Replace(text, "{0}", std::to_string(need));
    text = Replace(text, "{1}", Fixed4(Chraracter::Player::GetSkillTime(lv, cool)));
    text = Replace(text, "{2}", Fixed4(Chraracter::Player::GetSkillTime(lv + 1, cool)));
    auto& box = Gui();
    if (Data().LevelUpCount.Get() >= need) {
        Eff("wood04", 0.7f);
        box.MsgBox("skill_status_up_confirm_" + std::to_string(need), text, GUIController::OK | GUIController::Cancel,
                   1);
    }
    else {
        Eff("beep14", 1);
        box.MsgBox("lvcount_purchase", DataManager::GetMsg("lvcount_purchase"),
                   GUIController::OK | GUIController::Cancel, 1);
    }
}

void MapStatusWindow::_SkillUpConfirmed(int index) {
    Gui().HideMsgBox(true);
    std::optional<std::string> skill;
    int lv = 0, need = 0;
    _GetSkillLvInfo(index, skill, lv, need);
    auto& data = Data();
    // The box is only opened with enough stars; an answer arriving without them spends nothing.
    if (!skill || data.LevelUpCount.Get() < need) return;
    data.LevelUpCount.Add(-need);
    (index == 1 ? data.SkillLv1 : index == 2 ? data.SkillLv2 : data.SkillLv3).Add(1);
    SetText("skill_status_starpoint", "x" + std::to_string(data.LevelUpCount.Get()));
    SetText("skill_lv_txt" + std::to_string(index), "Lv" + std::to_string(lv + 1));
    _StartLevelUpSave();
}

void MapStatusWindow::_Purchase() {
    Eff("puu79_a", 1);
    auto& box = Gui();
    box.HideMsgBox(true);
    auto& data = Data();
    auto& status = Status();
    const int price = DataManager::GetStarGoldPrice();
    if (data.Gold.Get() < price) {
        box.MsgBox("gold_purchase", Replace(DataManager::GetMsg("shop:not_enough"), "{0}", std::to_string(price)),
                   GUIController::OK, 1);
        return;
    }
    data.Gold.Add(-price);
    data.LevelUpCount.Add(10);
    _LevelUpCountTmp = Core::DataParse::SaturateToInt(static_cast<long long>(_LevelUpCountTmp) + 10);
    data.Level.Add(10);
    for (int i = 0; i < 10; ++i) status.NextExp = TruncSat(static_cast<float>(status.NextExp) * 1.4f);
    status.Exp = 0;
    const std::string gold = std::to_string(data.Gold.Get());
    const std::string lv = "Lv" + std::to_string(data.Level.Get());
    for (const char* key : {"map_gold_txt", "gold_txt", "skill_gold_txt"})
        if (box.ContainsKey(key)) SetText(key, gold);
    SetText("skill_status_starpoint", "x" + std::to_string(data.LevelUpCount.Get()));
    SetText("skill_player_lv", lv);
    SetText("player_lv", lv);
    SetText("status_xp", "0");
    _UseLevelUpCount(0);
    if (auto* bar = ObjectOf(box.Get("xp_bar"))) bar->transform().SetLocalScale({0, 1, 1});
    Eff("coin02", 1);
}

void MapStatusWindow::_StartLevelUpSave() {
    if (_Hooks.SaveLevelUp) _Hooks.SaveLevelUp();
    _LevelUpSparkle();
}

void MapStatusWindow::_LevelUpSparkle() {
    if (!_PlayerChr) return;
    std::weak_ptr<Chraracter::Chr> chr = _PlayerChr;
    StartRoutine([](std::weak_ptr<Chraracter::Chr> who) -> Engine::Routine {
        for (int i = 0; i < 7; ++i) {
            if (auto c = who.lock())
                if (auto* ps = c->GetChargeParticle()) ps->Emit(1);
            co_await Engine::Wait(0.2f);
        }
    }(chr));
}

}  // namespace Core::Map
