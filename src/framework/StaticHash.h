#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/GameException.h"

namespace Lib::Collections {

template <typename TKey, typename TValue>
struct StaticKeyItem {
    bool IsUse = false;
    TKey Key{};
    TValue Value{};
};

// Raised by a full map or a failed removal; these errors carry no message of their own. Inline, so
// that the script language, which keys its tables with these, needs no framework object code.
[[noreturn]] inline void ThrowStaticHashError() { throw Core::GameException(""); }
[[noreturn]] inline void ThrowStaticHashIndexError() { throw Core::GameException("index out of range"); }

// Map of fixed capacity over an array of slots, searched linearly. Never allocates after
// construction for keys and values that keep their buffers (strings are cleared, not freed).
template <typename TKey, typename TValue>
class StaticHash {
public:
    explicit StaticHash(int limit) : _Datas(limit > 0 ? static_cast<std::size_t>(limit) : 0) {}
    StaticHash(const StaticHash& src) : _Datas(src._Datas.size()) { AddRange(src); }
    StaticHash(StaticHash&& src) noexcept : _Datas(std::move(src._Datas)), _Count(src._Count), _Used(src._Used) {
        src._Count = 0;
        src._Used = 0;
        src._Bump();
    }
    StaticHash& operator=(const StaticHash& src) {
        _Datas = src._Datas;
        _Count = src._Count;
        _Used = src._Used;
        _Bump();
        return *this;
    }
    StaticHash& operator=(StaticHash&& src) noexcept {
        _Datas = std::move(src._Datas);
        _Count = src._Count;
        _Used = src._Used;
        src._Count = 0;
        src._Used = 0;
        _Bump();
        src._Bump();
        return *this;
    }

    TValue& Add(const TKey& key, const TValue& item) {
        for (std::size_t i = 0; i < _Datas.size(); ++i) {
            auto& slot = _Datas[i];
            if (!slot.IsUse) {
                slot.IsUse = true;
                slot.Key = key;
                slot.Value = item;
                ++_Count;
                if (i >= _Used) _Used = i + 1;
                return slot.Value;
            }
            if (slot.Key == key) {
                slot.Value = item;
                return slot.Value;
            }
        }
        ThrowStaticHashError();
    }

    // Indexer get: the value of an equal key, else the default value.
    TValue Get(const TKey& key) const {
        const TValue* v = Find(key);
        return v ? *v : TValue{};
    }
    // Indexer set: replaces the value of an equal key, else adds the pair.
    void Set(const TKey& key, const TValue& value) {
        if (TValue* v = Find(key))
            *v = value;
        else
            Add(key, value);
    }

    template <typename K>
    TValue* Find(const K& key) {
        for (auto& slot : _Datas)
            if (slot.IsUse && slot.Key == key) return &slot.Value;
        return nullptr;
    }
    template <typename K>
    const TValue* Find(const K& key) const {
        for (auto& slot : _Datas)
            if (slot.IsUse && slot.Key == key) return &slot.Value;
        return nullptr;
    }

    // Slot index of an equal key, trying `hint` first (callers keep the last index they found).
    template <typename K>
    int IndexOf(const K& key, int hint = 0) const {
        const int n = static_cast<int>(_Datas.size());
        if (hint >= 0 && hint < n && _Datas[hint].IsUse && _Datas[hint].Key == key) return hint;
        for (int i = 0; i < n; ++i)
            if (_Datas[i].IsUse && _Datas[i].Key == key) return i;
        return -1;
    }
    TValue& ValueAt(int slot) { return _Datas[static_cast<std::size_t>(slot)].Value; }
    // Changes whenever a key may have left its slot, so a remembered slot index stays valid
    // while the epoch is unchanged. Each map counts from its own start.
    std::uint64_t Epoch() const { return _Epoch; }

    bool ContainsKey(const TKey& key) const { return Find(key) != nullptr; }

    TKey GetKeyAt(int index) const {
        if (index < 0) return TKey{};
        int n = 0;
        for (auto& slot : _Datas) {
            if (!slot.IsUse) continue;
            if (n == index) return slot.Key;
            ++n;
        }
        return TKey{};
    }

    void Remove(const TKey& key) {
        for (auto& slot : _Datas)
            if (slot.IsUse && slot.Key == key) return _Free(slot);
        ThrowStaticHashError();
    }
    void RemoveValue(const TValue& value) {
        for (auto& slot : _Datas)
            if (slot.IsUse && slot.Value == value) return _Free(slot);
        ThrowStaticHashError();
    }

    void AddRange(const StaticHash& src) {
        if (src._Datas.size() > _Datas.size()) ThrowStaticHashIndexError();
        _Bump();
        for (std::size_t i = 0; i < src._Datas.size(); ++i) {
            _Datas[i] = src._Datas[i];
            if (src._Datas[i].IsUse) ++_Count;
        }
        if (src._Datas.size() > _Used) _Used = src._Datas.size();
    }

    void Clear() {
        _Bump();
        for (std::size_t i = 0; i < _Used; ++i) {
            auto& slot = _Datas[i];
            if (slot.IsUse) {
                slot.IsUse = false;
                _ResetKeep(slot.Key);
                _ResetKeep(slot.Value);
            }
        }
        _Count = 0;
        _Used = 0;
    }

    void Dispose() {
        Clear();
        _Datas.clear();
        _Datas.shrink_to_fit();
    }

    int Count() const { return _Count; }
    int Capacity() const { return static_cast<int>(_Datas.size()); }

private:
    void _Bump() { ++_Epoch; }
    static std::uint64_t _FirstEpoch() { return (s_NextEpoch.fetch_add(1, std::memory_order_relaxed) + 1) << 32; }
    void _Free(StaticKeyItem<TKey, TValue>& slot) {
        _Bump();
        slot.IsUse = false;
        _ResetKeep(slot.Key);
        _ResetKeep(slot.Value);
        --_Count;
    }
    // Back to the default value; strings keep their buffer so that reuse does not allocate.
    template <typename T>
    static void _ResetKeep(T& v) {
        if constexpr (std::is_same_v<T, std::string>)
            v.clear();
        else if constexpr (requires { v.Reset(); })
            v.Reset();
        else
            v = T{};
    }

    static inline std::atomic<std::uint64_t> s_NextEpoch{0};
    std::vector<StaticKeyItem<TKey, TValue>> _Datas;
    int _Count = 0;
    std::size_t _Used = 0;  // no slot at or past this index is in use
    std::uint64_t _Epoch = _FirstEpoch();
};

}  // namespace Lib::Collections
