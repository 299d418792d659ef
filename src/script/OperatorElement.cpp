/*
 * Applies script operators where the operands are not both floats, the case that Apply settles
 * inline. The result replaces the left operand; pairs the operators cannot take end in an
 * exception naming both kinds, or leave the left side as it was.
 */
#include "script/OperatorElement.h"

#include "framework/GameException.h"
#include "script/BinaryType.h"
#include "script/Scripter.h"

namespace Lib::Script::Exec::Operator {

std::string OperatorElement::ToString() const {
    switch (Type) {
    case BinaryType::Plus: return "+";
    case BinaryType::Minus: return "-";
    case BinaryType::Multiply: return "*";
    case BinaryType::Division: return "/";
    case BinaryType::Equal: return "==";
    case BinaryType::Negative: return "!=";
    case BinaryType::Greater: return ">";
    case BinaryType::Less: return "<";
    case BinaryType::Substitution: return "=";
    default: return "[?]";
    }
}

namespace {

const char* KindName(const Object& o) {
    switch (o.GetKind()) {
    case Object::Kind::None: return "null";
    case Object::Kind::Float: return "float";
    case Object::Kind::Bool: return "bool";
    case Object::Kind::Text: return "text";
    case Object::Kind::Int: return "int";
    }
    return "?";
}

[[noreturn]] void TextTooLong() {
    throw Core::GameException("script text over " + std::to_string(OperatorElement::MAX_TEXT_BYTES) + " bytes");
}

// Gives messages such as "null value [null + float]"; a missing value on either side takes
// precedence over a wrong kind.
[[noreturn]] void BadOperands(std::uint8_t op, const Object& l, const Object& r) {
    const char* what = (l.IsNone() || r.IsNone()) ? "null value" : "invalid cast";
    throw Core::GameException(std::string(what) + " [" + KindName(l) + " " + OperatorElement{op}.ToString() +
                              " " + KindName(r) + "]");
}

}  // namespace

// Bools are tested before texts, so a bool beside a text falls under the bool rules: == throws and
// + leaves l unchanged.
void OperatorElement::_ApplyMixed(std::uint8_t op, Object& l, const Object& r) {
    if (l.IsBool() || r.IsBool()) {
        if (op != BinaryType::Equal && op != BinaryType::Negative) return;
        if (!l.IsBool() || !r.IsBool()) BadOperands(op, l, r);
        bool eq = l.AsBool() == r.AsBool();
        l.SetBool(op == BinaryType::Equal ? eq : !eq);
        return;
    }
    if (l.IsText() || r.IsText()) {
        switch (op) {
        case BinaryType::Equal:
        case BinaryType::Negative: {
            // Only a missing left side throws. A text compared with a missing right side, or with
            // a number, is simply unequal.
            if (l.IsNone()) BadOperands(op, l, r);
            bool eq = l.IsText() && r.IsText() && l.AsText() == r.AsText();
            l.SetBool(op == BinaryType::Equal ? eq : !eq);
            return;
        }
        case BinaryType::Plus: {
            if (r.IsNone()) BadOperands(op, l, r);
            // The text buffer of l may still hold characters of an earlier text, so it is
            // overwritten before anything is appended. A missing left side becomes "", so null +
            // "a" gives "a".
            if (!l.IsText()) {
                std::string s;
                l.AppendText(s);
                l.SetText(s);
            }
            std::string& text = l.TextRef();
            // Refused before the buffer grows: a doubling loop would take all memory otherwise.
            if (r.IsText() && text.size() + r.AsText().size() > MAX_TEXT_BYTES) TextTooLong();
            r.AppendText(text);
            // Covers a number on the right, whose length is known only once it is written. Exactly
            // MAX_TEXT_BYTES is still allowed.
            if (text.size() > MAX_TEXT_BYTES) TextTooLong();
            if (text.size() >= LONG_TEXT_BYTES) Exec::Scripter::_NoteLongText();
            return;
        }
        default: return;
        }
    }
    // What is left has no bool, no text and at most one float, so even null == null and int + int
    // throw.
    switch (op) {
    case BinaryType::Plus:
    case BinaryType::Minus:
    case BinaryType::Multiply:
    case BinaryType::Division:
    case BinaryType::Equal:
    case BinaryType::Negative:
    case BinaryType::Greater:
    case BinaryType::Less: BadOperands(op, l, r);  // a float with no value or a host integer
    default: return;
    }
}

}  // namespace Lib::Script::Exec::Operator
