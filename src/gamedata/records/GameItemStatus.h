/*
 * Holds a pickup's look, life time and four action lists, one each for start, landing, timer and
 * being taken. A loader fills the lists through the Add methods, and the Exec methods hand a list
 * and the sender to ExecAll. Nothing here counts time or decides when an event happens; the caller
 * does.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "actions/model/IAction.h"
#include "engine/core/Math.h"

namespace Core::Stage::StageItem {

// A pickup record.
class GameItemStatus {
public:
    std::optional<std::string> ModelPath;
    // Zero until it is set, unlike Dir, which already has a usable default.
    float ModelScale = 0;
    Engine::Vector2 Dir{1, 0};
    Engine::Rect Rect;
    float Timer = 0;  // life time in seconds
    Core::Actions::ActionList StartActions;
    Core::Actions::ActionList LandActions;
    Core::Actions::ActionList TimerActions;
    Core::Actions::ActionList GetActions;

    // Appends, so a list keeps the order in which its actions were added; repeats are kept.
    void AddStartAction(std::shared_ptr<Core::Actions::IAction> a) { StartActions.push_back(std::move(a)); }
    void AddLandAction(std::shared_ptr<Core::Actions::IAction> a) { LandActions.push_back(std::move(a)); }
    void AddTimerAction(std::shared_ptr<Core::Actions::IAction> a) { TimerActions.push_back(std::move(a)); }
    void AddGetAction(std::shared_ptr<Core::Actions::IAction> a) { GetActions.push_back(std::move(a)); }

    // Const: running the actions leaves the lists as they are, so one record can be run
    // repeatedly.
    void ExecStart(Core::Actions::IActionSender* sender) const { Core::Actions::ExecAll(StartActions, sender); }
    void ExecLand(Core::Actions::IActionSender* sender) const { Core::Actions::ExecAll(LandActions, sender); }
    void ExecTimer(Core::Actions::IActionSender* sender) const { Core::Actions::ExecAll(TimerActions, sender); }
    void ExecGet(Core::Actions::IActionSender* sender) const { Core::Actions::ExecAll(GetActions, sender); }
};

}  // namespace Core::Stage::StageItem
