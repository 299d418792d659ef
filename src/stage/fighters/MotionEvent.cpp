/*
 * Passes animation clip events on to the action lists of a motion table. Awake subscribes to the
 * model's event relay, and each "AnimEventFunc" event then picks a list by name and index and
 * executes it for the sender. The table comes either from Init or from a lookup by
 * MotionStatusKey. OnDestroy ends the subscription.
 */
#include "stage/fighters/MotionEvent.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/core/SceneObject.h"
#include "framework/GameException.h"
#include "gamedata/DataManager.h"
#include "gamedata/records/MotionStatus.h"

namespace Chraracter {

void MotionEvent::Init(Core::Actions::IActionSender* sender, std::shared_ptr<const MotionStatus> motionStatus) {
    _Sender = Core::Actions::SenderRef(sender);
    _MotionStatus = std::move(motionStatus);
}

void MotionEvent::Awake() {
    auto& relay = Engine::AnimationEvents::Of(Object());
    // The callback holds this, so it must be removed in OnDestroy before the component goes.
    _Listen = relay.OnEvent.Add([this](const std::string& fn, const std::string& name, int index) {
        if (fn == "AnimEventFunc") AnimEventFunc(name, index);
    });
    _Listening = true;
    if (MotionStatusKey && !_MotionStatus) _MotionStatus = Core::DataManager::GetMotionStatus(*MotionStatusKey);
}

void MotionEvent::SetModelAttributes(const Attributes& attributes) {
    for (const auto& [name, value] : attributes)
        if (name == "MotionStatusKey") MotionStatusKey = value;
}

void MotionEvent::Start() {
    // Second chance for a key that was set after Awake; a table already present is kept.
    if (MotionStatusKey && !_MotionStatus) _MotionStatus = Core::DataManager::GetMotionStatus(*MotionStatusKey);
}

void MotionEvent::AnimEventFunc(const std::string& name, int index) {
    if (!_MotionStatus) throw Core::GameException("MotionEvent: no motion table for event " + name);
    auto it = _MotionStatus->Events.find(name);
    if (it == _MotionStatus->Events.end()) throw Core::GameException("MotionEvent: unknown event " + name);
    if (index < 0 || static_cast<size_t>(index) >= it->second.size())
        throw Core::GameException("MotionEvent: event " + name + " has no list " + std::to_string(index));
    // A clip still playing on a model whose fighter has gone runs nothing.
    auto* sender = _Sender.Get();
    // A sender that was never set is different from one that has gone: the lists then still run,
    // with a null sender.
    if (!sender && _Sender.HadSender()) return;
    Core::Actions::ExecAll(it->second[static_cast<size_t>(index)], sender);
}

void MotionEvent::OnDestroy() {
    if (_Listening)
        if (auto* relay = Object().GetComponent<Engine::AnimationEvents>()) relay->OnEvent.Remove(_Listen);
    _Listening = false;
    _MotionStatus.reset();
    _Sender = {};
}

}  // namespace Chraracter
