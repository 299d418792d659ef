#pragma once
#include <memory>

#include "actions/model/IActionSender.h"

namespace Core::Actions {

// A weak hold on a sender for commands that run later: empty once the owner has ended.
class SenderRef {
public:
    SenderRef() = default;
    explicit SenderRef(IActionSender* sender)
        : _Sender(sender), _Token(sender ? sender->SenderToken() : std::weak_ptr<void>{}), _Had(sender != nullptr) {}

    IActionSender* Get() const { return _Token.expired() ? nullptr : _Sender; }
    // There was a sender when the hold was taken.
    bool HadSender() const { return _Had; }

private:
    IActionSender* _Sender = nullptr;
    std::weak_ptr<void> _Token;
    bool _Had = false;
};

}  // namespace Core::Actions
