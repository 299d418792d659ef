/*
 * Turns folder tokens inside a text into resource paths by walking a fixed table. The result of
 * one token's pass is the input of the next.
 */
#include "framework/PathString.h"

namespace Core {

const std::array<PathString::Token, 33>& PathString::Tokens() {
    // The array size must equal the number of entries. A spare entry would hold an empty token,
    // which is found at each position without advancing, so Replace would never finish.
    static const std::array<Token, 33> tokens{{
        {"DATA_SCRIPT:", DATA_SCRIPT},
        {"DATA_STATUS:", DATA_STATUS},
        {"DATA_STAGE:", DATA_STAGE},
        {"DATA_MAP:", DATA_MAP},
        {"DATA_SKILL:", DATA_SKILL},
        {"DATA_AI:", DATA_AI},
        {"DATA_THROW:", DATA_THROW},
        {"DATA_TRAP:", DATA_TRAP},
        {"DATA_EFFECT:", DATA_EFFECT},
        {"GRA_EFFECT:", GRA_EFFECT},
        {"GRA_CHR:", GRA_CHR},
        {"GRA_CHR_EFF:", GRA_CHR_EFF},
        {"GRA_STAGE:", GRA_STAGE},
        {"GRA_TEXTURE:", GRA_TEXTURE},
        {"GRA_MAP:", GRA_MAP},
        {"GRA_STAGE_PARTS:", GRA_STAGE_PARTS},
        {"GRA_MAP_PARTS:", GRA_MAP_PARTS},
        {"GRA_MOTION:", GRA_MOTION},
        {"GRA_GUI:", GRA_GUI},
        {"GRA_TRAP:", GRA_TRAP},
        {"SOUND:", SOUND},
        {"SHADER:", SHADER},
        {"DATA_SYS:", DATA_SYS},
        {"DATA_EQUIP:", DATA_EQUIP},
        {"GRA_EQUIP:", GRA_EQUIP},
        {"DATA_ITEM:", DATA_ITEM},
        {"GRA_ITEM:", GRA_ITEM},
        {"DATA_SHOP:", DATA_SHOP},
        {"DATA_MOT:", DATA_MOT},
        {"DATA_PRELOAD:", DATA_PRELOAD},
        {"GRA_EVENT:", GRA_EVENT},
        {"DATA_ENEMY:", DATA_ENEMY},
        {"DATA_STAGERANGE", DATA_STAGERANGE},
    }};
    return tokens;
}

std::string PathString::Replace(std::string_view src) {
    std::string text(src);
    for (const auto& [token, folder] : Tokens()) {
        // Spares the copy for tokens that do not occur.
        if (text.find(token) == std::string::npos) continue;
        std::string out;
        out.reserve(text.size());
        size_t from = 0;
        // In "X=GRA_CHR:b" the token is found at 2, so "X=" and "model/chr/" are appended and the
        // search goes on at 10, leaving "b" for the tail.
        for (size_t at; (at = text.find(token, from)) != std::string::npos; from = at + token.size()) {
            out.append(text, from, at - from);
            out.append(folder);
        }
        out.append(text, from, std::string::npos);
        text = std::move(out);
    }
    return text;
}

}  // namespace Core
