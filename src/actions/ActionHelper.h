#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "actions/model/IActionSender.h"
#include "engine/core/Math.h"

namespace Chraracter {
class Chr;
}

namespace Core::Actions {

// Small rules shared by the commands.
class ActionHelper {
public:
    ActionHelper() = delete;

    // The sender's actor for a command whose data promises one. No sender at all (a delayed list
    // whose owner has gone): none, and the command does nothing. A sender without an actor breaks
    // the data's rule: an error naming the command.
    static std::shared_ptr<Chraracter::Chr> NeedActor(IActionSender* sender, const char* command);

    // The rectangle mirrored by the facing (x < 0) and placed at the position (x, y).
    static Engine::Rect Place(Engine::Rect rect, float dir_x, Engine::Vector3 pos);
    // Overlap in which touching edges count.
    static bool Overlaps(const Engine::Rect& a, const Engine::Rect& b);

    // Shows the stage's gold on the HUD counter ("get_gold_txt", "get_gold_ico").
    static void ShowGetGold();
    // A key of the scene's GUI registry shown or hidden, or its text set; a missing key (a scene
    // without that HUD item) is skipped.
    static void SetGUIVisible(std::string_view key, bool visible);
    static void SetGUIText(std::string_view key, std::string_view text);
    // prefix followed by n in decimal ("+" 12 -> "+12").
    static std::string Prefixed(const char* prefix, long long n);
    static void TextEffect(const std::string& text, Engine::Vector3 pos, float scale, Engine::Color color);
};

}  // namespace Core::Actions
