/*
 * Draws a random amount between two bounds that were raised by the stage index at construction,
 * then adds it to the shared stage gold.
 */
#include "actions/GetGoldAction.h"

#include "actions/ActionHelper.h"
#include "engine/core/Random.h"
#include "framework/GameVar.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"

namespace Core::Actions {

namespace {
// Counts as stage 1 when no stage index is set.
int StageIndex() { return DataManager::StageIndex ? DataManager::StageIndex->Get() : 1; }
}  // namespace

// At stage 3 a range of 10 to 20 becomes 16 to 50.
GetGoldAction::GetGoldAction(int min, int max)
    : _Min(DataParse::SaturateToInt(static_cast<long long>(min) + StageIndex() * 2LL)),
      _Max(DataParse::SaturateToInt(static_cast<long long>(max) + StageIndex() * 10LL)) {}

void GetGoldAction::Exec(IActionSender* sender) {
    const int amount = Engine::Random::Range(_Min, _Max);
    GameVar::GetGold = DataParse::SaturateToInt(static_cast<long long>(GameVar::GetGold) + amount);
    // Without a sender the gold is still paid; only the floating text is left out.
    if (sender) ActionHelper::TextEffect(ActionHelper::Prefixed("+", amount), sender->GetPosition(), 1, {1, 1, 0, 1});
    ActionHelper::ShowGetGold();
}

}  // namespace Core::Actions
