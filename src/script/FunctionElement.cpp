#include "script/FunctionElement.h"

#include "framework/GameException.h"

namespace Lib::Script::Exec {

Line::LineElement& FunctionElement::GetLine(int index) {
    if (index < 0 || index >= Count)
        throw Core::GameException("line index out of range [" + Name + " " + std::to_string(index) + "]");
    return *_Elements[static_cast<std::size_t>(index)];
}

void FunctionElement::Dispose() {
    for (auto& e : _Elements) e->Dispose();
    _Elements.clear();
    Count = 0;
    ArgKeys.clear();
}

}  // namespace Lib::Script::Exec
