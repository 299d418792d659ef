/*
 * Supplies resource folders as compile-time constants and a table that pairs each with a text
 * token. Code can use a constant directly, while Replace expands the matching token in loaded
 * text, so both take the folder from the same definition.
 */
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace Core {

// Resource-folder tokens of the scene preload files and the folders they stand for.
struct PathString {
    // Each folder ends in a slash, because callers and Replace put the rest of the path straight
    // behind it: "DATA_SCRIPT:a" becomes "data/script/a".
    static constexpr std::string_view DATA_SCRIPT = "data/script/";
    static constexpr std::string_view DATA_STATUS = "data/status/";
    static constexpr std::string_view DATA_STAGE = "data/stage/";
    static constexpr std::string_view DATA_MAP = "data/map/";
    static constexpr std::string_view DATA_SKILL = "data/skill/";
    static constexpr std::string_view DATA_AI = "data/ai/";
    static constexpr std::string_view DATA_THROW = "data/throw/";
    static constexpr std::string_view DATA_TRAP = "data/trap/";
    static constexpr std::string_view DATA_EFFECT = "data/eff/";
    // The GRA_ folders share no common parent, unlike the DATA_ ones, which all lie under "data/".
    static constexpr std::string_view GRA_EFFECT = "eff/";
    static constexpr std::string_view GRA_CHR = "model/chr/";
    // Lies inside the GRA_CHR folder but has its own token. The colon keeps the two apart:
    // "GRA_CHR:" does not occur in "GRA_CHR_EFF:".
    static constexpr std::string_view GRA_CHR_EFF = "model/chr/eff/";
    static constexpr std::string_view GRA_STAGE = "model/stage/";
    static constexpr std::string_view GRA_TEXTURE = "tex/";
    static constexpr std::string_view GRA_MAP = "model/map/";
    static constexpr std::string_view GRA_STAGE_PARTS = "model/stage/parts/";
    static constexpr std::string_view GRA_MAP_PARTS = "model/map/parts/";
    static constexpr std::string_view GRA_MOTION = "mot/";
    static constexpr std::string_view GRA_GUI = "gui/";
    static constexpr std::string_view GRA_TRAP = "model/trap/";
    static constexpr std::string_view SOUND = "sound/";
    static constexpr std::string_view SHADER = "shader/";
    static constexpr std::string_view DATA_SYS = "data/sys/";
    static constexpr std::string_view DATA_EQUIP = "data/equip/";
    static constexpr std::string_view GRA_EQUIP = "model/equip/";
    static constexpr std::string_view DATA_ITEM = "data/item/";
    static constexpr std::string_view GRA_ITEM = "model/item/";
    static constexpr std::string_view DATA_SHOP = "data/shop/";
    static constexpr std::string_view DATA_MOT = "data/mot/";
    static constexpr std::string_view DATA_PRELOAD = "data/preload/";
    static constexpr std::string_view GRA_EVENT = "model/event/";
    static constexpr std::string_view DATA_ENEMY = "data/enemy/";
    // A folder of its own, not one below DATA_STAGE.
    static constexpr std::string_view DATA_STAGERANGE = "data/stage_range/";

    // Both views own nothing, so they must point at text that lives as long as the table, as
    // string literals do.
    struct Token {
        std::string_view token;
        std::string_view folder;
    };
    // In replacement order. Every token is its name and a colon, except the last.
    static const std::array<Token, 33>& Tokens();

    // Expands every token, one after another in table order, each over the whole text.
    static std::string Replace(std::string_view src);
};

}  // namespace Core
