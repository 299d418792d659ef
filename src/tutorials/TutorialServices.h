#pragma once

namespace Tutorials {

// Puts the presentations into the script host: the classes scripts add by name and the go-on
// arrow and ending entries. Safe to call more than once.
class TutorialServices {
public:
    TutorialServices() = delete;
    static void Install();
};

}  // namespace Tutorials
