/*
 * Turns a cleared stage's tallies into stored progress while the results are on show. Create
 * attaches the component to the template, Start fills in the texts and moves the stage index on,
 * and animation events then drive StartAnimComplete, whose event 3 starts the _Event1 routine.
 * That routine credits the gold, feeds experience through _AddExp in small steps, submits the
 * scores and plays the closing clip; EndAnimComplete marks the screen as ended. The steps share
 * GameVar's counters and DataManager's records, so their order matters: GetExp, for one, is
 * overwritten by the perfect bonus halfway through.
 */
#include "stage/ClearStageBehaviour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "framework/timeractions/anim/AlphaAnimation.h"
#include "framework/timeractions/anim/ColorAnimation.h"
#include "framework/GameException.h"
#include "framework/GameServiceHelper.h"
#include "framework/GameVar.h"
#include "framework/timeractions/anim/ScaleAnimation.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "framework/timeractions/anim/Transition.h"
#include "framework/XDepth.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GUISpriteText.h"
#include "framework/gui/GameObjectUtils.h"
#include "framework/gui/SpriteText.h"
#include "framework/gui/TextEffect.h"
#include "framework/gui/ToastBehaviour.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"
#include "stage/ComboEffect.h"
#include "stage/GameBehaviourScript.h"
#include "stage/StageController.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/Player.h"
#include "gamedata/records/PlayerData.h"

using Core::DataManager;
using Core::GameVar;
using Engine::Color;
using Engine::Vector3;
using X2D::XGUI::GUISpriteText;
namespace Anim = Core::TimerActions::Anim;

namespace {

void PlayEff(const char* id) { Sound::SoundController::EffPlay(std::string(id)); }

// Gives null both for a null object and for one with no renderer below it, so callers need a
// single check.
Engine::MeshRenderer* FirstRenderer(Engine::SceneObject* obj) {
    if (!obj) return nullptr;
    std::vector<Engine::MeshRenderer*> renderers;
    obj->GetComponentsInChildren(renderers);
    return renderers.empty() ? nullptr : renderers.front();
}

// For template parts the screen can't work without: a renamed or absent child stops Start with an
// exception naming it, instead of a null pointer turning up later.
Engine::SceneObject* Need(Engine::SceneObject& root, const char* name) {
    auto* child = Lib::GameObjectUtils::FindChild(root, name);
    if (!child) throw Core::GameException(std::string(ClearStageBehaviour::TEMPLATE) + ": " + name + " missing");
    return child;
}

// Switches the object and its first child only; further children and deeper levels keep their own
// active flag.
void SetActiveTree(Engine::SceneObject* obj, bool active) {
    if (!obj) return;
    obj->SetActive(active);
    if (obj->transform().ChildCount() > 0) obj->transform().GetChild(0)->Object().SetActive(active);
}

// Replaces the first "{0}" only, and a message without that mark comes back unchanged. The 3 is
// the length of the mark.
std::string Format0(std::string msg, const std::string& arg) {
    if (auto at = msg.find("{0}"); at != std::string::npos) msg.replace(at, 3, arg);
    return msg;
}

// Truncates toward zero and saturates (NaN is 0).
int ToInt(float v) {
    // NaN is the one value that differs from itself. It has to be caught first, because it would
    // fail both range tests below and reach the cast.
    if (!(v == v)) return 0;
    // The limit has no exact float form and rounds up to 2147483648, so the test must be >=: that
    // value no longer fits an int, and casting it would be undefined behaviour.
    if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// The gold amount's colour on the dark backing.
constexpr Color GOLD{1, 0.85f, 0.2f, 1};

// Reads the index as it stands now: the cleared stage until Start adds one, the following stage
// from then on. Without a stored index it is 0.
int StageIndex() { return DataManager::StageIndex ? DataManager::StageIndex->Get() : 0; }

// A missing texture leaves the material bare: the screen goes on.
void SetTexture(Engine::SceneObject* obj, const std::string& path) {
    auto* r = FirstRenderer(obj);
    if (!r) return;
    r->GetMaterial().SetMainTexture(Engine::Resources::Exists(path) ? Engine::Texture::Load(path) : nullptr);
}

// With no timer the action is dropped and its object keeps the look it had.
void Add(std::shared_ptr<Core::TimerActions::TimerAction> action) {
    if (GameVar::Timer) GameVar::Timer->Add(std::move(action));
}

}  // namespace

// A template that already carries the component keeps it, so the root never gets a second screen
// from here, which would pay the rewards twice.
ClearStageBehaviour* ClearStageBehaviour::Create() {
    auto* root = Engine::ModelTemplate::Instantiate(TEMPLATE);
    if (!root) throw Core::GameException(std::string(TEMPLATE) + ": resource not found");
    auto* screen = root->GetComponent<ClearStageBehaviour>();
    return screen ? screen : root->AddComponent<ClearStageBehaviour>();
}

// Centres the digits in a field of nine by padding the front. One digit gives (9 - 1) / 2 = 4, so
// 7 becomes "////7". Two digits give 3.5, which rounds to 4 and loses one for the even count, so
// 12 becomes "///12". Four digits give 2.5, which rounds to 2 and leaves one slash.
std::string ClearStageBehaviour::StageNumberText(int index) {
    const std::string digits = std::to_string(index);
    const int n = static_cast<int>(digits.size());
    int pad = static_cast<int>(std::nearbyint((9.0 - n) / 2.0));  // half to even (default rounding)
    if (n % 2 == 0) --pad;
    return std::string(static_cast<size_t>(std::max(pad, 0)), '/') + digits;
}

// Seconds below a full minute are dropped, and the day count has no upper limit. For example 90061
// seconds are 1 day, 25 % 24 = 1 hour and 1501 % 60 = 1 minute, giving "01 day 01:01".
std::string ClearStageBehaviour::ClearTimeText(unsigned long long seconds) {
    const unsigned long long days = seconds / 86400, hours = seconds / 3600 % 24, minutes = seconds / 60 % 60;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02llu day %02llu:%02llu", days, hours, minutes);
    return buf;
}

long long ClearStageBehaviour::ClearTimeScore(unsigned long long seconds) {
    // The largest number of seconds that can still be multiplied by 1000 without overflowing a
    // signed 64-bit value. Anything above it is treated like zero, while 90 seconds simply give
    // 90000.
    constexpr unsigned long long limit = static_cast<unsigned long long>(std::numeric_limits<long long>::max()) / 1000;
    if (seconds == 0 || seconds > limit) return std::numeric_limits<long long>::max();
    return static_cast<long long>(seconds) * 1000;
}

// Needs GameVar::GUICon, DataManager::PlayerStatus and DataManager::PlayerData to exist already,
// since they are dereferenced unchecked. Texts are created with alpha 0 and stay invisible until
// StartAnimComplete fades them in.
void ClearStageBehaviour::Start() {
    GameBehaviourScript::SetStatusVisible(false);
    // The stage goes out of sight under the results: its fighter takes no more taps or drags.
    GameVar::CanOperator = false;
    auto& root = Object();
    root.transform().SetLocalPosition({0, 0, Core::XDepth::GetGuiZPos(0)});
    _ExpBar_C = Need(root, "xp_bar_c");
    _ExpBar_R = Need(root, "xp_bar_r");
    _LvUp = Need(root, "lv_up");
    auto& gui = *GameVar::GUICon;
    auto& status = *DataManager::PlayerStatus;
    auto& data = *DataManager::PlayerData;
    const float w = static_cast<float>(Engine::Screen::Width()), h = static_cast<float>(Engine::Screen::Height());

    // the big stage number, before the index moves on
    {
        const int index = StageIndex();
        const int n = static_cast<int>(std::to_string(index).size());
        const std::string shown = StageNumberText(index);
        auto* text = SpriteText::Create("SpriteText", 9, 8, -1, 3, Color{1, 1, 1, 0}, "font5", shown, 11, 0, 0.8f, 47);
        text->SetText(shown);  // the layout alone shows no glyph
        _StageIndexText = text;
        // The width stays 0 when the text has no mesh, and the number is then placed without the
        // half-width shift.
        float width = 0;
        if (auto* r = text->Renderer(); r && r->GetMesh()) width = r->WorldBounds().Size().x;
        const Vector3 at = X2D::XGUI::GUIController::ScreenToGUI({0.5f * w, 0.65f * h, 0});
        // Half the measured width is added to bring the padded text to the middle of the screen;
        // an even digit count gets a further small nudge, as its padding can't be symmetrical.
        text->Object().transform().SetPosition({at.x + width / 2 - (n % 2 == 0 ? 0.01f : 0), at.y, 2.03f});
    }
    // From here on StageIndex() answers with the next stage. The perfect bonus and the submitted
    // stage index in _Event1 both use this advanced value: after clearing index 3 they work with
    // 4.
    if (DataManager::StageIndex) DataManager::StageIndex->Add(1);

    // The parent is set before the position because the offsets are local to the template part the
    // text hangs on.
    auto parent = [](GUISpriteText* t, Engine::SceneObject* to, Vector3 local) {
        if (auto* obj = t->gameObject()) {
            obj->transform().SetParent(&to->transform());
            obj->transform().SetLocalPosition(local);
        }
    };
    _ExpText = gui.AddText("exp_text", 20, 0, {0, 0}, 2, 0.6f, Color{1, 0.44f, 0.22f, 0}, false, "font2");
    _ExpText->SetText(std::to_string(status.Exp) + " / " + std::to_string(status.NextExp));
    parent(_ExpText, Need(root, "xp"), {-0.0493547f, -0.083903f, 0.05f});
    _GoldText = gui.AddText("gold_text", 12, -1, {0, 0}, 2, 0.6f, Color{GOLD.r, GOLD.g, GOLD.b, 0}, false, "font2");
    _GoldText->SetText(std::to_string(data.Gold.Get()));
    parent(_GoldText, Need(root, "gold_ico"), {-0.05f, -0.003574796f, 0.05f});
    auto* ico = Need(root, "chr_ico");
    SetTexture(ico, "tex/chr/ico/" + status.Key);
    _ChrNameText = gui.AddText("chr_name_text", status.Name.value_or(""), 0, {0, 0}, 2, 0.8f, Color{1, 1, 1, 0}, false, "font2");
    parent(_ChrNameText, ico, {0, 0.06305507f, 0.05f});
    _ChrLvText = gui.AddText("chr_lv_text", 6, 0, {0, 0}, 2, 0.8f, Color{1, 1, 1, 0}, false, "font2");
    _ChrLvText->SetText("LV " + std::to_string(data.Level.Get()));
    parent(_ChrLvText, ico, {0, -0.0689331f, 0.05f});

    _LvBarLight = Need(root, "lv_bar_light");
    SetActiveTree(_LvBarLight.Get(), false);
    // A threshold of zero shows an empty bar instead of dividing by zero.
    _SetBar(status.NextExp > 0 ? static_cast<float>(status.Exp) / static_cast<float>(status.NextExp) : 0);
    gui.AddSprite("clear_stage_bt", Need(root, "clear_stage_bt"), 1, true);

    root.transform().SetLocalScale({0.601f, 0.601f, 0.601f});
    // The enlarged size makes up for the root's scale: 1.666666 x 0.601 is about 1.002, a touch
    // more than the full screen.
    Lib::GameObjectUtils::FitScreenGUIGrid(*Need(root, "back"), 1.666666f * w, 1.666666f * h);

    // Clip events arrive by function name; other names are ignored. The handler holds a bare this,
    // so it relies on the component living as long as events can still be raised on the root.
    Engine::AnimationEvents::Of(root).OnEvent += [this](const std::string& fn, const std::string&, int value) {
        if (fn == "StartAnimComplete") StartAnimComplete(value);
        else if (fn == "EndAnimComplete") EndAnimComplete();
    };
    PlayEff("fanfare_e_1");
}

// _AddExp, StartAnimComplete and _SetBar test these two before use, so once cleared neither the
// experience text nor the bar's centre is touched again.
void ClearStageBehaviour::OnDestroy() {
    _ExpText = nullptr;
    _ExpBar_C.Reset();
}

// Stretches the centre piece to the fill and slides the end cap along with it, so the two must
// change together. The cap's x runs from 0.094711 at fill 0 to -0.1274078 at fill 1. Callers keep
// fill within 0 to 1; it isn't clamped here.
void ClearStageBehaviour::_SetBar(float fill) {
    if (auto* c = _ExpBar_C.Get()) c->transform().SetLocalScale({fill, 1, 1});
    if (auto* r = _ExpBar_R.Get()) {
        Vector3 p = r->transform().LocalPosition();
        p.x = fill * BAR_CAP_RATE + BAR_CAP_START;
        r->transform().SetLocalPosition(p);
    }
}

void ClearStageBehaviour::_Fade(Engine::SceneObject* obj) {
    if (obj) Add(std::make_shared<Anim::AlphaAnimation>(0.0f, 1.0f, obj, Anim::Transition::EaseInCubic, 0.5f, 0.0f));
}

// The opening clip sets the pace: -1 hides the stage, 0 to 2 reveal groups of texts, and 3 starts
// the payout. Event 3 must come once per screen, since each one starts another _Event1 and would
// pay again.
void ClearStageBehaviour::StartAnimComplete(int event) {
    Engine::Log::Info("StartAnimComplete(" + std::to_string(event) + ")");
    switch (event) {
        case -1:
            if (GameVar::Stage) GameVar::Stage->Hide();
            break;
        case 0:
            if (auto* t = _StageIndexText.Get()) _Fade(&t->Object());
            if (_ChrNameText) _Fade(_ChrNameText->gameObject());
            if (_ChrLvText) _Fade(_ChrLvText->gameObject());
            break;
        case 1:
            if (_GoldText) _Fade(_GoldText->gameObject());
            break;
        case 2:
            if (_ExpText) _Fade(_ExpText->gameObject());
            break;
        case 3:
            StartRoutine(_Event1());
            break;
        default:
            break;
    }
}

void ClearStageBehaviour::EndAnimComplete() {
    Engine::Log::Warning("EndAnimComplete");
    if (GameVar::GUICon) GameVar::GUICon->Refresh();
    // Set by the animation event, not by the end of _Event1, so IsEnded stays false while the
    // closing clip is still to report.
    _Ended = true;
}

// value is the share of GetExp that should have been paid by now, and get carries what has been.
// Paying the difference keeps rounding from losing points: with GetExp 250, step 0.49 stands at
// 122 and step 0.50 at 125, so 3 are added. A call gains one level at most; any further surplus
// stays in Exp for the next call. Without a player or status nothing is paid and get is unchanged.
bool ClearStageBehaviour::_AddExp(float value, int& get) {
    auto player = GameVar::Player;
    auto& data = *DataManager::PlayerData;
    if (!player || !player->Status) return false;
    auto& status = *player->Status;
    const int a = ToInt(static_cast<float>(GameVar::GetExp) * value);
    // saturated: a stored status may sit at the int limit
    status.Exp = Core::DataParse::SaturateToInt(static_cast<long long>(status.Exp) + a - get);
    get = a;
    // Both display values are taken before a level-up changes the status, so that step shows a
    // full bar. With 105 of 100 points the text reads "100 / 100" while 5 carry over, and the next
    // call shows them against the new threshold.
    const float shown = static_cast<float>(std::min(status.Exp, status.NextExp));
    const float next = static_cast<float>(status.NextExp);
    bool up = false;
    if (status.Exp >= status.NextExp) {
        up = true;
        status.Exp = Core::DataParse::SaturateToInt(static_cast<long long>(status.Exp) - status.NextExp);
        status.NextExp = ToInt(static_cast<float>(status.NextExp) * Chraracter::Player::NextExpRate);
        data.Level.Add(1);
        data.LevelUpCount.Add(DataManager::LevelUpCountRate);
        // The counter is held at 99 at most, whatever the rate added per level.
        if (data.LevelUpCount.Get() >= 100) data.LevelUpCount.Set(99);
        PlayEff("fanfare_e_1b");
        if (auto* lv = _LvUp.Get())
            if (auto* anim = lv->GetComponent<Engine::Animation>()) anim->Play("clear-stage-lv-up");
        if (_ChrLvText) {
            _ChrLvText->SetText("LV " + std::to_string(data.Level.Get()));
            if (auto* obj = _ChrLvText->gameObject()) {
                Add(std::make_shared<Anim::ScaleAnimation>(Vector3{0.8f, 0.8f, 0.8f}, Vector3{1.7f, 1.7f, 1.7f}, obj,
                                                           Anim::Transition::EaseInCubic, 0.1f, 0.0f));
                Add(std::make_shared<Anim::ColorAnimation>(Color{0, 0, 0, 1}, Color{1, 1, 1, 1}, obj,
                                                           Anim::Transition::EaseInCubic, 0.3f, 0.0f));
            }
        }
    }
    if (_ExpText)
        _ExpText->SetText(std::to_string(static_cast<int>(shown)) + " / " + std::to_string(static_cast<int>(next)));
    _SetBar(next > 0 ? shown / next : 0);
    if (auto* light = _LvBarLight.Get(); light && _ExpBar_R.Get()) {
        const Vector3 cap = _ExpBar_R->transform().Position();
        // The small z offset keeps the light off the cap's own depth, so the two don't share a
        // plane.
        light->transform().SetPosition({cap.x, cap.y, cap.z + 0.001f});
        light->transform().SetLocalEulerAngles({0, 0, static_cast<float>(Engine::Random::Range(0, 360))});
    }
    return up;
}

// Shows a toast with an icon attached. A negative icon_x_screen_rate places the icon from the
// bounds of the toast's text; otherwise it is a share of the screen width, so 0.1 means a tenth of
// it. Without a toast sprite or GUI controller no icon is added. The icon stays registered under
// icon_key, so callers remove it after hiding the toast.
void ClearStageBehaviour::_Report(const std::string& text, Color color, float scale, const std::string& icon_key,
                                  const std::string& texture, float icon_x_screen_rate) {
    auto* shown = ToastBehaviour::Create<ToastBehaviour>(text, color, 0.25f, scale);
    auto* toast = shown ? shown->GetSpriteGameObject() : nullptr;
    if (!toast || !GameVar::GUICon) return;
    auto* icon = GameVar::GUICon->AddSprite(icon_key, "skill_icon-src", {0, 0}, 101, false);
    if (auto* obj = icon ? icon->GameObject.Get() : nullptr) {
        // Beside the toast's text, not its band: on the text's line; an achievement's to its left.
        Vector3 at = toast->transform().Position();
        // Starts as an empty box at the toast's position, which is what the icon is placed by when
        // the label or its renderer can't be found.
        Engine::Bounds line{at, {}};
        if (auto* label = shown->GetText(); label && label->gameObject()) {
            at = label->gameObject()->transform().Position();
            if (auto* r = label->gameObject()->GetComponentInChildren<Engine::MeshRenderer>()) line = r->WorldBounds();
        }
        const float x = icon_x_screen_rate >= 0
                            ? X2D::XGUI::GUIController::ScreenToGUI(
                                  {icon_x_screen_rate * static_cast<float>(Engine::Screen::Width()),
                                   -0.225f * static_cast<float>(Engine::Screen::Height()), 0})
                                  .x
                            : line.extents.x - line.center.x + 0.035f;
        obj->transform().SetParent(&toast->transform());
        obj->transform().SetPosition({x, at.y, Core::XDepth::GetGuiZPos(101)});
        SetTexture(obj, texture);
    }
}

// The payout in strict sequence, each co_await leaving time for the effect before it. Gold comes
// first, then experience and bonus, then the reports, and the closing clip last.
Engine::Routine ClearStageBehaviour::_Event1() {
    auto& data = *DataManager::PlayerData;
    co_await Engine::Wait(1);

    if (GameVar::GetGold >= 1) {
        TextEffect::CreateGUI("+" + std::to_string(GameVar::GetGold),
                                         {-0.08f, 0.01f, Core::XDepth::GetGuiZPos(1)}, 1, Color{1, 0.7f, 0, 1});
        PlayEff("freeze10");
        co_await Engine::Wait(1);
        PlayEff("coin02");
        // The stored gold is raised before the text is rewritten, so the text shows the real total
        // and not a separately computed one.
        data.Gold.Add(GameVar::GetGold);
        if (_GoldText) {
            _GoldText->SetText(std::to_string(data.Gold.Get()));
            if (auto* obj = _GoldText->gameObject()) {
                const Vector3 s = obj->transform().LocalScale();
                Add(std::make_shared<Anim::ScaleAnimation>(s, Vector3{s.x + 0.5f, s.y + 0.5f, s.z + 0.5f}, obj,
                                                           Anim::Transition::EaseInCubic, 0.1f, 0.0f));
                // a white flash that settles back to gold (black would vanish into the backing)
                Add(std::make_shared<Anim::ColorAnimation>(Color{1, 1, 1, 1}, GOLD, obj,
                                                           Anim::Transition::EaseInCubic, 0.3f, 0.0f));
            }
        }
        co_await Engine::Wait(1);
    }

    // No damage taken counts as a perfect clear. Index 4 pays 200; at index 0 the clear is still
    // counted, but the bonus of 0 skips the bonus show.
    int bonus = 0;
    if (GameVar::DmgCount == 0) {
        bonus = StageIndex() * 50;
        ++data.PerfectClearStageCount;
    }

    if (GameVar::GetExp >= 1 || bonus >= 1) {
        // Shared by both runs of countUp and the closing _AddExp calls, so each knows how much has
        // already been paid.
        int get = 0;
        std::shared_ptr<Sound::SoundItem> pi;
        // The lambda is a coroutine that reaches its captures through this named closure. Both
        // runs are awaited inside _Event1, which keeps the closure and the captured locals alive
        // until they finish.
        auto countUp = [&]() -> Engine::Routine {
            SetActiveTree(_LvBarLight.Get(), true);
            if (GameVar::GetExp == 0) co_return;
            pi = Sound::SoundController::EffPlay(std::string("pi"), 0, 0, -1);
            if (pi && pi->Source()) pi->Source()->SetVolume(10);
            // Runs from 0 to 0.99, so the last part is left to an _AddExp(1, get) call: of 250
            // points 247 are paid here and 3 remain. The pitch climbs from 1.5 to 3.48 along the
            // way.
            for (int k = 0; k < 100; ++k) {
                if (pi && pi->Source()) pi->Source()->SetPitch(1.5f + 2.0f * static_cast<float>(k) / 100);
                // On a level-up the counting sound is stopped and the count pauses, then the sound
                // is started anew, which is why pi is assigned again.
                if (_AddExp(static_cast<float>(k) / 100, get)) {
                    Sound::SoundController::EffStop("pi", 0, 0);
                    co_await Engine::Wait(2);
                    pi = Sound::SoundController::EffPlay(std::string("pi"), 0, 0, -1);
                }
                co_await Engine::Wait(0.03f);
            }
        };
        co_await countUp();

        if (bonus >= 1) {
            // Settles the rest of the stage's experience while GetExp still holds it; after the
            // overwrite below that remainder would be lost.
            _AddExp(1, get);
            if (pi && pi->Source()) pi->Source()->SetVolume(0);
            co_await Engine::Wait(0.5f);
            Engine::Ref<Engine::SceneObject> mask = Engine::ModelTemplate::Instantiate("eff/black_mask");
            if (auto* m = mask.Get()) {
                m->transform().SetPosition({0, 0, Core::XDepth::GetGuiZPos(99)});
                m->SetLayer(8);
                if (auto* r = FirstRenderer(m)) r->GetMaterial().SetColor(Color{0, 0, 0, 0});
                Add(std::make_shared<Anim::AlphaAnimation>(0.0f, 0.5f, m, Anim::Transition::Linear, 0.5f, 0.0f));
            }
            co_await Engine::Wait(0.5f);
            GameVar::GetExp = bonus;
            // Must go back to 0 together with the new GetExp. With 250 still noted as paid, the
            // first step of a 200 bonus would subtract 250 points.
            get = 0;
            PlayEff("fanfare_e_1b");
            TextEffect::CreateGUI("Perfect Bonus", {0, 0.05f, Core::XDepth::GetGuiZPos(100)}, 2,
                                             Color{1, 1, 1, 1});
            co_await Engine::Wait(0.1f);
            TextEffect::CreateGUI("+" + std::to_string(bonus), {0, -0.01f, Core::XDepth::GetGuiZPos(100)},
                                             2, Color{1, 1, 0, 1});
            co_await Engine::Wait(0.5f);
            Engine::Time::SetTimeScale(0.3f);
            co_await Engine::Wait(0.4f);
            // The time scale is global, so it has to return to 1 before the routine goes on.
            Engine::Time::SetTimeScale(1);
            if (auto* m = mask.Get()) Engine::SceneObject::Destroy(m);
            if (pi && pi->Source()) pi->Source()->SetVolume(10);
            co_await countUp();
        }

        SetActiveTree(_LvBarLight.Get(), false);
        Sound::SoundController::EffStop("pi", 0, 0);
        // Pays what the 0.99 step left over, from the bonus if there was one and otherwise from
        // the stage. It can still bring a level-up, which gets its own pause.
        if (_AddExp(1, get)) co_await Engine::Wait(1);
    }

    data.ThrowItemCount.Set(GameVar::ThrowItemCount);
    if (GameVar::GetExp > 0) co_await Engine::Wait(2);

    if (DataManager::Achievements) {
        const std::vector<std::string> ids = DataManager::Achievements->Check();
        for (size_t n = 0; n < ids.size(); ++n) {
            // The number gives each achievement its own registry key, and the same key is used to
            // remove the icon once the toast is gone.
            const std::string key = "achievement_icon_" + std::to_string(n);
            PlayEff("fanfare_e_1b");
            _Report(DataManager::GetMsg("achievement_" + ids[n]), Color{0, 1, 0, 1}, 0.75f, key,
                    "tex/game_center/" + ids[n], -1);
            co_await Engine::Wait(0.25f);
            Lib::Service::GameServiceHelper::UnlockAchievement(ids[n]);
            co_await Engine::Wait(2);
            ToastBehaviour::Hide();
            co_await Engine::Wait(0.5f);
            if (GameVar::GUICon && GameVar::GUICon->ContainsKey(key)) GameVar::GUICon->Remove(key);
        }
    }

    const int best = GameVar::ComboEff ? GameVar::ComboEff->MaxComboCount : 0;
    // A tie with the stored record isn't reported again. The new record is stored before the toast
    // and the submission.
    if (DataManager::MaxComboCount < best) {
        DataManager::MaxComboCount = best;
        PlayEff("fanfare_e_1b");
        _Report(Format0(DataManager::GetMsg("score_combo"), std::to_string(best)), Color{1, 1, 0, 1}, 0.75f,
                "leaderboard_icon_max_combo", "tex/game_center/max_combo", 0.1f);
        co_await Engine::Wait(0.25f);
        Lib::Service::GameServiceHelper::SubmitScore("max_combo", best);
        co_await Engine::Wait(2);
        ToastBehaviour::Hide();
        co_await Engine::Wait(0.5f);
        if (GameVar::GUICon && GameVar::GUICon->ContainsKey("leaderboard_icon_max_combo"))
            GameVar::GUICon->Remove("leaderboard_icon_max_combo");
    }

    // The clear time is reported for this one map stage; an unset current stage compares unequal
    // and skips it.
    if (DataManager::CurrentStageOnMap == std::optional<std::string>("s30")) {
        PlayEff("fanfare_e_1b");
        _Report(Format0(DataManager::GetMsg("score_clear_time"), ClearTimeText(DataManager::TotalPlayTime)),
                Color{1, 1, 0, 1}, 0.6f, "leaderboard_icon_clear_time", "tex/game_center/clear_time", 0.1f);
        co_await Engine::Wait(0.25f);
        Lib::Service::GameServiceHelper::SubmitScore("clear_time", ClearTimeScore(DataManager::TotalPlayTime));
        co_await Engine::Wait(2);
        ToastBehaviour::Hide();
        co_await Engine::Wait(0.5f);
        if (GameVar::GUICon && GameVar::GUICon->ContainsKey("leaderboard_icon_clear_time"))
            GameVar::GUICon->Remove("leaderboard_icon_clear_time");
    }

    Lib::Service::GameServiceHelper::SubmitScore("max_stage_index", StageIndex());
    PlayEff("fanfare_e_2");
    if (auto* anim = Object().GetComponent<Engine::Animation>()) anim->Play("clear-stage-end");
}
