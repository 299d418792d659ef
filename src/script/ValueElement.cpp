#include "script/ValueElement.h"

#include "framework/GameException.h"
#include "script/BinaryType.h"
#include "script/ByteReader.h"
#include "script/CalculateData.h"
#include "script/Scripter.h"

namespace Lib::Script::Exec::Value {

const Object& ValueElement::GetValue(VarMap&) { return _Value; }

std::unique_ptr<ValueElement> ValueElement::Create(std::uint8_t type, ByteReader& binary, bool allowCalls) {
    switch (type) {
    case BinaryType::ClassFloat: return std::make_unique<ValueElement>(type, Object(binary.Float()));
    case BinaryType::ClassString: return std::make_unique<ValueElement>(type, Object(binary.String()));
    case BinaryType::ClassBool: return std::make_unique<ValueElement>(type, Object(binary.Bool()));
    case BinaryType::ClassVar: return std::make_unique<VarElement>(binary.String());
    case BinaryType::ClassMethod: {
        if (!allowCalls)
            throw Core::GameException("script bytes: call in a condition or an argument at " +
                                      std::to_string(binary.Position()));
        auto m = std::make_unique<MethodCallElement>(binary.String());
        int n = binary.Byte();
        for (int i = 0; i < n; ++i) m->ArgDatas.push_back(Scripter::GetCalculate(binary, false));
        m->_Args.resize(static_cast<std::size_t>(n));
        return m;
    }
    default:
        throw Core::GameException("script bytes: unknown value tag " + std::to_string(type) + " at " +
                                  std::to_string(binary.Position()));
    }
}

const Object& VarElement::Undefined() {
    static const Object undefined("undefined");
    return undefined;
}

const Object& VarElement::GetValue(VarMap& vars) { return Get(vars); }

void VarElement::Dispose() {
    ValueElement::Dispose();
    VarName.clear();
}

MethodCallElement::MethodCallElement(std::string name)
    : ValueElement(BinaryType::ClassMethod, Object(name)), MethodName(std::move(name)) {}

MethodCallElement::~MethodCallElement() = default;


void MethodCallElement::Dispose() {
    ValueElement::Dispose();
    for (auto& a : ArgDatas) a->Dispose();
    ArgDatas.clear();
    _Args.clear();
}

}  // namespace Lib::Script::Exec::Value
