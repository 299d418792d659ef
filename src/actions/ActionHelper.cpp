/*
 * Shared steps for the action commands: finding the sender's fighter, placing and testing hit
 * rectangles, and updating HUD items. The HUD calls go through the scene's GUI controller and do
 * nothing when there is none. The class holds no state of its own.
 */
#include "actions/ActionHelper.h"

#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/TextEffect.h"
#include "stage/fighters/Chr.h"

namespace Core::Actions {

std::shared_ptr<Chraracter::Chr> ActionHelper::NeedActor(IActionSender* sender, const char* command) {
    if (!sender) return nullptr;
    auto actor = sender->GetActor();
    if (!actor) throw GameException(std::string(command) + ": the sender has no fighter");
    return actor;
}

// Mirroring swaps the edges, so the width is subtracted too. With x 1, width 2 and position 10,
// facing right covers 11 to 13; facing left gives x = -1 - 2 = -3, covering 7 to 9. A dir_x of 0
// counts as facing right.
Engine::Rect ActionHelper::Place(Engine::Rect rect, float dir_x, Engine::Vector3 pos) {
    if (dir_x < 0) rect.x = -rect.x - rect.width;
    rect.x += pos.x;
    rect.y += pos.y;
    return rect;
}

bool ActionHelper::Overlaps(const Engine::Rect& a, const Engine::Rect& b) {
    return a.xMin() <= b.xMax() && b.xMin() <= a.xMax() && a.yMin() <= b.yMax() && b.yMin() <= a.yMax();
}

void ActionHelper::ShowGetGold() {
    SetGUIVisible("get_gold_txt", true);
    SetGUIVisible("get_gold_ico", true);
    SetGUIText("get_gold_txt", std::to_string(GameVar::GetGold));
}

void ActionHelper::SetGUIVisible(std::string_view key, bool visible) {
    if (auto* gui = GameVar::GUICon.get())
        if (auto obj = gui->Find(key)) obj->SetVisible(visible);
}

// The cast leaves an item that is not a text label untouched.
void ActionHelper::SetGUIText(std::string_view key, std::string_view text) {
    if (auto* gui = GameVar::GUICon.get())
        if (auto* label = dynamic_cast<X2D::XGUI::GUISpriteText*>(gui->Find(key).get())) label->SetText(text);
}

std::string ActionHelper::Prefixed(const char* prefix, long long n) {
    // Appending (not prefix + to_string) keeps g++ 12 release builds free of a false -Wrestrict.
    std::string text = prefix;
    text += std::to_string(n);
    return text;
}

void ActionHelper::TextEffect(const std::string& text, Engine::Vector3 pos, float scale, Engine::Color color) {
    ::TextEffect::Create(text, pos, scale, color);
}

}  // namespace Core::Actions
