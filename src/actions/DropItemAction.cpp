#include "actions/DropItemAction.h"

#include "actions/model/IActionSender.h"
#include "engine/core/Random.h"
#include "gamedata/DataManager.h"
#include "stage/GameItem.h"

namespace Core::Actions {

void DropItemAction::Exec(IActionSender* sender) {
    if (!sender) return;
    const int attempts = Engine::Random::Range(_MinCount, _MaxCount);
    for (int i = 0; i < attempts; ++i) {
        for (const auto& item : _Items) {
            // A rate r wins (r + 1) times in 100.
            if (item.Rate < Engine::Random::Range(0, 100)) continue;
            auto status = DataManager::GetGameItemStatus(item.Key);
            // A key without a pickup record drops nothing.
            GameItem::Create(sender->GetPosition(), status, {1, 1, 1});
            break;
        }
    }
}

}  // namespace Core::Actions
