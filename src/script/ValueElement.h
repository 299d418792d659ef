#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "script/Object.h"

namespace Lib::Script {
class ByteReader;
}
namespace Lib::Script::Exec {
class CalculateData;
class FunctionElement;

// The variables of one call: one slot per name its function uses, numbered at load, so a
// read is an index and never a name compare. At most LIMIT names may be set in one call.
class VarMap {
public:
    static constexpr int LIMIT = 20;

    // Sized at load for the function with the most names; running never allocates.
    void Resize(std::size_t names) {
        _Values.resize(names);
        _Used.resize(names);
    }
    // No name set, for a call of a function with `names` names.
    void Begin(std::size_t names) {
        Object* values = _Values.data();
        for (std::size_t i = 0; i < names; ++i) values[i].Reset();  // keeps a text buffer for later reuse
        if (names) std::memset(_Used.data(), 0, names);
        _Count = 0;
    }
    // The variable's value, or the text "undefined" when it holds none.
    const Object& Get(int slot) const {
        const Object& v = _Values[static_cast<std::size_t>(slot)];
        return v.IsNone() ? Undefined() : v;
    }
    void Set(int slot, const Object& value) {
        const auto i = static_cast<std::size_t>(slot);
        if (!_Used[i]) _Use(i);
        _Values[i] = value;
    }
    // A parameter right after Begin: at most LIMIT of them, so no check of the count.
    void SetParam(int slot, const Object& value) {
        const auto i = static_cast<std::size_t>(slot);
        if (!_Used[i]) {
            _Used[i] = 1;
            ++_Count;
        }
        _Values[i] = value;
    }
    // A parameter's slot right after Begin, to evaluate its argument into.
    Object& Param(int slot) {
        const auto i = static_cast<std::size_t>(slot);
        if (!_Used[i]) {
            _Used[i] = 1;
            ++_Count;
        }
        return _Values[i];
    }
    void SetFloat(int slot, float value) {
        const auto i = static_cast<std::size_t>(slot);
        if (!_Used[i]) _Use(i);
        _Values[i].SetFloat(value);
    }
    void SetBool(int slot, bool value) {
        const auto i = static_cast<std::size_t>(slot);
        if (!_Used[i]) _Use(i);
        _Values[i].SetBool(value);
    }
    // The slots, which stay in place while a run goes on (they are sized at load only).
    const Object* Data() const { return _Values.data(); }
    std::size_t Slots() const { return _Values.size(); }
    Object& SlotAt(std::size_t i) { return _Values[i]; }
    // The slot as it is: a slot with no value reads as none here, not as "undefined".
    const Object& Raw(int slot) const { return _Values[static_cast<std::size_t>(slot)]; }
    int Count() const { return _Count; }
    void Dispose() {
        _Values.clear();
        _Values.shrink_to_fit();
        _Used.clear();
        _Used.shrink_to_fit();
        _Count = 0;
    }

    static const Object& Undefined();

private:
    void _Use(std::size_t i);

    std::vector<Object> _Values;
    std::vector<std::uint8_t> _Used;
    int _Count = 0;
};

}  // namespace Lib::Script::Exec

namespace Lib::Script::Exec::Value {

// One operand of a calculation, kept by value in its function's operand array. Index is the
// constant's place in the function's constants, the variable's slot, or the call's place in
// the function's call sites.
struct ValueElement {
    std::uint8_t Type = 0;  // a value tag of BinaryType
    std::uint8_t Op = 0;    // the operator that joins this operand to the value before it
    std::int32_t Index = 0;
    const Object* Const = nullptr;  // the constant itself, set once the function is loaded whole
};

class MethodCallElement {
public:
    // What the name reaches, settled once the function table is loaded.
    enum class Target : std::uint8_t { Host, Function, Sleep, GlobalVar };

    explicit MethodCallElement(std::string name) : MethodName(std::move(name)) {}
    Target _Target = Target::Host;
    FunctionElement* _Func = nullptr;  // the script function, for Target::Function
    bool _Direct = false;  // a script function whose parameters match the arguments in number
    std::string MethodName;
    std::int32_t ArgFirst = 0;  // the argument calculations, in the function's calculations
    std::int32_t ArgCount = 0;
    const CalculateData* _ArgCalcs = nullptr;  // set once the function is loaded whole
    std::vector<Object> _Args;  // the call site's argument array, refilled by every call
    // Per argument, set once the function is loaded whole: the variable slot of an argument
    // that is one variable and nothing else, or -1; the constant of one that is one constant.
    std::vector<std::int32_t> _ArgVar;
    std::vector<const Object*> _ArgConst;

    std::span<const Object> GetArgs(const VarMap& vars);
};

}  // namespace Lib::Script::Exec::Value
