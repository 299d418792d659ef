#pragma once
#include "engine/core/Text.h"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine::XmlValues {

// Text to number: white space trimmed, one leading sign, then the whole rest must be the number.
// Non-finite values are refused: a file never needs them and they would poison every sum.
std::optional<float> ParseFloat(std::string_view text);
std::optional<int> ParseInt(std::string_view text);
// Numbers separated by white space or commas.
std::optional<std::vector<float>> ParseFloats(std::string_view text);
std::optional<std::vector<int>> ParseInts(std::string_view text);
// "true" / "false" in any letter case, or "1" / "0".
std::optional<bool> ParseBool(std::string_view text);

using Engine::Text::Trim;  // white space as C's isspace
// Words separated by white space.
std::vector<std::string> SplitWords(std::string_view text);

}  // namespace Engine::XmlValues
