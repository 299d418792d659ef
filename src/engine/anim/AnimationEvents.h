#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Engine {

// Where the clip events of the Animation on the same object arrive: (function name, string, integer).
// A disabled relay receives nothing.
class AnimationEvents : public Component {
public:
    Event<const std::string&, const std::string&, int> OnEvent;

    // The relay of an object, added when it has none.
    static AnimationEvents& Of(SceneObject& obj);
};

}  // namespace Engine
