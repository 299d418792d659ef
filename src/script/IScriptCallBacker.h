#pragma once
#include <span>
#include <string>

#include "script/Object.h"

namespace Lib::Script {

// The target of every call a script makes that the interpreter does not serve itself.
// args is the call site's own array, refilled by its next call: copy what must outlive the answer.
class IScriptCallBacker {
public:
    virtual ~IScriptCallBacker() = default;
    virtual void Call(const std::string& methodName, std::span<const Object> args) = 0;
};

}  // namespace Lib::Script
