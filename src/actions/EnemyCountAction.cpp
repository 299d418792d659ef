#include "actions/EnemyCountAction.h"

#include "framework/GameVar.h"

namespace Core::Actions {

void EnemyCountAction::Exec(IActionSender* /*sender*/) {
    // The count of living enemies never goes below 0.
    const long long count = static_cast<long long>(GameVar::EnemyCount) + _Count;
    GameVar::EnemyCount = count < 0 ? 0 : (count > 2147483647LL ? 2147483647 : static_cast<int>(count));
}

}  // namespace Core::Actions
