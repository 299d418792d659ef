#pragma once

namespace Core::Notification {

// A screen that asks for notices; told once when the notice pop-up (or Check) is done with it.
class INotificationSender {
public:
    virtual ~INotificationSender() = default;
    virtual void NotificationComplete() = 0;
};

}  // namespace Core::Notification
