#pragma once
#include <vector>

#include "actions/model/IAction.h"
#include "gamedata/records/DropItemStatus.h"

namespace Core::Actions {

// drop_item: a few attempts, each dropping the first entry that wins its draw.
class DropItemAction : public IAction {
public:
    DropItemAction(int min_count, int max_count, std::vector<Chraracter::Item::DropItemStatus> items)
        : _MinCount(min_count), _MaxCount(max_count), _Items(std::move(items)) {}
    void Exec(IActionSender* sender) override;
    // The most attempts a count range may ask for (also a fighter's DropItem count).
    static constexpr int MAX_COUNT = 100;

    int MinCount() const { return _MinCount; }
    int MaxCount() const { return _MaxCount; }
    const std::vector<Chraracter::Item::DropItemStatus>& Items() const { return _Items; }

private:
    int _MinCount;
    int _MaxCount;
    std::vector<Chraracter::Item::DropItemStatus> _Items;
};

}  // namespace Core::Actions
