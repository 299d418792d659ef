/*
 * Throws for an If condition that is not a bool, telling a missing value from a wrong kind.
 */
#include "script/LineElement.h"

#include "framework/GameException.h"

namespace Lib::Script::Exec::Line {

void LineElement::_NotBool(const Object& value) {
    throw Core::GameException(value.IsNone() ? "null value [if condition]" : "invalid cast [if condition]");
}

}  // namespace Lib::Script::Exec::Line
