/*
 * Warps the sender's actor to the sender's position plus the stored offset, negating the summed z
 * for Warp.
 */
#include "actions/WarpSenderAction.h"

#include "actions/model/IActionSender.h"
#include "stage/fighters/Chr.h"

namespace Core::Actions {

void WarpSenderAction::Exec(IActionSender* sender) {
    if (!sender) return;
    const Engine::Vector3 p = sender->GetPosition();
    if (auto actor = sender->GetActor()) actor->Warp(true, p.x + _X, p.y + _Y, -(p.z + _Z));
}

}  // namespace Core::Actions
