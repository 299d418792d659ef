/*
 * Adds the stored count to the shared one, bounds the result and writes it to the on-screen
 * counter.
 */
#include "actions/GetThrowItemAction.h"

#include "actions/ActionHelper.h"
#include "framework/GameVar.h"

namespace Core::Actions {

void GetThrowItemAction::Exec(IActionSender* /*sender*/) {
    // Summed in long long so that the bounds are applied before int can overflow.
    long long count = static_cast<long long>(GameVar::ThrowItemCount) + _Count;
    if (count > GameVar::THROW_ITEM_MAX_COUNT) count = GameVar::THROW_ITEM_MAX_COUNT;
    if (count < -2147483647LL) count = -2147483647LL;
    GameVar::ThrowItemCount = static_cast<int>(count);
    ActionHelper::SetGUIText("throw_item_count", ActionHelper::Prefixed("x", GameVar::ThrowItemCount));
}

}  // namespace Core::Actions
