/*
 * Floats the stored text at the sender's position, or does nothing without a sender.
 */
#include "actions/TextEffectAction.h"

#include "actions/ActionHelper.h"

namespace Core::Actions {

void TextEffectAction::Exec(IActionSender* sender) {
    if (sender) ActionHelper::TextEffect(_Text, sender->GetPosition(), _Scale, _Color);
}

}  // namespace Core::Actions
