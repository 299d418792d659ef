#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Chraracter {
class Chr;
}

namespace Core {

// The fighters of the running scene, in the order they play. Read freely; every change goes
// through the calls below and takes a new stamp, so whoever keeps something worked out from the
// list (the push-apart's order of places) can tell whether the list is still the one it saw.
class ChrList {
public:
    using Item = std::shared_ptr<Chraracter::Chr>;
    using const_iterator = std::vector<Item>::const_iterator;

    ChrList() = default;
    ChrList(const ChrList&) = default;  // the same fighters: the same stamp
    ChrList& operator=(const ChrList&) = default;
    ChrList(ChrList&& other) noexcept : _Items(std::move(other._Items)), _Stamp(other._Stamp) { other.clear(); }
    ChrList& operator=(ChrList&& other) noexcept {
        _Items = std::move(other._Items);
        _Stamp = other._Stamp;
        other.clear();
        return *this;
    }

    const_iterator begin() const { return _Items.begin(); }
    const_iterator end() const { return _Items.end(); }
    size_t size() const { return _Items.size(); }
    bool empty() const { return _Items.empty(); }
    const Item& operator[](size_t i) const { return _Items[i]; }
    const Item& front() const { return _Items.front(); }
    const Item& back() const { return _Items.back(); }
    const std::vector<Item>& Items() const { return _Items; }
    // Moves whenever the list changes; no two lists with different fighters share one.
    uint64_t Stamp() const { return _Stamp; }

    void push_back(Item chr) {
        _Items.push_back(std::move(chr));
        _Restamp();
    }
    const_iterator erase(const_iterator at) {
        auto next = _Items.erase(at);
        _Restamp();
        return next;
    }
    void clear() {
        _Items.clear();
        _Restamp();
    }

private:
    void _Restamp() { _Stamp = ++s_Stamps; }

    std::vector<Item> _Items;
    uint64_t _Stamp = 0;
    static inline uint64_t s_Stamps = 0;
};

}  // namespace Core
