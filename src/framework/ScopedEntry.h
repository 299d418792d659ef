#pragma once
#include <functional>
#include <type_traits>
#include <utility>

namespace Core {

// Installs an entry (a static std::function through which a lower module reaches a higher one)
// for as long as it lives and puts the previous one back when it goes: a scene's own stand-in, or
// a test's, cannot outlive that scene or test.
template <class F>
class ScopedEntry {
public:
    ScopedEntry(std::function<F>& entry, std::type_identity_t<std::function<F>> value)
        : _Entry(entry), _Previous(std::exchange(entry, std::move(value))) {}
    ~ScopedEntry() { _Entry = std::move(_Previous); }
    ScopedEntry(const ScopedEntry&) = delete;
    ScopedEntry& operator=(const ScopedEntry&) = delete;

private:
    std::function<F>& _Entry;
    std::function<F> _Previous;
};

}  // namespace Core
