#include "actions/ActionHelper.h"

#include "actions/ActionServices.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "stage/fighters/Chr.h"

namespace Core::Actions {

std::shared_ptr<Chraracter::Chr> ActionHelper::NeedActor(IActionSender* sender, const char* command) {
    if (!sender) return nullptr;
    auto actor = sender->GetActor();
    if (!actor) throw GameException(std::string(command) + ": the sender has no fighter");
    return actor;
}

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
    if (ActionServices::_SetGUIVisible) {
        ActionServices::_SetGUIVisible("get_gold_txt", true);
        ActionServices::_SetGUIVisible("get_gold_ico", true);
    }
    if (ActionServices::_SetGUIText) ActionServices::_SetGUIText("get_gold_txt", std::to_string(GameVar::GetGold));
}

std::string ActionHelper::Prefixed(const char* prefix, long long n) {
    // Appending (not prefix + to_string) keeps g++ 12 release builds free of a false -Wrestrict.
    std::string text = prefix;
    text += std::to_string(n);
    return text;
}

void ActionHelper::TextEffect(const std::string& text, Engine::Vector3 pos, float scale, Engine::Color color) {
    if (ActionServices::_TextEffect) ActionServices::_TextEffect(text, pos, scale, color);
}

}  // namespace Core::Actions
