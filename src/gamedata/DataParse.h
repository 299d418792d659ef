#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>
#include "engine/core/Text.h"

namespace Core::DataParse {

// Locale-free number forms of the design data: white space trimmed, one leading sign,
// the whole rest a decimal number. Empty result on anything else.
std::optional<int> TryInt(std::string_view text);
std::optional<float> TryFloat(std::string_view text);
std::optional<bool> TryBool(std::string_view text);  // "true"/"false", any letter case

// Int saturating conversions (toward zero; NaN gives 0).
int TruncToInt(float value);
int SaturateToInt(long long value);

// Local name of a node; comments answer "#comment", text nodes "#text".
std::string NodeName(pugi::xml_node node);
bool IsComment(pugi::xml_node node);
// Text of all descendants, comments left out, untrimmed.
std::string InnerText(pugi::xml_node node);
using Engine::Text::Split;

// The file being read, named in every error raised while it is read.
class FileScope {
public:
    explicit FileScope(std::string path);
    ~FileScope();
    FileScope(const FileScope&) = delete;
    FileScope& operator=(const FileScope&) = delete;
    static const std::string& Current();

private:
    std::string _Previous;
};

// Raises Core::GameException "<file> (offset N, <element>): <what>".
[[noreturn]] void Fail(pugi::xml_node node, const std::string& what);
// Writes the same form of text to the warning log and goes on.
void Warn(pugi::xml_node node, const std::string& what);

// A count that the game loops over (drop attempts, pickups, projectiles): true when it is at
// most `max`; above it, a warning naming the file and the element says the count is refused.
bool CountWithin(pugi::xml_node where, long long count, int max, std::string_view what);

// A number outside -limit..limit (a documented range) is refused: a warning naming the file, the
// element and the field, and the fallback in its place.
float InRange(pugi::xml_node where, const char* field, float value, float limit, float fallback);

int ToInt(pugi::xml_node where, std::string_view text);
float ToFloat(pugi::xml_node where, std::string_view text);
bool ToBool(pugi::xml_node where, std::string_view text);

// Element text in a number form.
int TextInt(pugi::xml_node node);
float TextFloat(pugi::xml_node node);
bool TextBool(pugi::xml_node node);

// Attributes: required ones raise when absent.
std::string AttrText(pugi::xml_node node, const char* name);
std::optional<std::string> OptAttrText(pugi::xml_node node, const char* name);
int AttrInt(pugi::xml_node node, const char* name);
float AttrFloat(pugi::xml_node node, const char* name);
std::optional<float> OptAttrFloat(pugi::xml_node node, const char* name);

// Two numbers joined by separator, both required ("2-4", "0.1-0.3").
std::pair<int, int> IntPair(pugi::xml_node where, std::string_view text, char separator);
std::pair<float, float> FloatPair(pugi::xml_node where, std::string_view text, char separator);

}  // namespace Core::DataParse
