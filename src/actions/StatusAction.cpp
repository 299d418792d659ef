/*
 * Adds random amounts to the player's HP and MP, floats the amounts as text, caps both values and
 * refreshes the display. A sender whose fighter is not the player is an error.
 */
#include "actions/StatusAction.h"

#include "actions/ActionHelper.h"
#include "engine/core/Random.h"
#include "framework/GameException.h"
#include "gamedata/DataParse.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/Player.h"

namespace Core::Actions {

void StatusAction::Exec(IActionSender* sender) {
    auto actor = ActionHelper::NeedActor(sender, "status");
    if (!actor) return;
    auto* player = dynamic_cast<Chraracter::Player*>(actor.get());
    if (!player || !player->Status) throw GameException("status: the sender's fighter is not the player");
    auto& st = *player->Status;
    const int a = Engine::Random::Range(_HP_Min, _HP_Max);
    const int b = Engine::Random::Range(_MP_Min, _MP_Max);
    st.HP = DataParse::SaturateToInt(static_cast<long long>(st.HP) + a);
    st.MP += static_cast<float>(b);
    const Engine::Vector3 pos = sender->GetPosition();
    // The text shows the amount drawn, not the gain: at 95 of 100 HP a draw of 20 shows +20 but
    // adds only 5.
    if (a != 0) ActionHelper::TextEffect(ActionHelper::Prefixed("+", a), pos, 1, {0, 1, 0, 1});
    if (b != 0) {
        Engine::Vector3 at = pos;
        // Raised a little so that the two texts do not start on the same spot.
        if (a != 0) at.y += 0.02f;
        ActionHelper::TextEffect(ActionHelper::Prefixed("+", b), at, 1, {0, 0, 1, 1});
    }
    if (st.HP > st.HPMax) st.HP = st.HPMax;
    if (st.MP > static_cast<float>(st.MPMax)) st.MP = static_cast<float>(st.MPMax);
    // Comes last so that the display is refreshed from the capped values.
    player->RefreshStatusDisplay();
}

}  // namespace Core::Actions
