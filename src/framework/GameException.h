#pragma once
#include <stdexcept>
#include <string>

namespace Core {

// An error the game itself raises; what() is the exact message text.
class GameException : public std::runtime_error {
public:
    explicit GameException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Core
