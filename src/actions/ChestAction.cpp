#include "actions/ChestAction.h"

#include <memory>

#include "actions/ChestItemData.h"
#include "actions/model/IActionSender.h"
#include "engine/core/Random.h"
#include "framework/timeractions/DelegateTimerAction.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/TimeManager.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"
#include "stage/GameItem.h"

namespace Core::Actions {

namespace {

// State of one opening: where the pickups appear and the next key to release.
struct ChestRun {
    Engine::Vector3 Pos;
    size_t Index = 0;
};

void Release(const std::vector<std::string>& keys, ChestRun& run, size_t upTo) {
    for (; run.Index < upTo && run.Index < keys.size(); ++run.Index) {
        auto status = DataManager::GetGameItemStatus(keys[run.Index]);
        GameItem::Create(run.Pos, status, {0.5f, 2, 1});
    }
}

}  // namespace

ChestAction::ChestAction(pugi::xml_node chestNode) {
    std::vector<ChestItemData> left;
    long long total = 0;
    for (pugi::xml_node child : chestNode.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string key = DataParse::AttrText(child, "key");
        const int count = DataParse::AttrInt(child, "count");
        if (count < 0) DataParse::Fail(child, "a chest entry's count cannot be negative");
        if (count == 0) continue;
        if (!DataParse::CountWithin(child, total + count, MAX_ITEMS, "the chest's pickup count")) continue;
        total += count;
        left.emplace_back(std::move(key), count);
    }
    _ItemKeys.reserve(static_cast<size_t>(total));
    // Uniform over the keys still left, not over the copies left.
    while (!left.empty()) {
        const int pick = Engine::Random::Range(0, static_cast<int>(left.size()));
        _ItemKeys.push_back(left[pick].Key);
        if (--left[pick].Count == 0) left.erase(left.begin() + pick);
    }
}

void ChestAction::Exec(IActionSender* sender) {
    if (!sender) return;
    if (!GameVar::Timer) throw GameException("chest: no scene timer");
    const Engine::Vector3 p = sender->GetPosition();
    auto run = std::make_shared<ChestRun>();
    // Just in front of the sender on its ground, whatever kind of sender opened the chest.
    run->Pos = Engine::Vector3(p.x, 0.05f, sender->GetGroundDepth() - 0.03f);
    // The record outlives every run (cached), but a copy keeps the run independent of it.
    auto keys = std::make_shared<const std::vector<std::string>>(_ItemKeys);
    const float duration = static_cast<float>(keys->size()) / 10.0f;
    GameVar::Timer->Add(std::make_shared<TimerActions::DelegateTimerAction>(
        [run, keys](const FuncArgs&) { Release(*keys, *run, keys->size()); }, duration, FuncArgs::Empty(), 0.0f,
        [run, keys](float t, float T) {
            if (!(T > 0)) return;
            const int due = DataParse::TruncToInt(t / T * static_cast<float>(keys->size()));
            if (due > 0) Release(*keys, *run, static_cast<size_t>(due));
        }));
}

}  // namespace Core::Actions
