#pragma once
#include <any>
#include <functional>
#include <optional>
#include <vector>

namespace Core {

// The argument bundle of a delayed call or completion hook. A value: every holder keeps its own
// copy, so disposing one never empties another's arguments.
class FuncArgs {
public:
    using Array = std::vector<std::any>;

    FuncArgs() = default;
    explicit FuncArgs(Array data) : Data(std::move(data)) {}

    std::optional<Array> Data;  // empty: no arguments at all

    void Dispose() { Data.reset(); }

    // The one shared bundle without data, for calls that take no arguments.
    static const FuncArgs& Empty();
};

// A callback of timed calls and completion hooks.
using FuncDelegate = std::function<void(const FuncArgs&)>;

}  // namespace Core
