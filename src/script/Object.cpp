/*
 * Turns script values into text and compares them. Joining appends to the caller's string, so a
 * longer text can be built in one buffer, and floats are laid out by hand from the digits and
 * exponent that snprintf gives.
 */
#include "script/Object.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Lib::Script {

std::string Object::ToText() const {
    std::string s;
    AppendText(s);
    return s;
}

void Object::AppendText(std::string& out) const {
    switch (_Kind) {
    case Kind::None: break;
    case Kind::Float: AppendFloat(out, _F); break;
    case Kind::Bool: out += _B ? "True" : "False"; break;
    case Kind::Int: out += std::to_string(_I); break;
    case Kind::Text: out += _S; break;
    }
}

void Object::AppendFloat(std::string& out, float f) {
    if (std::isnan(f)) {
        out += "NaN";
        return;
    }
    if (std::isinf(f)) {
        out += f > 0 ? "Infinity" : "-Infinity";
        return;
    }
    // Catches negative zero too, which would otherwise come out as "-0".
    if (f == 0.0f) {
        out += '0';
        return;
    }
    // Seven significant digits, then the shorter of plain and exponent form as the game shows it.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(f));
    // buf: [-]d.dddddde[+-]xx
    const char* p = buf;
    bool neg = false;
    if (*p == '-') {
        neg = true;
        ++p;
    }
    // "%.6e" gives exactly seven digits, so eight places are enough.
    char digits[8];
    int nd = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits[nd++] = *p;
    int exp = *p == 'e' ? std::atoi(p + 1) : 0;
    while (nd > 1 && digits[nd - 1] == '0') --nd;
    if (neg) out += '-';
    // 12345678 has exponent 7 and becomes "1.234568E+07"; the exponent is padded to two digits.
    if (exp >= 7 || exp <= -5) {
        out += digits[0];
        if (nd > 1) {
            out += '.';
            out.append(digits + 1, nd - 1);
        }
        out += 'E';
        out += exp < 0 ? '-' : '+';
        int a = exp < 0 ? -exp : exp;
        if (a < 10) out += '0';
        out += std::to_string(a);
        return;
    }
    // 0.05 has digit 5 and exponent -2, so one zero follows the point.
    if (exp < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exp - 1), '0');
        out.append(digits, nd);
        return;
    }
    // 1234.5 has exponent 3, so four digits precede the point. 1200 keeps only the digits 12 and
    // is filled up with zeros.
    int intDigits = exp + 1;
    for (int i = 0; i < intDigits; ++i) out += i < nd ? digits[i] : '0';
    if (nd > intDigits) {
        out += '.';
        out.append(digits + intDigits, nd - intDigits);
    }
}

// Kinds are not converted: the integer 1 differs from the float 1. A NaN is unequal even to
// itself.
bool Object::operator==(const Object& o) const {
    if (_Kind != o._Kind) return false;
    switch (_Kind) {
    case Kind::None: return true;
    case Kind::Float: return _F == o._F;
    case Kind::Bool: return _B == o._B;
    case Kind::Int: return _I == o._I;
    case Kind::Text: return _S == o._S;
    }
    return false;
}

}  // namespace Lib::Script
