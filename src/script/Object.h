#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace Lib::Script {

// A value at script run time: no value, a 32-bit float, a bool, a text, or an integer that a
// host answered. Copies keep the text buffer of the target, so reuse does not allocate.
class Object {
public:
    enum class Kind : std::uint8_t { None, Float, Bool, Text, Int };

    Object() = default;
    Object(const Object& o) : _Kind(o._Kind), _I(o._I) {
        if (o._Kind == Kind::Text) _S = o._S;
    }
    Object(Object&& o) noexcept : _Kind(o._Kind), _I(o._I) {
        if (o._Kind == Kind::Text) _S = std::move(o._S);
    }
    // Only a text copies its characters; other kinds leave the buffer for later reuse.
    Object& operator=(const Object& o) {
        _Kind = o._Kind;
        _I = o._I;
        if (o._Kind == Kind::Text) _S = o._S;
        return *this;
    }
    Object& operator=(Object&& o) noexcept {
        _Kind = o._Kind;
        _I = o._I;
        if (o._Kind == Kind::Text) _S.swap(o._S);
        return *this;
    }
    Object(float f) : _Kind(Kind::Float), _F(f) {}
    Object(bool b) : _Kind(Kind::Bool), _I(0) { _B = b; }
    Object(std::int32_t i) : _Kind(Kind::Int), _I(i) {}
    Object(std::string_view s) : _Kind(Kind::Text), _S(s) {}
    Object(const char* s) : _Kind(Kind::Text), _S(s) {}
    Object(std::string s) : _Kind(Kind::Text), _S(std::move(s)) {}

    Kind GetKind() const { return _Kind; }
    bool IsNone() const { return _Kind == Kind::None; }
    bool IsFloat() const { return _Kind == Kind::Float; }
    bool IsBool() const { return _Kind == Kind::Bool; }
    bool IsText() const { return _Kind == Kind::Text; }
    bool IsInt() const { return _Kind == Kind::Int; }

    float AsFloat() const { return _F; }
    bool AsBool() const { return _B; }
    std::int32_t AsInt() const { return _I; }
    const std::string& AsText() const { return _S; }
    std::string& TextRef() { return _S; }

    void Reset() { _Kind = Kind::None; }
    void SetFloat(float f) {
        _Kind = Kind::Float;
        _F = f;
    }
    void SetBool(bool b) {
        _Kind = Kind::Bool;
        _I = 0;
        _B = b;
    }
    void SetInt(std::int32_t i) {
        _Kind = Kind::Int;
        _I = i;
    }
    void SetText(std::string_view s) {
        _Kind = Kind::Text;
        _S.assign(s.data(), s.size());
    }

    // Heap bytes of the text buffer the value keeps (also after it has taken another kind).
    std::size_t TextBytes() const { return _S.capacity() > SMALL_TEXT ? _S.capacity() : 0; }
    // Lets go of the text buffer; the value becomes no value.
    void DropText() {
        _Kind = Kind::None;
        std::string().swap(_S);
    }
    static constexpr std::size_t SMALL_TEXT = 15;

    // The text of a value when joined into a text: numbers in the general format with at most
    // 7 significant digits, bools as True/False; no value gives "".
    std::string ToText() const;
    void AppendText(std::string& out) const;
    static void AppendFloat(std::string& out, float f);

    // Same kind and same contents.
    bool operator==(const Object& o) const;

private:
    Kind _Kind = Kind::None;
    union {
        float _F;
        bool _B;
        std::int32_t _I = 0;  // copied as the whole union
    };
    std::string _S;
};

}  // namespace Lib::Script
