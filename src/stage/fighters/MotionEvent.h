#pragma once
#include <memory>
#include <optional>
#include <string>

#include "actions/model/SenderRef.h"
#include "engine/anim/ModelAttributeReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Core::Actions {
class IActionSender;
}

namespace Chraracter {

class MotionStatus;

// Relays the clip events of a model to the action lists of its motion table.
class MotionEvent : public Engine::Component, public Engine::ModelAttributeReceiver {
public:
    std::shared_ptr<const MotionStatus> _MotionStatus;
    Core::Actions::SenderRef _Sender;  // empty once its fighter has left
    std::optional<std::string> MotionStatusKey;  // set where a model carries the component

    void Init(Core::Actions::IActionSender* sender, std::shared_ptr<const MotionStatus> motionStatus);
    // Runs Events[name][index] for the sender; an unknown name or index runs nothing and throws.
    void AnimEventFunc(const std::string& name, int index);

    void Awake() override;
    void Start() override;
    void SetModelAttributes(const Attributes& attributes) override;
    void OnDestroy() override;

private:
    Engine::Event<const std::string&, const std::string&, int>::Id _Listen = 0;
    bool _Listening = false;
};

}  // namespace Chraracter
