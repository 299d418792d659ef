/*
 * Stores items in a fixed set of optional slots, searched from the front. Add fills the first free
 * slot and Remove empties the first equal one; each throws GameException when it finds none.
 */
#pragma once

#include <optional>
#include <vector>

#include "framework/GameException.h"

namespace Lib::Collections {

// Fixed number of slots; never grows.
template <typename T>
class StaticCollection {
public:
    // A zero or negative limit gives no slots, so each Add throws.
    explicit StaticCollection(int limit) : _Datas(limit > 0 ? static_cast<std::size_t>(limit) : 0) {}

    const T& Add(const T& item)
    {
        for (auto& slot : _Datas) {
            if (!slot) {
                slot = item;
                ++_Count;
                return *slot;
            }
        }
        throw Core::GameException("");
    }

    T Remove(const T& item)
    {
        for (auto& slot : _Datas) {
            if (slot && *slot == item) {
                T removed = std::move(*slot);
                slot.reset();
                --_Count;
                return removed;
            }
        }
        throw Core::GameException("");
    }

    int Count() const { return _Count; }

private:
    std::vector<std::optional<T>> _Datas;
    int _Count = 0;
};

} // namespace Lib::Collections
