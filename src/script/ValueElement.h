#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/StaticHash.h"
#include "script/IScriptCallBacker.h"
#include "script/Object.h"

namespace Lib::Script {
class ByteReader;
}
namespace Lib::Script::Exec {
class CalculateData;
class FunctionElement;
using VarMap = Collections::StaticHash<std::string, Object>;
}  // namespace Lib::Script::Exec

namespace Lib::Script::Exec::Value {

// One operand of a calculation: a constant, or (subclasses) a variable or a call.
class ValueElement {
public:
    ValueElement(std::uint8_t type, Object value) : Type(type), _Value(std::move(value)) {}
    virtual ~ValueElement() = default;
    ValueElement(const ValueElement&) = delete;
    ValueElement& operator=(const ValueElement&) = delete;

    std::uint8_t Type;
    Object _Value;  // the constant; for variables and calls their name

    virtual const Object& GetValue(VarMap& vars);
    virtual void Dispose() { _Value.Reset(); }

    // Reads one value of the given tag. A call is refused where no answer can reach it.
    static std::unique_ptr<ValueElement> Create(std::uint8_t type, ByteReader& binary, bool allowCalls);
};

class VarElement : public ValueElement {
public:
    explicit VarElement(std::string name) : ValueElement(54, Object(name)), VarName(std::move(name)) {}
    std::string VarName;

    // The variable's value, or the text "undefined" when it holds none.
    const Object& GetValue(VarMap& vars) override;
    // Slot of the variable in the map, or -1. The slot found last is remembered for as long as
    // the map keeps its keys where they are, so a loop does not compare names again.
    int Slot(VarMap& vars) {
        if (&vars == _CacheMap && vars.Epoch() == _CacheEpoch) return _Hint;
        int i = vars.IndexOf(VarName, _Hint);
        if (i >= 0) {
            _Hint = i;
            _CacheMap = &vars;
            _CacheEpoch = vars.Epoch();
        }
        return i;
    }
    const Object& Get(VarMap& vars) {
        int i = Slot(vars);
        if (i < 0) return Undefined();
        const Object& v = vars.ValueAt(i);
        return v.IsNone() ? Undefined() : v;
    }
    void Dispose() override;

    static const Object& Undefined();

private:
    int _Hint = 0;  // where the name was found last
    const VarMap* _CacheMap = nullptr;
    std::uint64_t _CacheEpoch = 0;
};

class MethodCallElement : public ValueElement {
public:
    // What the name reaches, settled once the function table is loaded.
    enum class Target : std::uint8_t { Host, Function, Sleep, GlobalVar };

    explicit MethodCallElement(std::string name);
    Target _Target = Target::Host;
    FunctionElement* _Func = nullptr;  // the script function, for Target::Function
    ~MethodCallElement() override;
    std::string MethodName;
    std::vector<std::unique_ptr<CalculateData>> ArgDatas;
    std::vector<Object> _Args;  // the call site's argument array, refilled by every call

    std::span<const Object> GetArgs(VarMap& vars);
    void Dispose() override;
};

}  // namespace Lib::Script::Exec::Value
