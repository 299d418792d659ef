#pragma once
#include <string>
#include <string_view>
#include <vector>

// Plain text helpers shared by every reader of text files, the engine's and the game's.
namespace Engine::Text {

// The white-space sets the readers trim. They differ on purpose: each keeps what its format
// treats as part of a value.
inline constexpr std::string_view WHITE_SPACE = " \t\n\r\v\f";     // C's isspace: design data, XML values, notices
inline constexpr std::string_view BLANKS_AND_LINE_ENDS = " \t\r\n";  // GUI style sheets
inline constexpr std::string_view BLANKS_AND_CR = " \t\r";           // one line of a touch replay (CR of a CR LF file)
inline constexpr std::string_view SPACES = " ";                      // preload-list arguments: tabs stay

// Without the leading and trailing characters of the set.
std::string_view Trim(std::string_view text, std::string_view space = WHITE_SPACE);

// Every part between separators, empty ones included ("a,,b" gives three; "" gives one).
std::vector<std::string> Split(std::string_view text, char separator);

// CR LF and a lone CR both become LF.
std::string UnifyLineEnds(std::string_view text);
// Only CR LF becomes LF; a lone CR stays in its line.
std::string DropCrOfCrLf(std::string_view text);

}  // namespace Engine::Text
