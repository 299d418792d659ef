/*
 * Turns attribute text into numbers, lists, booleans and words, reporting bad input as nullopt
 * rather than throwing. The scalar and list parsers share one number routine, so a list element
 * obeys the same sign, range and finiteness rules as a single value. List parsing is all or
 * nothing: one bad element discards the numbers already read.
 */
#include "engine/anim/XmlValues.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace Engine::XmlValues {
namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// One optional sign, then the rest for from_chars (which itself takes no '+').
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // from_chars accepts a minus itself, so without this check "+-5" would read as -5 and "--5" as
    // 5.
    if (text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
    T value{};
    if constexpr (std::is_integral_v<T>) {
        // parse the magnitude wide so that INT_MIN reads back
        long long wide = 0;
        // The magnitude of -2147483648 does not fit an int but fits here; the sign goes on before
        // the range check, so that value passes while 2147483648 is refused.
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), wide);
        if (ec != std::errc{} || p != text.data() + text.size()) return std::nullopt;
        if (negative) wide = -wide;
        if (wide < INT32_MIN || wide > INT32_MAX) return std::nullopt;
        value = static_cast<T>(wide);
    } else {
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Stopping short of the end refuses text such as "1.5x"; the finite check is needed
        // because from_chars reads "inf" and "nan" as numbers.
        if (ec != std::errc{} || p != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
        if (negative) value = -value;
    }
    return value;
}

// Runs of separators count as one, so "1, 2,,3" gives three numbers; empty text gives an empty
// list, not nullopt.
template <class T>
std::optional<std::vector<T>> ParseList(std::string_view text) {
    std::vector<T> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (IsSpace(text[i]) || text[i] == ',')) ++i;
        size_t start = i;
        while (i < text.size() && !IsSpace(text[i]) && text[i] != ',') ++i;
        // Only separators were left, as in "1, 2, ", so the list ends here without an error.
        if (i == start) break;
        auto v = ParseNumber<T>(text.substr(start, i - start));
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}
}  // namespace

std::optional<float> ParseFloat(std::string_view text) { return ParseNumber<float>(text); }
std::optional<int> ParseInt(std::string_view text) { return ParseNumber<int>(text); }
std::optional<std::vector<float>> ParseFloats(std::string_view text) { return ParseList<float>(text); }
std::optional<std::vector<int>> ParseInts(std::string_view text) { return ParseList<int>(text); }

std::optional<bool> ParseBool(std::string_view text) {
    text = Trim(text);
    // Folds only A to Z, so the result does not depend on the locale.
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (auto& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return out;
    };
    auto l = lower(text);
    if (l == "true" || l == "1") return true;
    if (l == "false" || l == "0") return false;
    return std::nullopt;
}

std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !IsSpace(text[i])) ++i;
        if (i > start) out.emplace_back(text.substr(start, i - start));
    }
    return out;
}

}  // namespace Engine::XmlValues
