#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Core {

// Hosts step sequences of plain objects on a scene object that outlives scene switches.
class CoroutineManager : public Engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "CoroutineManager";

    // Creates the instance unless a live one exists.
    static void Init();
    // Runs the sequence on the instance (Init first); false when there is none.
    static bool Start(Engine::Routine routine);

    static Engine::Ref<CoroutineManager> _Singleton;
};

}  // namespace Core
