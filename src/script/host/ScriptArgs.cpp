/*
 * Reads the arguments of one host call and turns each misuse into a GameException that starts with
 * the function's name. The other readers go through At, so a missing position is caught there;
 * positions count from 0 but are reported from 1.
 */
#include "script/host/ScriptArgs.h"

#include "framework/GameException.h"
#include "gamedata/DataParse.h"

namespace Core {

void ScriptArgs::Fail(const std::string& what) const { throw GameException(_Name + ": " + what); }

const ScriptArgs::Object& ScriptArgs::At(std::size_t i) const {
    if (i >= _Args.size()) Fail("argument " + std::to_string(i + 1) + " missing");
    return _Args[i];
}

float ScriptArgs::Number(std::size_t i) const {
    const Object& o = At(i);
    if (o.IsFloat()) return o.AsFloat();
    // An int is accepted and widened to float.
    if (o.IsInt()) return static_cast<float>(o.AsInt());
    Fail("argument " + std::to_string(i + 1) + " is no number [" + o.ToText() + "]");
}

// 2.9 gives 2 and -2.9 gives -2.
int ScriptArgs::Integer(std::size_t i) const { return DataParse::TruncToInt(Number(i)); }

std::string ScriptArgs::Text(std::size_t i) const { return At(i).ToText(); }

bool ScriptArgs::Flag(std::size_t i) const {
    const Object& o = At(i);
    if (!o.IsBool()) Fail("argument " + std::to_string(i + 1) + " is no flag [" + o.ToText() + "]");
    return o.AsBool();
}

float ScriptArgs::NumberText(std::size_t i) const {
    const std::string text = Text(i);
    auto v = DataParse::TryFloat(text);
    if (!v) Fail("argument " + std::to_string(i + 1) + " is no number [" + text + "]");
    return *v;
}

// Goes through the text form, so both a bool and the text "true" are accepted.
bool ScriptArgs::FlagText(std::size_t i) const {
    const std::string text = Text(i);
    auto v = DataParse::TryBool(text);
    if (!v) Fail("argument " + std::to_string(i + 1) + " is no flag [" + text + "]");
    return *v;
}

}  // namespace Core
