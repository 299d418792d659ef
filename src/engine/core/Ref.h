#pragma once
#include <cstddef>
#include <memory>

namespace Engine {

// Every object and component has a token, and a pooled one gets a new token each time it is
// brought back: their blocks are kept for the next token instead of going back to the heap.
namespace TokenBlocks {
void* Take(size_t bytes);
void Give(void* block, size_t bytes);
}  // namespace TokenBlocks

template <class T>
struct TokenAllocator {
    using value_type = T;
    TokenAllocator() = default;
    template <class U>
    TokenAllocator(const TokenAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(TokenBlocks::Take(sizeof(T) * n)); }
    void deallocate(T* p, size_t n) { TokenBlocks::Give(p, sizeof(T) * n); }
    template <class U>
    bool operator==(const TokenAllocator<U>&) const { return true; }
};

// Liveness token shared by an engine object and every handle to it.
class Trackable {
public:
    Trackable() : alive_(NewToken()) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() = default;
    std::weak_ptr<void> Token() const { return alive_; }
    bool IsAlive() const { return alive_ != nullptr; }

protected:
    // Ends every handle at once (Destroy), even before the memory is freed at frame end.
    void Kill() { alive_.reset(); }
    // A kept object back in play: handles to its earlier life stay ended.
    void Revive() { alive_ = NewToken(); }

private:
    static std::shared_ptr<char> NewToken() { return std::allocate_shared<char>(TokenAllocator<char>{}, 0); }
    std::shared_ptr<char> alive_;
};

// A handle that reads as empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), token_(target ? target->Token() : std::weak_ptr<void>{}) {}
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.Get()), token_(other.Get() ? other.Get()->Token() : std::weak_ptr<void>{}) {}

    T* Get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { ptr_ = nullptr; token_.reset(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> token_;
};

}  // namespace Engine
