/*
 * Holds the settings of one trap as plain fields with defaults, plus five lists of actions. The
 * show, hide and end lists are filled through the Add methods and run through the matching Exec
 * methods; the hit lists are reached as fields. Until a record is filled, its plain numbers are
 * zero and its flags false.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "actions/model/IAction.h"
#include "engine/core/Math.h"

namespace Core::Stage::StageItem {

// A trap record.
class TrapObjectStatus {
public:
    std::optional<std::string> ModelPath;
    bool IsScroll = false;
    bool IsBeginShow = false;
    float ZRadLen = 0;
    float ZRadSpeed = 0;
    float Time = 0;
    int Count = 0;
    Engine::Rect Rect;
    int Atk = 0;
    float ZRange = 0;
    Engine::Vector2 BlowVec;
    float BlowPow = 0;
    float WaitTime = 0;
    Core::Actions::ActionList ShowActions;
    Core::Actions::ActionList HideActions;
    Core::Actions::ActionList EndActions;
    Core::Actions::ActionList ChrHitActions;
    Core::Actions::ActionList HitActions;

    void AddShowAction(std::shared_ptr<Core::Actions::IAction> a) { ShowActions.push_back(std::move(a)); }
    void AddHideAction(std::shared_ptr<Core::Actions::IAction> a) { HideActions.push_back(std::move(a)); }
    void AddEndAction(std::shared_ptr<Core::Actions::IAction> a) { EndActions.push_back(std::move(a)); }

    // Const, so a run cannot add to or drop from the record's lists.
    void ExecShow(Core::Actions::IActionSender* sender) const { Core::Actions::ExecAll(ShowActions, sender); }
    void ExecHide(Core::Actions::IActionSender* sender) const { Core::Actions::ExecAll(HideActions, sender); }
    void ExecEnd(Core::Actions::IActionSender* sender) const { Core::Actions::ExecAll(EndActions, sender); }
};

}  // namespace Core::Stage::StageItem
