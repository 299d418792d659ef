#pragma once
#include <span>

#include "engine/core/Component.h"

namespace Lib::Script {
class Object;
}

// Base of the components that scripts add by class name ("addBehaviour"): Init receives the
// script's whole argument list, the class name first. Start, Update and OnDestroy are the
// component's own hooks.
class BehaviourBase : public Engine::Component {
public:
    using Args = std::span<const Lib::Script::Object>;
    virtual void Init(Args /*args*/) {}
};
