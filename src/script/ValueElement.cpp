#include "script/ValueElement.h"

#include "framework/StaticHash.h"

namespace Lib::Script::Exec {

const Object& VarMap::Undefined() {
    static const Object undefined("undefined");
    return undefined;
}

void VarMap::_Use(std::size_t i) {
    if (_Count >= LIMIT) Collections::ThrowStaticHashError();  // as a full map of LIMIT slots
    _Used[i] = 1;
    ++_Count;
}

}  // namespace Lib::Script::Exec
