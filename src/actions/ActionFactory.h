#pragma once

namespace Core::Actions {

// The action vocabulary: registers a builder for each of the 42 command elements with the
// data manager's factory.
class ActionFactory {
public:
    ActionFactory() = delete;
    static void RegisterAll();
};

}  // namespace Core::Actions
