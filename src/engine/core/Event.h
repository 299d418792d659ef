#pragma once
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

// A multicast event. Raising copies the handler list first, so handlers may add or remove
// handlers (a removed handler that has not run yet is skipped).
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = int;

    Id Add(Handler h) {
        auto entry = std::make_shared<Entry>(Entry{++lastId_, std::move(h), true});
        entries_.push_back(entry);
        return entry->id;
    }
    Id operator+=(Handler h) { return Add(std::move(h)); }
    void Remove(Id id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->id == id) {
                (*it)->live = false;
                entries_.erase(it);
                return;
            }
    }
    void Clear() {
        for (auto& e : entries_) e->live = false;
        entries_.clear();
    }
    bool Empty() const { return entries_.empty(); }
    size_t Count() const { return entries_.size(); }

    void Invoke(Args... args) const {
        // The usual few handlers are copied to the stack: raising then allocates nothing.
        constexpr size_t FEW = 4;
        if (entries_.size() <= FEW) {
            std::array<std::shared_ptr<Entry>, FEW> few;
            const size_t n = entries_.size();
            for (size_t i = 0; i < n; ++i) few[i] = entries_[i];
            for (size_t i = 0; i < n; ++i)
                if (few[i]->live) few[i]->handler(args...);
            return;
        }
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (e->live) e->handler(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Entry {
        Id id;
        Handler handler;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    Id lastId_ = 0;
};

}  // namespace Engine
