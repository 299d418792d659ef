/*
 * Reads the account through Settings, so an override replaces the built-in default.
 */
#include "framework/ServiceHelper.h"

#include "framework/Settings.h"

namespace Lib::Service {

std::string ServiceHelper::GetAccount() { return Lib::Settings::Get("account", DEFAULT_ACCOUNT); }

}  // namespace Lib::Service
