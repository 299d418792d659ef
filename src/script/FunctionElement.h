#pragma once
#include <memory>
#include <string>
#include <vector>

#include "script/LineElement.h"

namespace Lib::Script::Exec {

class FunctionElement {
public:
    std::string Name;
    std::vector<std::unique_ptr<Line::LineElement>> _Elements;
    int Count = 0;
    std::vector<std::string> ArgKeys;

    void AddLine(std::unique_ptr<Line::LineElement> element) {
        _Elements.push_back(std::move(element));
        ++Count;
    }
    Line::LineElement& GetLine(int index);
    void Dispose();
};

}  // namespace Lib::Script::Exec
