/*
 * Holds the settings of one projectile as plain fields with defaults, plus five lists of actions.
 * The start, land and timer lists each have an Add method that appends and an Exec method that
 * hands the whole list to ExecAll with the caller's sender. The two hit lists have neither and are
 * reached as fields.
 */
#pragma once
#include <memory>

#include "actions/model/IAction.h"
#include "engine/core/Math.h"

namespace Core::Stage::StageItem {

// A projectile record.
class ThrowObjectStatus {
public:
    static constexpr int MoveType_Phy = 0;
    static constexpr int MoveType_Target_Fix = 1;
    static constexpr int MoveType_Target_Allow = 2;
    static constexpr int MoveType_Attach = 3;
    static constexpr int MoveType_PhyRot = 4;
    static constexpr int MoveType_Boomerang = 5;
    static constexpr int MoveType_Homing = 6;

    // A record that sets no type keeps type 0, MoveType_Phy.
    int MoveType = MoveType_Phy;
    Engine::Vector2 Vec;
    float RotSpeed = 0;
    float HomingPowTimeMax = 0;
    float HomingStartTime = 0;
    float TargetRndSize = 0;
    int TargetCount = 0;  // at most TARGET_COUNT_MAX
    // The fields are public and unchecked, so whoever fills TargetCount has to keep to this limit.
    static constexpr int TARGET_COUNT_MAX = 100;
    float Gravity = 0;
    float Speed = 0;
    float PosY = 0;
    float Shadow = 0;
    float Time = 0;
    float TimeMax = 0;
    bool IsDestroy = true;
    bool IsAtk = false;
    Engine::Rect Rect;
    int AtkPoint = 0;
    float AtkPow = 0;
    float ZRange = 0;
    Engine::Vector2 BlowVec;
    float BlowPow = 0;
    float WaitTime = 0;
    Core::Actions::ActionList StartActions;
    Core::Actions::ActionList LandActions;
    Core::Actions::ActionList TimerActions;
    Core::Actions::ActionList ChrHitActions;
    Core::Actions::ActionList HitActions;

    // Appending keeps the order of the calls, and adding the same action twice lists it twice.
    void AddStartAction(std::shared_ptr<Core::Actions::IAction> a) { StartActions.push_back(std::move(a)); }
    void AddLandAction(std::shared_ptr<Core::Actions::IAction> a) { LandActions.push_back(std::move(a)); }
    void AddTimerAction(std::shared_ptr<Core::Actions::IAction> a) { TimerActions.push_back(std::move(a)); }

    void ExecStart(Core::Actions::IActionSender* sender) const { Core::Actions::ExecAll(StartActions, sender); }
    void ExecLand(Core::Actions::IActionSender* sender) const { Core::Actions::ExecAll(LandActions, sender); }
    void ExecTimer(Core::Actions::IActionSender* sender) const { Core::Actions::ExecAll(TimerActions, sender); }
};

}  // namespace Core::Stage::StageItem
