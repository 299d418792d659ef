/*
 * Builds one page of the equipment grid from a shop XML file and, in shop mode, the row of
 * consumables below it. SetType chooses the weapon list and goes through SetPage, which removes
 * what the last page built, reads the file again and creates icons, prices, check marks and worn
 * markers. Created objects are recorded by _Track so that the next _RemoveGUI can take them away.
 * The arrow, type and marker objects must already be in the GUI, because SetPage only changes
 * their state.
 */
#include "stage/EquipListView.h"

#include <algorithm>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"
#include "gamedata/records/ChrStatus.h"
#include "gamedata/records/EquipItem.h"

namespace Core {

namespace {

using namespace Core::DataParse;

const Engine::Color WHITE{1, 1, 1, 1};

std::shared_ptr<const pugi::xml_document> LoadShop(const std::string& key) {
    const std::string path = "data/shop/" + key;
    auto doc = Engine::Resources::LoadXml(path);
    if (!doc || !doc->document_element()) throw GameException(path + ": resource not found");
    return doc;
}

// Element children in document order, comments and text left out.
std::vector<pugi::xml_node> Elements(pugi::xml_node parent) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element) out.push_back(child);
    return out;
}

// Puts "tex/shop/" + name on every renderer of the sprite's model.
void SetIcon(X2D::XGUI::GUISprite& sprite, const std::string& name) {
    auto* model = sprite.GameObject.Get();
    if (!model) return;
    auto tex = Engine::Texture::Load("tex/shop/" + name);
    if (!tex) return;  // the loader has said so
    std::vector<Engine::MeshRenderer*> renderers;
    model->GetComponentsInChildren(renderers);
    for (auto* r : renderers) r->GetMaterial().SetMainTexture(tex);
}

// Only the entry's key is compared. Without loaded player data nothing counts as owned.
bool IsOwned(const std::string& key) {
    const auto& data = DataManager::PlayerData;
    if (!data) return false;
    return std::any_of(data->EquipItems.begin(), data->EquipItems.end(),
                       [&](const auto& e) { return e.first == key; });
}

}  // namespace

// shop_key has been moved from by the time the body runs, so the body reads _ShopKey. The black
// list is read once here, while the pages are read again on each SetPage.
EquipListView::EquipListView(std::string id, std::string shop_key, bool is_show_mode, const char* black_list)
    : _ShopKey(std::move(shop_key)), _ID(std::move(id)), _IsShopMode(is_show_mode) {
    if (!black_list) return;
    auto doc = LoadShop(_ShopKey);
    for (pugi::xml_node node : Elements(doc->document_element())) {
        if (NodeName(node) != "black_list") continue;
        for (pugi::xml_node entry : Elements(node)) _BlackList[AttrText(entry, "key")] = true;
    }
}

// The rates are fractions of the screen size: x_rate 0.5 on a screen 800 pixels wide is 400 before
// the conversion.
Engine::Vector2 EquipListView::_ScreenToGUI(float x_rate, float y_rate) {
    const Engine::Vector3 w = X2D::XGUI::GUIController::ScreenToGUI(
        {x_rate * static_cast<float>(Engine::Screen::Width()), y_rate * static_cast<float>(Engine::Screen::Height()), 0});
    return {w.x, w.y};
}

// Keeps the shared pointer and not just the key, because _RemoveGUI compares identities.
void EquipListView::_Track(const std::string& key) {
    if (auto obj = GameVar::GUICon->Find(key)) _GUIList.push_back(std::move(obj));
}

void EquipListView::_RemoveGUI() {
    auto& gui = *GameVar::GUICon;
    for (const auto& obj : _GUIList) {
        // The owner may have torn its GUI down already; never remove a newer object of that key.
        if (gui.Find(obj->Key) != obj) continue;
        Engine::Log::Info(obj->Key);
        gui.Remove(obj->Key);
    }
    _GUIList.clear();
}

int EquipListView::SetPage(int pageIndex) {
    auto& gui = *GameVar::GUICon;
    _PageIndex = pageIndex;
    // The old objects go before new ones are added, because keys such as "item_0" come back on
    // every shop page.
    _RemoveGUI();
    // Marker names count from 1 and equipment types from 0, so type 2 uses equip_equip_ico3. All
    // are hidden first, and only items worn and shown on this page bring theirs back.
    for (int n = 1; n <= MARKER_COUNT; ++n)
        gui.Get("equip_equip_ico" + std::to_string(n))->SetVisible(false);

    auto doc = LoadShop(_ShopKey);
    pugi::xml_node page;
    pugi::xml_node items;
    int pageCount = 0;
    for (pugi::xml_node node : Elements(doc->document_element())) {
        const std::string name = NodeName(node);
        if (name == "weapon") {
            pugi::xml_node typeNode;
            for (pugi::xml_node t : Elements(node)) {
                if (AttrText(t, "type") == _Type) {
                    typeNode = t;
                    break;
                }
            }
            if (!typeNode) throw GameException("type not found[" + _Type + "]");
            const auto pages = Elements(typeNode);
            pageCount = static_cast<int>(pages.size());
            // With 3 pages, index 7 becomes 2 and -1 becomes 0.
            if (_PageIndex < 0) _PageIndex = 0;
            if (_PageIndex >= pageCount) _PageIndex = pageCount - 1;
            // A type without pages shows an empty grid rather than reading outside the list.
            if (_PageIndex < 0) _PageIndex = 0;
            gui.Get(_ID + "_next_bt")->SetVisible(_PageIndex < pageCount - 1);
            gui.Get(_ID + "_prew_bt")->SetVisible(_PageIndex != 0);
            // Both type buttons are enabled first because the one disabled before belongs to the
            // previous type; then the current type's button is disabled.
            gui.Get(_ID + "_type_blade_bt")->SetEnabled(true);
            gui.Get(_ID + "_type_bullet_bt")->SetEnabled(true);
            gui.Get(_ID + "_type_" + _Type + "_bt")->SetEnabled(false);
            if (pageCount > 0) page = pages[static_cast<size_t>(_PageIndex)];
        }
        else if (name == "item") {
            items = node;
        }
    }

    std::shared_ptr<const Chraracter::Item::EquipItem> worn[MARKER_COUNT];
    if (const auto& status = DataManager::PlayerStatus)
        for (int type = 0; type < MARKER_COUNT; ++type) worn[type] = status->GetEquipedItem(type);

    // When the type has no pages, page is still a null node and gives no entries. Entries beyond
    // ROWS * COLUMNS = 8 are not shown.
    const auto entries = Elements(page);
    const size_t shown = std::min(entries.size(), static_cast<size_t>(ROWS * COLUMNS));
    for (size_t e = 0; e < shown; ++e) {
        const std::string key = AttrText(entries[e], "key");
        if (_BlackList.count(key)) continue;
        // The cell follows from the entry's index in the file, so a black-listed entry leaves a
        // gap and the others do not move up. Entry 5 lands in row 1, column 1, at x 0.52 and y
        // 0.5, with its price at y 0.4.
        const int r = static_cast<int>(e) / COLUMNS;
        const int s = static_cast<int>(e) % COLUMNS;
        const float x = 0.38f + 0.14f * static_cast<float>(s);
        auto item = DataManager::GetEquipItem(key);
        const std::string iconKey = "equip_" + key;
        const Engine::Vector2 at = _ScreenToGUI(x, 0.7f - 0.2f * static_cast<float>(r));
        auto* icon = gui.AddSprite(iconKey, "skill_icon", at, 21, true);
        SetIcon(*icon, key);
        _Track(iconKey);
        if (_IsShopMode) {
            gui.AddText(iconKey + "[gold]", std::to_string(item->Gold), 0,
                        _ScreenToGUI(x, 0.6f - 0.2f * static_cast<float>(r)), 22, 0.5f, WHITE, false, "font1");
            _Track(iconKey + "[gold]");
        }
        auto* check = gui.AddSprite("check_" + key, "check_ico", at, 21, false);
        _Track("check_" + key);
        // An item the player lacks loses its check mark. Its icon stays enabled in shop mode and
        // is disabled otherwise.
        if (!IsOwned(key)) {
            check->SetVisible(false);
            if (!_IsShopMode) icon->SetEnabled(false);
        }
        const int type = item->Type;
        // The range test must come first, because type indexes worn, which has MARKER_COUNT slots.
        if (type >= 0 && type < MARKER_COUNT && worn[type] && worn[type]->Key == key) {
            auto* marker = gui.Get<X2D::XGUI::GUISprite>("equip_equip_ico" + std::to_string(type + 1));
            if (marker && marker->GameObject) {
                auto* model = icon->GameObject.Get();
                const Engine::Vector3 p = model->transform().Position();
                marker->GameObject->transform().SetPosition({p.x, p.y, p.z + 0.01f});
                marker->Refresh();
            }
            gui.Get("equip_equip_ico" + std::to_string(type + 1))->SetVisible(true);
        }
    }

    if (_IsShopMode) {
        // Entry n of _ItemDB belongs to the key "item_" + n, so an owner can get from a tapped key
        // to its record. Keep both in the same order.
        _ItemDB.clear();
        const auto consumables = Elements(items);
        for (size_t n = 0; n < consumables.size() && n < static_cast<size_t>(ITEM_MAX); ++n) {
            pugi::xml_node c = consumables[n];
            ItemStatus status;
            status.Key = AttrText(c, "key");
            status.Name = AttrText(c, "name");
            status.Count = AttrInt(c, "count");
            // The same truncated price is stored and displayed: 15 gold at a rate of 0.5 gives 7.
            status.Gold = TruncToInt(DataManager::PriceRate * static_cast<float>(AttrInt(c, "gold")));
            _ItemDB.push_back(status);
            const std::string key = "item_" + std::to_string(n);
            const float x = 0.38f + 0.14f * static_cast<float>(n);
            auto* icon = gui.AddSprite(key, "skill_icon", _ScreenToGUI(x, 0.195f), 21, true);
            SetIcon(*icon, AttrText(c, "ico"));
            _Track(key);
            gui.AddText(key + "[gold]", std::to_string(status.Gold), 0, _ScreenToGUI(x, 0.095f), 22, 0.5f, WHITE,
                        false, "font1");
            _Track(key + "[gold]");
        }
    }
    return pageCount;
}

int EquipListView::SetType(const std::string& type) {
    _Type = type;
    return SetPage(0);
}

// Drops only the references held here and removes nothing from the GUI. The black list is read
// only in the constructor, so a page built after this would show its entries again.
void EquipListView::Dispose() {
    _GUIList.clear();
    _GUIList.shrink_to_fit();
    _ItemDB.clear();
    _ItemDB.shrink_to_fit();
    _BlackList.clear();
}

}  // namespace Core
