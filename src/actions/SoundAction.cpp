/*
 * Plays the stored sound with its loop count and pitch, without using the sender.
 */
#include "actions/SoundAction.h"

#include "framework/sound/SoundController.h"

namespace Core::Actions {

void SoundAction::Exec(IActionSender* /*sender*/) { Sound::SoundController::EffPlay(_Key, 0, 0, _LoopCount, _Pitch); }

}  // namespace Core::Actions
