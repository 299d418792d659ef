/*
 * Trims, splits and normalises line ends in single passes; Trim returns a view into the caller's
 * text, which must outlive it, while the others build new strings.
 */
#include "engine/core/Text.h"

namespace Engine::Text {

std::string_view Trim(std::string_view text, std::string_view space) {
    const size_t a = text.find_first_not_of(space);
    if (a == std::string_view::npos) return text.substr(text.size());
    const size_t b = text.find_last_not_of(space);
    return text.substr(a, b - a + 1);
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        // A separator at the very end makes start equal the size, so one last empty part follows:
        // "a," gives two.
        start = at + 1;
    }
    return parts;
}

std::string UnifyLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out.push_back('\n');
            // Skips the LF of a pair, since its CR has already written one.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string DropCrOfCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // A CR that ends the text stays, and CR CR LF keeps its first CR.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out.push_back(text[i]);
    return out;
}

}  // namespace Engine::Text
