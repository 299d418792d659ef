#pragma once

#include <memory>
#include <utility>

#include "framework/GameException.h"

namespace Lib::Collections {

template <typename T>
struct ThreadSafeQueueItem {
    std::unique_ptr<ThreadSafeQueueItem> NextQueue;
    T Data;
};

// A plain singly linked FIFO. Despite the name nothing here is locked: main thread only.
template <typename T>
class ThreadSafeQueue {
public:
    ThreadSafeQueue() = default;
    ThreadSafeQueue(const ThreadSafeQueue&) = delete;
    ThreadSafeQueue& operator=(const ThreadSafeQueue&) = delete;
    // Unlinked one node at a time, so a long queue does not recurse through its nodes.
    ~ThreadSafeQueue() { Dispose(); }

    void Add(T data)
    {
        auto node = std::make_unique<ThreadSafeQueueItem<T>>();
        node->Data = std::move(data);
        ThreadSafeQueueItem<T>* raw = node.get();
        if (_Last)
            _Last->NextQueue = std::move(node);
        else
            _Current = std::move(node);
        _Last = raw;
        ++_Count;
    }

    T Get()
    {
        if (_Count <= 0 || !_Current)
            throw Core::GameException("ThreadSafeQueue.Count [0].");
        --_Count;
        std::unique_ptr<ThreadSafeQueueItem<T>> head = std::move(_Current);
        _Current = std::move(head->NextQueue);
        if (!_Current)
            _Last = nullptr;
        return std::move(head->Data);
    }

    void Dispose()
    {
        while (_Count > 0 && _Current)
            Get();
        _Current.reset();
        _Last = nullptr;
        _Count = 0;
    }

    int Count() const { return _Count; }

private:
    int _Count = 0;
    std::unique_ptr<ThreadSafeQueueItem<T>> _Current;
    ThreadSafeQueueItem<T>* _Last = nullptr;
};

} // namespace Lib::Collections
