#pragma once

#include <stdexcept>
#include <string>

namespace Core {

// An error the game itself reports; what() is the exact message text.
class GameException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace Core
