/*
 * Copies, releases and re-equips a fighter's stats record. As long as items enter through Equip,
 * at most one of each type is worn, because Equip clears the type before adding.
 */
#include "gamedata/records/ChrStatus.h"

#include <algorithm>

namespace Chraracter {

ChrStatus::ChrStatus(std::string key)
    : Key(std::move(key)), DropItems(std::make_shared<std::vector<Item::DropItemStatus>>()) {}

std::shared_ptr<ChrStatus> ChrStatus::Clone(bool /*is_deep*/) const {
    // A shallow copy once shared the list object itself; both kinds now copy the list.
    auto copy = std::make_shared<ChrStatus>(*this);
    copy->EnemyDummyLevel = 0;
    return copy;
}

void ChrStatus::Dispose(bool is_deep) {
    AIKey.reset();
    ModelPath.reset();
    MotPath.reset();
    if (is_deep) Equips.clear();
    Equips = {};
    // Drops only this record's reference: clones hold the same table and keep it alive. Afterwards
    // DropItems is null here, not empty.
    DropItems.reset();
}

bool ChrStatus::Equip(const std::shared_ptr<const Item::EquipItem>& item) {
    // Items match by pointer, not by Key. Equipping the worn item again takes it off and returns
    // false.
    auto it = std::find(Equips.begin(), Equips.end(), item);
    if (it != Equips.end()) {
        Equips.erase(it);
        return false;
    }
    Unequip(item->Type);
    Equips.push_back(item);
    return true;
}

void ChrStatus::Unequip(int type) {
    std::erase_if(Equips, [type](const auto& e) { return e->Type == type; });
}

std::shared_ptr<const Item::EquipItem> ChrStatus::GetEquipedItem(int type) const {
    for (const auto& e : Equips) {
        if (e->Type == type) return e;
    }
    return nullptr;
}

}  // namespace Chraracter
