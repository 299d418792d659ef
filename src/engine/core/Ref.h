#pragma once
#include <memory>

namespace Engine {

// Liveness token shared by an engine object and every handle to it.
class Trackable {
public:
    Trackable() : alive_(std::make_shared<char>(0)) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() = default;
    std::weak_ptr<void> Token() const { return alive_; }
    bool IsAlive() const { return alive_ != nullptr; }

protected:
    // Ends every handle at once (Destroy), even before the memory is freed at frame end.
    void Kill() { alive_.reset(); }

private:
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
