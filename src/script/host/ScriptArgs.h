#pragma once
#include <cstddef>
#include <span>
#include <string>

#include "script/Object.h"

namespace Core {

// The argument array of one host call, read by position (0 is the first) in the four ways the
// host functions use. A missing argument or one of the wrong kind throws GameException naming
// the function and the position.
class ScriptArgs {
public:
    using Object = Lib::Script::Object;

    ScriptArgs(const std::string& name, std::span<const Object> args) : _Name(name), _Args(args) {}

    const std::string& Name() const { return _Name; }
    std::size_t Size() const { return _Args.size(); }
    std::span<const Object> All() const { return _Args; }
    const Object& At(std::size_t i) const;

    // A number: the argument must be a float.
    float Number(std::size_t i) const;
    float Number(std::size_t i, float def) const { return i < Size() ? Number(i) : def; }
    // An integer: a number truncated toward zero (saturating).
    int Integer(std::size_t i) const;
    int Integer(std::size_t i, int def) const { return i < Size() ? Integer(i) : def; }
    // The text form: texts as they are, numbers in the general format, bools as True/False.
    std::string Text(std::size_t i) const;
    // A flag: the argument must be a bool.
    bool Flag(std::size_t i) const;
    // A number written as its text (any kind is turned into its text first, then read).
    float NumberText(std::size_t i) const;
    // A flag written as its text: "true" or "false" in any letter case (so a bool too).
    bool FlagText(std::size_t i) const;

    [[noreturn]] void Fail(const std::string& what) const;

private:
    const std::string& _Name;
    std::span<const Object> _Args;
};

}  // namespace Core
