/*
 * Holds the signed-in flag, which starts false on every run.
 */
#include "framework/GameServiceHelper.h"

namespace Lib::Service {

bool GameServiceHelper::_IsSignedIn = false;

}  // namespace Lib::Service
