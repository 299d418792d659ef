/*
 * Extends the common fighter with what only the player has: HUD boxes, a low-HP screen, skill
 * times shortened by level, a limit on repeated hits, and the sequence after death. Update runs
 * the timers that Charge, NoDamageTimer and HitDamageResult start. Damage filters hits before the
 * base class applies them, refreshes the HUD and, on death, starts a routine that offers a revival
 * or ends the game. That ending saves, then loads the map. HUD objects may be absent, so their use
 * is guarded throughout.
 */
#include "stage/fighters/Player.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GameObjectUtils.h"
#include "framework/gui/TextEffect.h"
#include "framework/gui/ToastBehaviour.h"
#include "gamedata/DataManager.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "stage/Effect.h"
#include "gamedata/records/ChrStatus.h"
#include "gamedata/records/PlayerData.h"
#include "gamedata/records/SkillData.h"
#include "gamedata/records/SkillElement.h"

namespace Chraracter {

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;
using X2D::XGUI::GUISprite;

// Names the stage to stand on when the map opens: first the running stage's own answer, then the
// StageOnMap of the current stage, and failing that the current stage's key. Without a current
// stage it gives nothing.
std::function<std::optional<std::string>()> Player::_StageOnMap = []() -> std::optional<std::string> {
    if (Core::DataManager::_RunningStageOnMap)
        if (auto on_map = Core::DataManager::_RunningStageOnMap()) return on_map;
    const auto& key = Core::DataManager::CurrentStage;
    if (!key) return std::nullopt;
    auto stage = Core::DataManager::GetStageStatus(*key);
    return stage.StageOnMap ? stage.StageOnMap : key;
};

std::function<bool()> Player::_SaveGame = [] { return Core::DataManager::SaveGame(); };

namespace {

Engine::Vector2 GuiPointOfScreen(float x, float y) {
    const Vector3 p = X2D::XGUI::GUIController::ScreenToGUI({x, y, 0});
    return {p.x, p.y};
}

void PlayEff(const char* id, float pitch = 1) { Sound::SoundController::EffPlay(std::string(id), 0, 0, 0, pitch); }

// The shortest text that reads back as the same float.
std::string Short(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Format0(std::string msg, const std::string& arg) {
    // The search resumes behind the inserted text, so an argument that itself contains {0} is not
    // replaced again. "{0} left" with "3" gives "3 left".
    for (size_t at = msg.find("{0}"); at != std::string::npos; at = msg.find("{0}", at + arg.size()))
        msg.replace(at, 3, arg);
    return msg;
}

}  // namespace

Player::Player(Engine::Transform* root, std::string name, std::shared_ptr<ChrStatus> status, Vector3 pos)
    : Chr(root, std::move(name), std::move(status), pos) {
    if (!Status) return;
    // Set before the early return below, so that a fighter without a HUD still belongs to the
    // player group and GetTarget can tell sides apart.
    Status->Group = ChrStatus::GROUP_PLAYER;
    auto* con = Core::GameVar::GUICon.get();
    if (!root || !con) return;  // a bare fighter (tests of the commands and the scene state)

    const float w = static_cast<float>(Engine::Screen::Width());
    const float h = static_cast<float>(Engine::Screen::Height());
    _MyGUIStatus = std::make_unique<GUIStatus>(GuiPointOfScreen(0.01f * w, h - 0.01f * h));
    // The second box starts at half the screen width and shows the fighter last hit;
    // HitDamageResult fills it.
    _TargetGUIStatus = std::make_unique<GUIStatus>(GuiPointOfScreen(w - 0.5f * w, h - 0.01f * h));

    auto* screen = con->AddSprite("weakness_screen", "weakness_screen", {0, 0}, 0, false);
    Lib::GameObjectUtils::FitScreenGUIGrid(screen);
    screen->SetVisible(false);
    // Kept as a weak reference from the registry, not as the pointer returned above, so a registry
    // torn down first leaves null here.
    _WeaknessScreen = con->Find("weakness_screen");

    if (auto* model = _Model.Get()) {
        auto* anim = model->GetComponent<Engine::Animation>();
        if (anim && Status->MotPath) anim->AddClip("mot/" + *Status->MotPath + "/clear_stage", "clear_stage");
    }
}

Player::~Player() = default;

// ---- skills

float Player::GetSkillTime(int lv, float time) {
    // 1 % shorter a level, in the same float steps; the value settles after at most some
    // twenty thousand steps, so a level from an edited save stops there.
    for (int i = 1; i < lv; ++i) {
        const float next = time + time * -0.01f;
        // Stops once a step no longer changes the value, as with 0, or would leave the finite
        // range; the last value is kept.
        if (next == time || !std::isfinite(next)) break;
        time = next;
    }
    // Level 1 or lower returns the time unchanged. At level 3 a time of 10 goes to 9.9 and then to
    // about 9.801.
    return time;
}

// The base setup runs first, because the loop works on whatever the skill slots hold at that
// moment. It writes the shortened times into those skill objects themselves. Slot 0 has no level
// and keeps its times.
void Player::InitSkillAndAction() {
    Chr::InitSkillAndAction();
    if (!Core::DataManager::PlayerData) return;
    const auto& data = *Core::DataManager::PlayerData;
    const int levels[3] = {data.SkillLv1.Get(), data.SkillLv2.Get(), data.SkillLv3.Get()};
    for (int n = 1; n <= 3; ++n) {
        const auto& skill = _Skill.Slot[static_cast<size_t>(n)];
        if (!skill) continue;
        const int lv = levels[n - 1];
        const float old_time = skill->CoolTime;
        skill->CoolTime = GetSkillTime(lv, skill->CoolTime);
        Engine::Log::Info("cooltime[" + std::to_string(n) + "] : " + Short(old_time) + " -> " + Short(skill->CoolTime));
        for (auto& element : skill->Elements) {
            if (!element) continue;
            // The element times shrink with the same level as the cool-down, so the whole move
            // gets faster, not just its button.
            element->ActionTime = GetSkillTime(lv, element->ActionTime);
            element->CompleteTime = GetSkillTime(lv, element->CompleteTime);
        }
    }
}

// Null means either a type outside the slots or an empty slot, so callers must check the result.
std::shared_ptr<Skill::SkillData> Player::GetSkillSlot(int type) const {
    if (type < 0 || type >= Skill::Skills::COUNT) return nullptr;
    return _Skill.Slot[static_cast<size_t>(type)];
}

bool Player::Attack(int type) {
    if (!Chr::Attack(type)) return false;
    _RefreshStatusBox();
    return true;
}

// The time scale goes into the speed here, so at a scale of 0.5 the base class gets half the
// speed.
void Player::Move(Vector2 vec, float speed) { Chr::Move(vec, speed * Engine::Time::TimeScale()); }

void Player::Charge() {
    Chr::Charge();
    _RefreshStatusBox();
    // Tested after the base class has charged. At full MP the timer is no longer renewed, so
    // Update lets it run out and ends the flash. Each call below full MP starts CHARGE_TIME
    // afresh.
    if (Status && Status->MP < static_cast<float>(Status->MPMax)) {
        _IsChargeEff = true;
        _ChargeTimer = CHARGE_TIME;
        if (_MyGUIStatus) _MyGUIStatus->MpFlash();
    }
}

void Player::NoMP() {
    if (!IsEnabled) return;
    Chr::NoMP();
    // One hint at a time: while the last effect is still alive, no second one is created.
    if (_Finger.Get()) return;
    Vector3 root;
    if (auto* r = Core::GameVar::Root.Get()) root = r->transform().Position();
    Vector3 pos = localPosition + root;
    // Keeps the hint within a fixed band, however far out the fighter stands: x 0.4 becomes 0.15,
    // and y -0.3 becomes -0.1.
    pos.x = std::clamp(pos.x, -0.15f, 0.15f);
    pos.y = std::max(pos.y, -0.1f);
    auto parts = Core::DataManager::GetEffectStatus("charge_finger");
    if (!parts || parts->empty()) return;
    _Finger = X2D::Eff::Effect::Create(parts->front(), pos, {-1, 0}, false);
}

// Fills in the action state by hand with no skill element, so the fighter goes through the
// throwing motion and sound with nothing attached to it.
void Player::NoThrowItem() {
    if (!IsEnabled) return;
    StartAnimation("shot");
    _Action._CurrentSkillElement = nullptr;
    _Action.Timer = 0;
    _Action.Type = Action::TYPE_OTHER;
    _Action.IsActive = true;
    _Action.IsAction = false;
    _Action.ActionTime = 0;
    _Action.ActionCompleteTime = 0.5f;
    PlayEff("swing05");
}

// Replaces the current action with a hit state of zero length and opens the time in which Damage
// refuses hits. The yellow flash gets the same DMG_TIME, so it shows how long that lasts.
void Player::NoDamageTimer() {
    _Action._CurrentSkillElement = nullptr;
    _Action.Timer = 0;
    _Action.Type = Action::TYPE_DMG;
    _Action.IsActive = true;
    _Action.IsAction = false;
    _Action.ActionTime = 0;
    _Action.ActionCompleteTime = 0;
    _DmgTimer = DMG_TIME;
    FlashEffect(DMG_TIME, false, Color{1, 1, 0, 1}, 1);
}

// ---- the frame

void Player::Update() {
    Chr::Update();
    const float dt = Engine::Time::DeltaTime();
    if (_IsChargeEff) {
        _ChargeTimer -= dt;
        // Charge renews the timer on each call, so it falls below zero only after charging has
        // stopped for CHARGE_TIME.
        if (_ChargeTimer < 0) {
            _IsChargeEff = false;
            if (_MyGUIStatus) _MyGUIStatus->MpFlashEnd();
        }
    }
    if (IsWeaknessVisible() && Status) {
        const float a = std::cos(_WeaknessRad);
        // The pulse quickens as HP falls. With HPMax 100, HP 25 gives 100 / 25 * 0.5 = 2 radians a
        // second and HP 10 gives 5; 30 is the ceiling, also used at HP 0, where the division must
        // not happen.
        const float rate = Status->HP > 0 ? std::min(static_cast<float>(Status->HPMax) / static_cast<float>(Status->HP) * 0.5f, 30.0f)
                                          : 30.0f;
        _WeaknessRad += dt * rate;
        if (auto* screen = WeaknessScreen()) {
            if (auto* go = screen->GameObject.Get()) {
                std::vector<Engine::MeshRenderer*> renderers;
                go->GetComponentsInChildren(renderers);
                // The cosine runs from -1 to 1, so the opacity swings between 0.2 and 1 and the
                // frame never fades out fully.
                for (auto* r : renderers) r->GetMaterial().SetColor(Color{1, 1, 1, (a + 1) * 0.4f + 0.2f});
            }
        }
    }
    // Left to run below zero; Damage only asks whether it is above.
    _DmgTimer -= dt;
    if (_IsTargetStatusTimer) {
        _TargetStatusTimer -= dt;
        if (_TargetStatusTimer < 0) {
            _IsTargetStatusTimer = false;
            if (_TargetGUIStatus) _TargetGUIStatus->Visible(false);
        }
    }
}

// ---- hits

void Player::Damage(std::shared_ptr<Chr> actor, int atk, Vector2 blowVec, float blowPow, float waitTime) {
    // Hits that land while the player is still reeling are counted. The hit that reaches DMG_COUNT
    // does no harm and calls NoDamageTimer instead. The count is kept while the action type stays
    // TYPE_DMG, so further hits come here again and renew the timer.
    if (_Action.Type == Action::TYPE_BLOW_UPPER || _Action.Type == Action::TYPE_DMG) {
        ++_DmgCount;
        if (_DmgCount >= DMG_COUNT) {
            NoDamageTimer();
            return;
        }
    } else {
        // A hit outside the reeling states starts a new count, and is dropped while the timer from
        // NoDamageTimer still runs.
        _DmgCount = 0;
        if (_DmgTimer > 0) return;
    }
    // Remembered before the base class takes the HP, so that the death sequence starts only on the
    // hit that kills, not on later ones.
    const bool was_alive = IsAlive;
    ++Core::GameVar::DmgCount;
    Chr::Damage(std::move(actor), atk, blowVec, blowPow, waitTime);
    RefreshStatusDisplay();
    if (was_alive && !IsAlive) {
        Sound::SoundController::BGMStop(0, 1);
        // Fighters, input and play are stopped before the routine starts, so the fight does not go
        // on behind the revival question.
        Core::GameVar::SetChrEnabled(false);
        Core::GameVar::CanOperator = false;
        Core::GameVar::Play(false);
        _Start(_RevivalRoutine(Core::GameVar::RevivalBallTmp <= 0));
    }
}

void Player::HitDamageResult(Chr* chr) {
    // Only real fighters of another group fill the target box; hits on other types of object leave
    // it as it was.
    if (!chr || !chr->Status || chr->Status->Type != ChrType::Chr) return;
    if (chr->Status->Group == ChrStatus::GROUP_PLAYER) return;
    if (_TargetGUIStatus) _TargetGUIStatus->Refresh(*chr);
    // A living target stays on show. A defeated one starts the timer, and Update hides the box
    // when it runs out.
    if (!chr->IsAlive) {
        _TargetStatusTimer = TARGET_STATUS_TIME;
        _IsTargetStatusTimer = true;
    }
}

void Player::DefeatResult(Chr* chr) {
    // Counted before the checks, so a defeat worth no experience still adds to the total.
    ++Core::GameVar::KilledCount;
    if (!chr || !chr->Status || chr->Status->Exp <= 0) return;
    const int exp = chr->Status->Exp;
    Core::GameVar::GetExp += exp;
    float height = 0;
    if (auto* model = _Model.Get()) height = model->transform().LocalPosition().y;
    // The position's y is used twice: raised by the model's height, and negated as z. A fighter at
    // (1, 2) with height 0.5 puts the text at (1, 2.5, -2).
    const Vector3 at{localPosition.x, localPosition.y + height, -localPosition.y};
    TextEffect::Create("XP+" + std::to_string(exp), at, 0.8f, Color{1, 1, 0, 1});
}

std::shared_ptr<Chr> Player::GetTarget() {
    std::shared_ptr<Chr> best;
    float best_d = 0;
    const int group = Status ? Status->Group : ChrStatus::GROUP_PLAYER;
    for (const auto& chr : Core::GameVar::Chrs) {
        // Skips empty entries, the player, the defeated and fighters of the same group. Null is
        // returned when nobody is left; at equal distance the earlier one in the list wins.
        if (!chr || chr.get() == this || !chr->IsAlive || !chr->Status || chr->Status->Group == group) continue;
        const float d = Vector3::Distance(localPosition, chr->localPosition);
        if (!best || d < best_d) {
            best = chr;
            best_d = d;
        }
    }
    return best;
}

void Player::Destroy() {
    // The base class goes first, while Status and the boxes still exist. Once Status is null, the
    // methods here that check it do nothing.
    Chr::Destroy();
    if (_MyGUIStatus) _MyGUIStatus->Dispose();
    if (_TargetGUIStatus) _TargetGUIStatus->Dispose();
    _MyGUIStatus.reset();
    _TargetGUIStatus.reset();
    Status = nullptr;
    _Finger.Reset();
    _WeaknessScreen.reset();
}

// ---- HUD

GUISprite* Player::WeaknessScreen() const { return dynamic_cast<GUISprite*>(_WeaknessScreen.lock().get()); }

bool Player::IsWeaknessVisible() const {
    auto* screen = WeaknessScreen();
    return screen && screen->IsVisible;
}

void Player::RefreshStatusDisplay() {
    _RefreshStatusBox();
    _RefreshWeaknessScreen();
}

// The low-HP frame belongs to the HUD: shown while HP is under a quarter and the HUD is up.
void Player::_RefreshWeaknessScreen() {
    // Strictly under a quarter: with HPMax 100 the frame shows at HP 24 but not at 25.
    if (auto* screen = WeaknessScreen(); screen && Status)
        screen->SetVisible(!_StatusHidden && static_cast<float>(Status->HPMax) * 0.25f > static_cast<float>(Status->HP));
}

// A refresh shows the box; while the stage keeps the HUD hidden (the results, a reward event's
// board) it is brought up to date and stays hidden.
void Player::_RefreshStatusBox() {
    if (!_MyGUIStatus) return;
    // Refresh ends by showing the box, so the hiding has to come after it.
    _MyGUIStatus->Refresh(*this);
    if (_StatusHidden) _MyGUIStatus->Visible(false);
}

void Player::VisibleStatusDisplay(bool visible) {
    // Stored first, because the low-HP frame below and later refreshes go by it.
    _StatusHidden = !visible;
    if (_MyGUIStatus) _MyGUIStatus->Visible(visible);
    _RefreshWeaknessScreen();
    if (!_TargetGUIStatus) return;
    // Hiding always applies, but a box whose fighter was defeated at its last refresh is not
    // brought back.
    if (!visible || _TargetGUIStatus->IsAlive()) _TargetGUIStatus->Visible(visible);
}

// Restores only the fighter and its display. The input, play state and enabled fighters that
// Damage switched off are not turned on again here.
void Player::Revival() {
    if (!Status) return;
    Status->HP = Status->HPMax;
    IsAlive = true;
    StartAnimation("idle", 1, true);
    RefreshStatusDisplay();
}

// ---- death

void Player::_Start(Engine::Routine routine) {
    // Routines run on the scene's Mono object; without one the routine is dropped and nothing
    // happens.
    if (auto* mono = Core::GameVar::Mono.Get()) mono->StartRoutine(std::move(routine));
}

void Player::EndGame() { _Start(_EndGameRoutine()); }

// With no ball left it hands over to the ending. Otherwise it hides the pause button and, after
// the fanfare, asks whether to use a ball. The answer is not handled in this routine.
Engine::Routine Player::_RevivalRoutine(bool no_ball) {
    co_await Engine::Wait(0.0001f);
    Engine::Time::SetTimeScale(0.5f);
    if (no_ball) {
        EndGame();
        co_return;
    }
    if (auto* con = Core::GameVar::GUICon.get()) {
        if (auto pause = con->Find("pause_bt")) pause->SetVisible(false);
    }
    PlayEff("fanfare_e_9");
    co_await Engine::Wait(1);
    // Fetched again, since the registry may have changed or gone during the wait.
    if (auto* con = Core::GameVar::GUICon.get()) {
        const std::string text =
            Format0(Core::DataManager::GetMsg("revival_conf"), std::to_string(Core::GameVar::RevivalBallTmp));
        con->MsgBox("revival_conf", text, X2D::XGUI::GUIController::OK | X2D::XGUI::GUIController::Cancel, 1);
    }
}

Engine::Routine Player::_EndGameRoutine() {
    co_await Engine::Wait(0.0001f);
    Engine::Time::SetTimeScale(0.5f);
    PlayEff("fanfare_e_9");
    co_await Engine::Wait(0.5f);

    auto* con = Core::GameVar::GUICon.get();
    if (con) {
        auto* mask = con->AddSprite("clear_stage_mask", "mask_in", {0, 0}, 100, false);
        Lib::GameObjectUtils::FitScreenGUIGrid(mask);
    }
    co_await Engine::Wait(0.2f);

    const std::string text = Core::DataManager::GetMsg("player_die");
    // Character starts (UTF-8): typing and erasing go by characters, never split one.
    std::vector<size_t> starts;
    // UTF-8 continuation bytes have 10 as their top two bits and are skipped. The bytes C3 A9 21,
    // an accented letter and an exclamation mark, give starts 0 and 2.
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    std::weak_ptr<X2D::XGUI::XGUIObj> label;
    // The registry is looked up again after the waits, and the text's limit is its number of
    // characters, not bytes.
    if ((con = Core::GameVar::GUICon.get())) {
        const float w = static_cast<float>(Engine::Screen::Width());
        const float h = static_cast<float>(Engine::Screen::Height());
        con->AddText("player_die", static_cast<int>(starts.size()), 0, GuiPointOfScreen(0.5f * w, 0.5f * h), 110, 1,
                     Color{1, 0, 0, 1}, false, "font1");
        label = con->Find("player_die");
    }
    auto show = [&label](const std::string& s) {
        if (auto* t = dynamic_cast<X2D::XGUI::GUISpriteText*>(label.lock().get())) t->SetText(s);
    };
    // typed word by word
    for (size_t n = 0; n < starts.size(); ++n) {
        const size_t end = n + 1 < starts.size() ? starts[n + 1] : text.size();
        show(text.substr(0, end));
        const char c = text[starts[n]];
        // Waiting only at a space or full stop makes the text appear a word at a time, though it
        // is set character by character.
        if (c == '.' || c == ' ') {
            PlayEff("hit79", Engine::Random::Range(0.9f, 1.1f));
            co_await Engine::Wait(Engine::Random::Range(0.05f, 0.1f));
        }
    }
    co_await Engine::Wait(0.3f);

    ToastBehaviour::Create(Core::DataManager::GetMsg("save_game"), 0.2f);
    co_await Engine::Wait(0.1f);
    // Written into the player data before saving, so the save holds the number of balls actually
    // left.
    if (auto& data = Core::DataManager::PlayerData) data->RevivalBall.Set(Core::GameVar::RevivalBallTmp);
    // A missing save hook counts as a failed save.
    const bool saved = _SaveGame && _SaveGame();
    co_await Engine::Wait(0.5f);
    ToastBehaviour::Hide();
    co_await Engine::Wait(0.2f);
    // A failed write is told as such: the last save stays the one on disk.
    if (saved)
        ToastBehaviour::Create(Core::DataManager::GetMsg("save_game_complete"), Color{0, 1, 0, 1}, 0.2f, 1);
    else
        ToastBehaviour::Create(Core::DataManager::GetMsg("save_game_failed"), Color{1, 0, 0, 1}, 0.2f, 1);
    co_await Engine::Wait(0.5f);
    ToastBehaviour::Hide();

    // erased from the left, one character a frame
    for (size_t n = 0; n < starts.size(); ++n) {
        const size_t end = n + 1 < starts.size() ? starts[n + 1] : text.size();
        // Each erased character is replaced by a space, so the length stays the same and the rest
        // does not shift: "abc" becomes " bc", then two spaces and "c".
        show(std::string(n + 1, ' ') + text.substr(end));
        co_await Engine::Wait(0.0001f);
    }
    co_await Engine::Wait(0.5f);

    // Puts back the skill set held in PlayerStatusSkillTmp, if there is one, before the map loads.
    if (Core::DataManager::PlayerStatus && Core::GameVar::PlayerStatusSkillTmp)
        Core::DataManager::PlayerStatus->Skill = *Core::GameVar::PlayerStatusSkillTmp;
    // Must be settled before the level change, while the current stage can still be asked.
    Core::DataManager::CurrentStageOnMap = _StageOnMap ? _StageOnMap() : std::nullopt;
    ChangeSceneBehaviourScript::LoadLevel("map", nullptr);
}

}  // namespace Chraracter
