#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "gamedata/records/ItemStatus.h"

namespace X2D::XGUI {
class XGUIObj;
}

namespace Core {

// The paged grid of equipment of a shop list file ("data/shop/" + key), shared by the shop and
// the world map's equipment window. It only builds GUI objects; the owner's key handler gets
// "equip_" + key and "item_" + n taps, and owns the page/type buttons and worn markers it moves.
class EquipListView {
public:
    static constexpr int COLUMNS = 4;
    static constexpr int ROWS = 2;
    static constexpr int ITEM_MAX = 5;
    static constexpr int MARKER_COUNT = 6;

    // black_list: when given (its text is not used), the file's black_list entries are never shown.
    EquipListView(std::string id, std::string shop_key, bool is_show_mode, const char* black_list);

    // Builds the page and answers the number of pages of the current type.
    int SetPage(int pageIndex);
    int SetType(const std::string& type);
    void Dispose();

    int PageIndex() const { return _PageIndex; }
    const std::vector<std::shared_ptr<X2D::XGUI::XGUIObj>>& GUIList() const { return _GUIList; }
    const std::vector<ItemStatus>& ItemDB() const { return _ItemDB; }
    const std::string& Type() const { return _Type; }

private:
    void _RemoveGUI();
    void _Track(const std::string& key);
    static Engine::Vector2 _ScreenToGUI(float x_rate, float y_rate);

    int _PageIndex = 0;
    std::vector<std::shared_ptr<X2D::XGUI::XGUIObj>> _GUIList;
    std::vector<ItemStatus> _ItemDB;
    std::string _ShopKey;
    std::string _ID;
    bool _IsShopMode = false;
    std::string _Type = "blade";
    std::map<std::string, bool> _BlackList;
};

}  // namespace Core
