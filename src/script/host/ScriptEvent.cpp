/*
 * Loads one script and carries out the host functions it calls. The constructor compiles the text,
 * parses the bytes into an interpreter and makes that script the current one; Call then looks up
 * each host function by name in a static table and runs the member behind it. Such a function
 * reads its arguments, acts on the game state and hands control back through _Answer. Until that
 * answer the script waits, so a few functions answer later through the shared Link, and those that
 * leave the scene do not answer. Update drives the interpreter and then delivers queued enemy
 * kills.
 */
#include "script/host/ScriptEvent.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/timeractions/anim/CameraLimitAnimation.h"
#include "framework/CameraManager.h"
#include "framework/timeractions/DelegateTimerAction.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "framework/timeractions/StageColorTimerAction.h"
#include "framework/TimeManager.h"
#include "framework/timeractions/TimeScaleTimerAction.h"
#include "framework/timeractions/anim/Transition.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GUISprite.h"
#include "framework/gui/GameObjectUtils.h"
#include "framework/gui/TimerBehaviour.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"
#include "script/host/ScriptArgs.h"
#include "script/host/ScriptBehaviours.h"
#include "script/ScriptCompiler.h"
#include "script/host/ScriptServices.h"
#include "script/Scripter.h"
#include "script/host/WalkBehaviour.h"
#include "stage/ChrBornEff.h"
#include "stage/ChrHPBar.h"
#include "stage/Effect.h"
#include "stage/GameItem.h"
#include "stage/StageController.h"
#include "stage/ThrowObject.h"
#include "stage/TrapObject.h"
#include "stage/fighters/AIChr.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"
#include "gamedata/records/EquipItem.h"
#include "stage/fighters/Player.h"

namespace Core {

using Lib::Script::Object;
using Lib::Script::Exec::Scripter;

// The two current pointers own nothing. A host sets both while it is built and Dispose clears them
// only if they still point to it, so an older host that goes late does not unseat a newer one.
ScriptEvent::Scripter* ScriptEvent::s_CurrentScript = nullptr;
ScriptEvent* ScriptEvent::s_CurrentHost = nullptr;
// Owns the host made by ForLoaderStep until the next one replaces it or _ResetStatics drops it.
std::unique_ptr<ScriptEvent> ScriptEvent::s_LoaderHost;

// What the countdown and the other later answers hold of the host: cut when the host goes.
struct ScriptEvent::Link : TimerBehaviour::ScriptHost {
    // A plain pointer, set by the constructor and set to null by Dispose or a failed load. Whoever
    // still holds the Link after that calls into nothing.
    ScriptEvent* host = nullptr;
    void ExecScriptFunction(const std::string& name) override {
        if (host && host->_Script) host->_Script->Exec(name);
    }
    void ResumeScript() override {
        if (host) host->_Answer();
    }
};

namespace {

// A new table like a new game's when the game state holds none (tools, tests).
constexpr int FALLBACK_VAR_CAPACITY = 200;
// How far one goNextStage call widens the camera and character limits.
constexpr float GO_NEXT_WIDTH = 0.6f;
// Each step runs the emitter's whole frame step.
constexpr int PARTICLE_SIMULATE_MAX = 1000;

// A later answer that reaches the host only while it lives.
std::function<void()> LaterAnswer(const std::shared_ptr<ScriptEvent::Link>& link) {
    // Holds the Link weakly: a callback kept by a shop, map or ending after the host has gone
    // finds no Link, or one with no host, and does nothing.
    return [w = std::weak_ptr<ScriptEvent::Link>(link)] {
        if (auto l = w.lock()) l->ResumeScript();
    };
}

// The centre of the stage's current event area (0, 0 when none).
Engine::Vector2 CurrentEventPos() {
    return GameVar::Stage ? GameVar::Stage->GetCurrentEventPos() : Engine::Vector2{0, 0};
}

void ChrBorn(const std::string& eff, const std::string& key, Engine::Vector3 pos, float delay) {
    if (!ChrBornEff::Create(eff, key, pos, delay))
        throw GameException("addChrBorn: no spawn effect model/chr/eff/" + eff);
}

// Gives back the hook itself when it is set. Hooks are installed from outside, so an empty one
// means the current scene does not offer the function, and the call fails with the function's
// name.
template <class F>
const F& Need(const F& fn, const ScriptArgs& a) {
    if (!fn) a.Fail("not available in this scene");
    return fn;
}

// The finders below either return a usable object or throw through Fail, so their callers need no
// null check.
Engine::SceneObject& FindObject(const ScriptArgs& a, const std::string& name) {
    Engine::SceneObject* obj = Engine::SceneObject::Find(name);
    if (!obj) a.Fail("no object " + name);
    return *obj;
}

std::shared_ptr<Chraracter::Chr> FindChr(const ScriptArgs& a, const std::string& name) {
    auto chr = GameVar::FindChr(name);
    if (!chr) a.Fail("no character " + name);
    return chr;
}

CameraManager& Camera(const ScriptArgs& a) {
    if (!GameVar::Camera) a.Fail("no camera in this scene");
    return *GameVar::Camera;
}

TimeManager& Timer(const ScriptArgs& a) {
    if (!GameVar::Timer) a.Fail("no scene timer");
    return *GameVar::Timer;
}

X2D::XGUI::GUIController& GUI(const ScriptArgs& a) {
    if (!GameVar::GUICon) a.Fail("no GUI in this scene");
    return *GameVar::GUICon;
}

Engine::SceneObject& Root(const ScriptArgs& a) {
    Engine::SceneObject* root = GameVar::Root.Get();
    if (!root) a.Fail("no scene root");
    return *root;
}

// Stage 0 stands in when no stage index exists, so the queries and the bonus in setExpLvUp still
// work.
int StageIndex() { return DataManager::StageIndex ? DataManager::StageIndex->Get() : 0; }

// Variable names become element names of the save file, read back by local name.
bool IsVarName(const std::string& s) {
    // "_a-1" passes, while "1a", "a:b" and an empty name are refused.
    if (s.empty()) return false;
    // Bytes from 0x80 up are let through without decoding, so names in non-Latin letters pass. The
    // casts to unsigned char matter: isalpha and isdigit are undefined for negative values.
    auto start = [](unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; };
    auto rest = [&](unsigned char c) { return start(c) || std::isdigit(c) || c == '-' || c == '.'; };
    if (!start(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin() + 1, s.end(), [&](char c) { return rest(static_cast<unsigned char>(c)); });
}

// Length in 16-bit code units of UTF-8 text.
int Utf16Length(const std::string& s) {
    // Counts lead bytes only. One ASCII letter, one two-byte letter and one four-byte character
    // give 1 + 1 + 2 = 4, although the text has 7 bytes.
    int n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) == 0x80) continue;  // continuation
        n += c >= 0xF0 ? 2 : 1;            // four-byte forms need a surrogate pair
    }
    return n;
}

std::string RectText(const Engine::Rect& r) {
    std::string s = "(x:";
    Object::AppendFloat(s, r.x);
    s += ", y:";
    Object::AppendFloat(s, r.y);
    s += ", width:";
    Object::AppendFloat(s, r.width);
    s += ", height:";
    Object::AppendFloat(s, r.height);
    s += ")";
    return s;
}

// An AIChr built from a status key, as "addChr" and the enemy waves make them.
void AddAIChr(const ScriptArgs& a, const std::string& statusKey, const std::string& name, Engine::Vector3 pos) {
    // The status is checked before anything is built, so an unknown key adds no fighter.
    auto status = DataManager::GetChrStatus(statusKey, false);
    if (!status) a.Fail("no character status " + statusKey);
    Engine::Transform* root = &Root(a).transform();
    GameVar::AddChr(Chraracter::Chr::Create<Chraracter::AIChr>(root, name, std::move(status), pos));
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

ScriptEvent::ScriptEvent(const std::string& script_key, std::shared_ptr<VarTable> vars) : _Key(script_key) {
    // The interpreter gets this host at once. _ScriptOwner holds it for the life of the host,
    // while _Script is the working pointer that Dispose sets to null; a null _Script therefore
    // means "disposed" everywhere else.
    _ScriptOwner = std::make_unique<Scripter>(this);
    _ScriptOwner->Name = SCRIPT_PATH + script_key;  // run errors name the script
    _Script = _ScriptOwner.get();
    _Link = std::make_shared<Link>();
    _Link->host = this;
    // Remembered so that a script that fails to load does not leave the game without its former
    // script.
    Scripter* const prevScript = s_CurrentScript;
    ScriptEvent* const prevHost = s_CurrentHost;
    s_CurrentScript = _Script;
    s_CurrentHost = this;
    try {
        std::optional<std::string> text;
        // Each of the three stages, loading, compiling and parsing, is wrapped on its own so that
        // the message names the script whatever went wrong.
        try {
            text = Engine::Resources::LoadText(SCRIPT_PATH + script_key);
        } catch (const std::exception& e) {
            throw GameException("script " + script_key + ": " + e.what());
        }
        if (!text) throw GameException("script " + script_key + ": not found");
        std::string listing, error;
        bool isError = false;
        std::optional<std::vector<std::uint8_t>> bytes;
        try {
            bytes = Lib::Script::Compile::ScriptCompiler::Compile(*text, listing, error, isError);
        } catch (const std::exception& e) {
            throw GameException("script " + script_key + ": " + e.what());
        }
        // The compiler reports a bad script in two ways, by the flag or by giving no bytes; both
        // count as failure.
        if (isError || !bytes) throw GameException("script " + script_key + ": " + error);
        try {
            _Script->Parse(*bytes);
        } catch (const std::exception& e) {
            throw GameException("script " + script_key + ": " + e.what());
        }
    } catch (...) {
        // No usable host results: the previous script stays the current one.
        if (s_CurrentScript == _Script) s_CurrentScript = prevScript;
        // Only what still points to this host is put back. The destructor does not run for a
        // constructor that throws, so the pointers and the Link must be undone here.
        if (s_CurrentHost == this) s_CurrentHost = prevHost;
        _Link->host = nullptr;
        throw;
    }
    // Decides who sees the script's variables. A table passed in is shared, so writes reach its
    // other holders. Without one the script works on a copy of the game's table, and its writes
    // stay private to this host. With no game table it starts empty.
    if (vars)
        _Vars = std::move(vars);
    else if (DataManager::Vars)
        _Vars = std::make_shared<VarTable>(*DataManager::Vars);
    else
        _Vars = std::make_shared<VarTable>(FALLBACK_VAR_CAPACITY);
}

// Dispose may have run inside a host call and left the interpreter alone because it was still
// busy. By now that call is over, so the postponed disposal is made up for here.
ScriptEvent::~ScriptEvent() {
    Dispose();
    if (_DisposeLater && _ScriptOwner) _ScriptOwner->Dispose();
}

// Uses the variables handed over for the stage only while the hand-over is enabled; otherwise null
// is passed and the constructor picks a copy or a new table.
std::unique_ptr<ScriptEvent> ScriptEvent::ForStage(const std::string& script_key) {
    const auto& handOver = DataManager::Stage2StageData;
    std::shared_ptr<VarTable> vars = handOver && handOver->IsEnabled ? handOver->Vars : nullptr;
    return std::make_unique<ScriptEvent>(script_key, std::move(vars));
}

// The map script gets the game's own table, not a copy, so what setVar writes there changes the
// game's variables directly. Without such a table the script is refused before it is compiled.
std::unique_ptr<ScriptEvent> ScriptEvent::ForMap(const std::string& script_key) {
    if (!DataManager::Vars) throw GameException("script " + script_key + ": no game variables");
    return std::make_unique<ScriptEvent>(script_key, DataManager::Vars);
}

// The reference stays valid until the next call of this function or _ResetStatics.
ScriptEvent& ScriptEvent::ForLoaderStep(const std::string& script_key) {
    // Kept for the scene it was built in; the one of the previous scene goes only now, after the
    // new host has become current.
    auto host = std::make_unique<ScriptEvent>(script_key, nullptr);
    s_LoaderHost = std::move(host);
    return *s_LoaderHost;
}

// May be called more than once, as each part is set to null when it is done. The Link is cut first
// so that no timer or callback can reach a host that is half taken down.
void ScriptEvent::Dispose() {
    if (_Link) {
        _Link->host = nullptr;
        _Link.reset();
    }
    if (_Script) {
        if (s_CurrentScript == _Script) s_CurrentScript = nullptr;
        // Inside a call the interpreter is still running the calling line: it stops by itself,
        // waiting for an answer that no longer comes.
        if (_CallDepth > 0)
            _DisposeLater = true;
        else
            _Script->Dispose();
        _Script = nullptr;
    }
    if (s_CurrentHost == this) s_CurrentHost = nullptr;
    // Drops this host's share only; a table shared with the game or a stage hand-over lives on.
    _Vars.reset();
    _PendingEnemyKilled = 0;
}

// Events are delivered after the interpreter's step, because that step may have ended the wait
// that held them back.
void ScriptEvent::Update(float delay) {
    if (!_Script) return;
    _Script->Update(delay);
    _DeliverQueued();
}

// The kill is counted first and then offered, so it is kept when the script is busy. Only the
// current host hears of it; with no live script it is dropped.
void ScriptEvent::OnEnemyKilled() {
    ScriptEvent* host = s_CurrentHost;
    if (!host || !host->_Script) return;
    ++host->_PendingEnemyKilled;
    host->_DeliverQueued();
}

// Hands over at most one kill per call. If three enemies fall during a wait, the count is 3, and
// the calls follow one by one from later updates as the script becomes idle.
void ScriptEvent::_DeliverQueued() {
    // Only into an idle script: a call started inside a wait would take the awaited answer.
    if (_PendingEnemyKilled <= 0 || !_Script || _Script->CurrentExec() || _Script->IsPause()) return;
    // Taken off before the call, so a kill or update during onEnemyKilled does not deliver the
    // same one again. A script without that function uses up its kills silently.
    --_PendingEnemyKilled;
    if (_Script->HasFunction("onEnemyKilled")) _Script->Call("onEnemyKilled");
}

// The hooks look up the current script each time they are called, so one installation serves every
// script that follows.
void ScriptEvent::InstallSeams() {
    GameVar::_OnEnemyKilled = [] { ScriptEvent::OnEnemyKilled(); };
    GameVar::_ScriptExec = [](const std::string& name, const std::vector<std::string>* args) {
        Scripter* s = CurrentScript();
        // False tells the caller that no script is loaded; true means only that the function was
        // started, not that it has finished.
        if (!s) return false;
        if (args) {
            std::vector<Object> values(args->begin(), args->end());
            s->Exec(name, values);
        } else {
            s->Exec(name);
        }
        return true;
    };
}

// The loader host goes first, since its Dispose still compares itself with the current pointers
// that are cleared afterwards.
void ScriptEvent::_ResetStatics() {
    s_LoaderHost.reset();
    s_CurrentScript = nullptr;
    s_CurrentHost = nullptr;
}

// Every host function ends here or leaves the script waiting on purpose. After Dispose the answer
// is dropped.
void ScriptEvent::_Answer(const Object& value) {
    if (_Script) _Script->Resume(value);
}

// ---------------------------------------------------------------- dispatch

const std::vector<ScriptEvent::Entry>& ScriptEvent::_Table() {
// Makes the script name and the member from one word: setVar becomes the text "setVar" and the
// member _setVar, so renaming a member renames the function for scripts. Even throw, a C++
// keyword, works because it is only quoted and joined to an underscore. A new function must be
// listed here to be found.
#define TESS_FN(n) {#n, &ScriptEvent::_##n}
    static const std::vector<Entry> table = {
        // scene flow
        TESS_FN(createShop), TESS_FN(showShop), TESS_FN(dequeu_from_stage_key), TESS_FN(clearStage),
        TESS_FN(exitStage), TESS_FN(gotoStage), TESS_FN(start_ending), TESS_FN(moveMap),
        TESS_FN(check_notification), TESS_FN(setOperator),
        // GUI
        TESS_FN(addGUI), TESS_FN(deleteGUI), TESS_FN(setPauseEnabled), TESS_FN(msgbox), TESS_FN(show_map_status),
        TESS_FN(setStatusVisible),
        // sound and time
        TESS_FN(bgmPlay), TESS_FN(bgmStop), TESS_FN(effPlay), TESS_FN(effStop), TESS_FN(timeScale),
        TESS_FN(add_timer), TESS_FN(goNextAnim),
        // variables and diagnostics
        TESS_FN(setVar), TESS_FN(getVar), TESS_FN(setSysDB), TESS_FN(getSysDB), TESS_FN(debug), TESS_FN(trace),
        // value queries
        TESS_FN(get_platform), TESS_FN(get_game_mode), TESS_FN(get_stage_index), TESS_FN(isChallengeIndex),
        TESS_FN(get_levelup_count),
        TESS_FN(random), TESS_FN(randomInt), TESS_FN(strlen), TESS_FN(get_pos_x), TESS_FN(get_pos_z),
        TESS_FN(get_gpos_x), TESS_FN(get_gpos_z), TESS_FN(get_root_x), TESS_FN(get_root_y), TESS_FN(get_chr_x),
        TESS_FN(get_player_x), TESS_FN(get_current_event_x), TESS_FN(get_current_event_y),
        // camera and areas
        TESS_FN(setCameraSpeed), TESS_FN(setCameraTarget), TESS_FN(setCameraOffset), TESS_FN(setCameraInitPos),
        TESS_FN(setCameraPos), TESS_FN(setCameraRect), TESS_FN(cameraShake), TESS_FN(camRotZ),
        TESS_FN(cameraReset), TESS_FN(goNextStage), TESS_FN(setChrRect),
        // characters
        TESS_FN(addChr), TESS_FN(addChrBorn), TESS_FN(setStageChr), TESS_FN(removeChr), TESS_FN(chrDir),
        TESS_FN(warpChr), TESS_FN(phyChr), TESS_FN(set_ai), TESS_FN(equip), TESS_FN(walk), TESS_FN(bossHPBar),
        TESS_FN(setChrEnabled), TESS_FN(defeat_all_enemy), TESS_FN(setExpLvUp), TESS_FN(anim),
        // stage objects and the stage
        TESS_FN(addTrap), TESS_FN(endTrap), TESS_FN(trap_zrad_flag), TESS_FN(throw), TESS_FN(dropItem),
        TESS_FN(loadModel), TESS_FN(setPos), TESS_FN(destroy), TESS_FN(addBehaviour), TESS_FN(particleSimulate),
        TESS_FN(eff), TESS_FN(stage_hide), TESS_FN(setStageColor), TESS_FN(addEvent), TESS_FN(removeCurrentEvent),
        TESS_FN(scroll),
    };
#undef TESS_FN
    return table;
}

// Built on first use. The map holds pointers and names that belong to the static table, which is
// never changed after it is built, so they stay valid.
const ScriptEvent::Entry* ScriptEvent::_Find(std::string_view name) {
    static const std::unordered_map<std::string_view, const Entry*> index = [] {
        std::unordered_map<std::string_view, const Entry*> m;
        for (const Entry& e : _Table()) m.emplace(e.name, &e);
        return m;
    }();
    auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

const std::vector<std::string>& ScriptEvent::FunctionNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Entry& e : _Table()) v.emplace_back(e.name);
        return v;
    }();
    return names;
}

// Uses the same index as Call, so a name accepted here is one that Call can run.
bool ScriptEvent::IsFunction(std::string_view name) { return _Find(name) != nullptr; }

void ScriptEvent::Call(const std::string& methodName, std::span<const Object> args) {
    if (!_Script) return;  // disposed
    const Entry* e = _Find(methodName);
    if (!e) {
        // Answered anyway: a misspelt name must not leave the script waiting for good.
        Engine::Log::Error("script.call " + methodName + " not found.");
        _Answer();
        return;
    }
    // Refers to the caller's name and argument array without copying them, so it must not be kept
    // beyond this call.
    ScriptArgs a(methodName, args);
    // Counts the host calls under way so that Dispose can tell whether it is running inside one.
    // The destructor counts down even when the function throws; otherwise a single failed call
    // would make every later Dispose put off its work.
    struct Depth {
        int& n;
        explicit Depth(int& d) : n(d) { ++n; }
        ~Depth() { --n; }
    } depth(_CallDepth);
    (this->*(e->fn))(a);
}

// ---------------------------------------------------------------- scene flow

void ScriptEvent::_createShop(ScriptArgs& a) {
    Need(ScriptServices::_CreateShop, a)(a.Text(0));
    _Answer();
}

void ScriptEvent::_showShop(ScriptArgs& a) {
    Need(ScriptServices::_ShowShop, a)();
    _Answer();
}

// The value taken by the hook is itself the answer the script receives.
void ScriptEvent::_dequeu_from_stage_key(ScriptArgs& a) { _Answer(Object(Need(ScriptServices::_TakeFromStageKey, a)())); }

void ScriptEvent::_clearStage(ScriptArgs& a) {
    // Set before the display starts, so whatever the hook or the model shows can already read the
    // stage key.
    DataManager::CurrentStageOnMap = a.Text(0);
    if (DataManager::_ShowClearStage)
        DataManager::_ShowClearStage();
    else if (!Engine::ModelTemplate::Instantiate("gui/clear-stage-ui"))
        a.Fail("no model gui/clear-stage-ui");
    _Answer();
}

void ScriptEvent::_exitStage(ScriptArgs& a) {
    const std::string key = a.Text(0);
    if (!DataManager::PlayerData) a.Fail("no player data");
    // The player data and the save hook are both checked before anything is written, so a call
    // that fails here changes neither the map position nor the item count. The count must be
    // stored before save runs, or the save would hold the old one.
    const auto& save = Need(ScriptServices::_SaveGame, a);
    DataManager::CurrentStageOnMap = key;
    DataManager::PlayerData->ThrowItemCount.Set(GameVar::ThrowItemCount);
    save();
    _Answer();
}

void ScriptEvent::_gotoStage(ScriptArgs& a) {
    const std::string key = a.Text(0);
    TimeManager& timer = Timer(a);
    auto* mask = GUI(a).AddSprite("goto_stage_mask", "mask_in", Engine::Vector2{0, 0}, 100, false);
    Lib::GameObjectUtils::FitScreenGUIGrid(mask);
    // Held by value in the step below, with the key, because the step runs later from the timer
    // and may outlive this call and the host's own hold on the table.
    std::shared_ptr<VarTable> vars = _Vars;
    auto step = [key, vars](const FuncArgs&) {
        // The scene is asked for when the step runs, not when the script made the call. From
        // "game" the player's HP and MP and the script's variables go along to the next stage;
        // from "map" neither is passed.
        const std::string scene = Engine::SceneManager::ActiveSceneName();
        if (scene == "game") {
            const auto& ps = DataManager::PlayerStatus;
            if (!ps) throw GameException("gotoStage " + key + ": no player status");
            DataManager::GotoStage(key, ps->HP, ps->MP, vars);
        } else if (scene == "map") {
            DataManager::GotoStage(key, nullptr);
        } else {
            throw GameException("gotoStage " + scene + " unknown level name!");
        }
    };
    timer.Add(std::make_shared<TimerActions::DelegateTimerAction>(step, 2.0f));
    // Never answered: the scene is left.
}

// The ending gets the callback and resumes the script when it calls it; until then the script
// stands still.
void ScriptEvent::_start_ending(ScriptArgs& a) { Need(ScriptServices::_StartEnding, a)(LaterAnswer(_Link)); }

void ScriptEvent::_moveMap(ScriptArgs& a) {
    const std::string key = a.Text(0);
    // Without a walker no answer would ever come.
    if (!Need(ScriptServices::_MoveMap, a)(key, LaterAnswer(_Link))) a.Fail("not available in this scene");
}

void ScriptEvent::_check_notification(ScriptArgs& a) {
    // Never answered: it is the map script's last call.
    if (!Need(ScriptServices::_CheckNotification, a)()) a.Fail("not available in this scene");
}

void ScriptEvent::_setOperator(ScriptArgs& a) {
    GameVar::CanOperator = a.Flag(0);
    _Answer();
}

// ---------------------------------------------------------------- GUI

void ScriptEvent::_addGUI(ScriptArgs& a) {
    const std::string key = a.Text(0);
    const std::string model = a.Text(1);
    const Engine::Vector2 pos{a.Number(2), a.Number(3)};
    const int depth = a.Integer(4);
    GUI(a).AddSprite(key, model, pos, depth, false);
    _Answer();
}

void ScriptEvent::_deleteGUI(ScriptArgs& a) {
    GUI(a).Remove(a.Text(0));
    _Answer();
}

void ScriptEvent::_setPauseEnabled(ScriptArgs& a) {
    const bool flag = a.Flag(0);
    auto* bt = GUI(a).Get("pause_bt");
    // Looked up by a fixed name, so a scene whose GUI lacks this button makes the call fail.
    if (!bt) a.Fail("no GUI object pause_bt");
    bt->SetEnabled(flag);
    _Answer();
}

void ScriptEvent::_msgbox(ScriptArgs& a) {
    const std::string key = a.Text(0);
    // The second argument is a message key, not the text itself.
    const std::string msg = DataManager::GetMsg(a.Text(1));
    GUI(a).MsgBox(key, msg, a.Integer(2), 1.0f);
    _Answer();
}

void ScriptEvent::_show_map_status(ScriptArgs& a) {
    // Two separate failures end in the same message: no hook installed, and a hook that reports it
    // could do nothing.
    if (!Need(ScriptServices::_ShowMapStatus, a)(a.Flag(0))) a.Fail("not available in this scene");
    _Answer();
}

void ScriptEvent::_setStatusVisible(ScriptArgs& a) {
    Need(ScriptServices::_SetStatusVisible, a)(a.Flag(0));
    _Answer();
}

// ---------------------------------------------------------------- sound and time

void ScriptEvent::_bgmPlay(ScriptArgs& a) {
    const std::string id = a.Text(0);
    // Filled through a braced list because its elements are evaluated from left to right, which
    // function arguments are not. With several bad arguments the error thus names the first one.
    // Left-out values become 0, 0 and 1. The functions below use the same form.
    const float v[] = {a.Number(1, 0), a.Number(2, 0), a.Number(3, 1)};
    Sound::SoundController::BGMPlay(id, v[0], v[1], v[2]);
    _Answer();
}

void ScriptEvent::_bgmStop(ScriptArgs& a) {
    const float v[] = {a.Number(0), a.Number(1)};
    Sound::SoundController::BGMStop(v[0], v[1]);
    _Answer();
}

void ScriptEvent::_effPlay(ScriptArgs& a) {
    const std::string id = a.Text(0);
    const float v[] = {a.Number(1, 0), a.Number(2, 0), a.Number(3, 1)};
    const int loop = a.Integer(4, 0);
    // The loop count is the script's last argument but comes before v[2] in this call, so the
    // order here differs from the script's.
    Sound::SoundController::EffPlay(id, v[0], v[1], loop, v[2]);
    _Answer();
}

void ScriptEvent::_effStop(ScriptArgs& a) {
    const std::string id = a.Text(0);
    const float v[] = {a.Number(1), a.Number(2)};
    Sound::SoundController::EffStop(id, v[0], v[1]);
    _Answer();
}

void ScriptEvent::_timeScale(ScriptArgs& a) {
    // Read before the pending action is cleared, so a bad argument leaves the running slow motion
    // alone.
    const float scale = a.Number(0);
    // A pending slow-motion restore would undo the script's scale.
    if (GameVar::Timer) GameVar::Timer->Clear<TimerActions::TimeScaleTimerAction>();
    Engine::Time::SetTimeScale(scale);
    _Answer();
}

void ScriptEvent::_add_timer(ScriptArgs& a) {
    const float seconds = a.Number(0);
    const std::string endType = a.Text(1);
    // May be left out; the behaviour then gets an empty function name.
    const std::string func = a.Size() > 2 ? a.Text(2) : std::string();
    auto* obj = Engine::SceneObject::Create("timer");
    // The timer is given the Link and not the host, so a countdown that outlives the script ends
    // without effect.
    obj->AddComponent<TimerBehaviour>()->Init(seconds, endType, func, _Link);
    // "resume": the countdown answers when it is over.
    if (endType != TimerBehaviour::END_TYPE_RESUME) _Answer();
}

void ScriptEvent::_goNextAnim(ScriptArgs& a) {
    Need(ScriptServices::_ShowNextStage, a)(a.Text(0));
    _Answer();
}

// ---------------------------------------------------------------- variables and diagnostics

void ScriptEvent::_setVar(ScriptArgs& a) {
    const std::string name = a.Text(0);
    const std::string value = a.Text(1);
    if (!IsVarName(name)) a.Fail("bad variable name [" + name + "]: it must be an XML name without ':'");
    if (!_Vars) a.Fail("no variable table");
    // Only a new name needs room. With 200 of 200 names taken, setting an existing one still works
    // and a new one fails.
    if (!_Vars->ContainsKey(name) && _Vars->Count() >= _Vars->Capacity())
        a.Fail("variable table full [" + name + "]");
    Engine::Log::Info(name + " " + value);
    _Vars->Set(name, std::optional<std::string>(value));
    _Answer();
}

void ScriptEvent::_getVar(ScriptArgs& a) {
    const std::string name = a.Text(0);
    const std::optional<std::string>* v = _Vars ? _Vars->Find(name) : nullptr;
    // Three cases give the script an empty value: no table, an unknown name, and a name stored
    // without a value. The answer is a text, even when a number was stored with setVar.
    _Answer(v && *v ? Object(**v) : Object());
}

void ScriptEvent::_setSysDB(ScriptArgs& a) {
    const std::string key = a.Text(0);
    DataManager::SetSysDB(key, a.Text(1));
    _Answer();
}

void ScriptEvent::_getSysDB(ScriptArgs& a) {
    auto v = DataManager::GetSysDB(a.Text(0));
    // An entry that does not exist gives an empty value and is no error.
    _Answer(v ? Object(*v) : Object());
}

void ScriptEvent::_debug(ScriptArgs& a) {
    Engine::Log::Info("cam.limit :" + RectText(Camera(a).Limit) + "\n" + "chr.limit :" + RectText(GameVar::ChrLimit) +
                      "\n");
    _Answer();
}

void ScriptEvent::_trace(ScriptArgs& a) {
    Engine::Log::Info(a.Text(0));
    _Answer();
}

// ---------------------------------------------------------------- value queries

void ScriptEvent::_get_platform(ScriptArgs&) { _Answer(Object("android")); }

void ScriptEvent::_get_game_mode(ScriptArgs&) {
    const auto& level = DataManager::GameLevel.Level;
    _Answer(level ? Object(*level) : Object());
}

// Widened to float like the other counts here, since the script calculates in floats.
void ScriptEvent::_get_stage_index(ScriptArgs&) { _Answer(Object(static_cast<float>(StageIndex()))); }

// The level-up points the player has to spend: the map starts its level-up lesson once there are some.
void ScriptEvent::_get_levelup_count(ScriptArgs&) {
    const int n = DataManager::PlayerData ? DataManager::PlayerData->LevelUpCount.Get() : 0;
    _Answer(Object(static_cast<float>(n)));
}

void ScriptEvent::_isChallengeIndex(ScriptArgs&) {
    const int i = StageIndex();
    // True for 60, 80, 100 and so on. 40 is a multiple of 20 too but lies below 41, so it gives
    // false.
    _Answer(Object(i >= 41 && i % 20 == 0));
}

void ScriptEvent::_random(ScriptArgs& a) {
    const float v[] = {a.Number(0), a.Number(1)};
    _Answer(Object(Engine::Random::Range(v[0], v[1])));
}

void ScriptEvent::_randomInt(ScriptArgs& a) {
    // Widened to the script's number so that it works in arithmetic and comparisons.
    const int v[] = {a.Integer(0), a.Integer(1)};
    _Answer(Object(static_cast<float>(Engine::Random::Range(v[0], v[1]))));
}

void ScriptEvent::_strlen(ScriptArgs& a) { _Answer(Object(static_cast<float>(Utf16Length(a.Text(0))))); }

void ScriptEvent::_get_pos_x(ScriptArgs& a) {
    // Relative to the object's parent; get_gpos_x gives the place in the world.
    _Answer(Object(FindObject(a, a.Text(0)).transform().LocalPosition().x));
}

void ScriptEvent::_get_pos_z(ScriptArgs& a) {
    // The sign is turned: a local z of 2 reads as -2. setPos takes z unturned, so a script that
    // writes this answer back has to turn it again.
    _Answer(Object(-FindObject(a, a.Text(0)).transform().LocalPosition().z));
}

void ScriptEvent::_get_gpos_x(ScriptArgs& a) { _Answer(Object(FindObject(a, a.Text(0)).transform().Position().x)); }

void ScriptEvent::_get_gpos_z(ScriptArgs& a) { _Answer(Object(-FindObject(a, a.Text(0)).transform().Position().z)); }

void ScriptEvent::_get_root_x(ScriptArgs& a) { _Answer(Object(Root(a).transform().Position().x)); }

void ScriptEvent::_get_root_y(ScriptArgs& a) { _Answer(Object(Root(a).transform().Position().y)); }

void ScriptEvent::_get_chr_x(ScriptArgs& a) { _Answer(Object(FindChr(a, a.Text(0))->localPosition.x)); }

void ScriptEvent::_get_player_x(ScriptArgs& a) {
    // Unlike get_chr_x this needs no name, but it fails in a scene without a player.
    if (!GameVar::Player) a.Fail("no player");
    _Answer(Object(GameVar::Player->localPosition.x));
}

// Gives 0 when there is no stage, which the script cannot tell from an area centred at 0.
void ScriptEvent::_get_current_event_x(ScriptArgs&) { _Answer(Object(CurrentEventPos().x)); }

void ScriptEvent::_get_current_event_y(ScriptArgs&) { _Answer(Object(CurrentEventPos().y)); }

// ---------------------------------------------------------------- camera and areas

void ScriptEvent::_setCameraSpeed(ScriptArgs& a) {
    CameraManager& cam = Camera(a);
    const Object& v = a.At(0);
    // A float sets the limit directly, "stage" means 10 and "map" means 3. Any other text or kind
    // of value leaves the speed as it was, and the script goes on.
    if (v.IsFloat()) {
        cam.SetSpeedMax(v.AsFloat());
    } else if (v.IsText()) {
        if (v.AsText() == "stage") cam.SetSpeedMax(10);
        else if (v.AsText() == "map") cam.SetSpeedMax(3);
    }
    _Answer();
}

void ScriptEvent::_setCameraTarget(ScriptArgs& a) {
    Camera(a).SetTarget(&FindObject(a, a.Text(0)));
    _Answer();
}

void ScriptEvent::_setCameraOffset(ScriptArgs& a) {
    const float v[] = {a.Number(0), a.Number(1), a.Number(2)};
    Camera(a).SetPosOffset(Engine::Vector2{v[0], v[1]}, v[2]);
    _Answer();
}

void ScriptEvent::_setCameraInitPos(ScriptArgs& a) {
    Camera(a).InitPos(Engine::Vector3{a.Number(0), a.Number(1), 0});
    _Answer();
}

void ScriptEvent::_setCameraPos(ScriptArgs& a) {
    CameraManager& cam = Camera(a);
    const float x = a.Number(0), y = a.Number(1);
    // A third number selects the two-dimensional form that takes it along; without it the
    // three-dimensional form is used with z at 0.
    if (a.Size() > 2)
        cam.SetPos(Engine::Vector2{x, y}, a.Number(2));
    else
        cam.SetPos(Engine::Vector3{x, y, 0});
    _Answer();
}

void ScriptEvent::_setCameraRect(ScriptArgs& a) {
    Camera(a).Limit = Engine::Rect{a.Number(0), a.Number(1), a.Number(2), a.Number(3)};
    _Answer();
}

void ScriptEvent::_cameraShake(ScriptArgs& a) {
    const float v[] = {a.Number(0), a.Number(1), a.Number(2)};
    Camera(a).Shake(v[0], v[1], v[2]);
    _Answer();
}

void ScriptEvent::_camRotZ(ScriptArgs& a) {
    Camera(a).SetRotZ(a.Number(0));
    _Answer();
}

void ScriptEvent::_cameraReset(ScriptArgs& a) {
    Camera(a).Reset();
    _Answer();
}

void ScriptEvent::_goNextStage(ScriptArgs& a) {
    using TimerActions::Anim::CameraLimitAnimation;
    using TimerActions::Anim::Transition;
    const std::string dir = a.Text(0);
    // The flag may be left out and then means no animation. If it is given it must be a bool, or
    // the call fails.
    const bool animate = a.Size() > 1 && a.Flag(1);
    CameraManager& cam = Camera(a);
    TimeManager& timer = Timer(a);
    Engine::Rect r = cam.Limit;
    // A widening still under way ends where it was going, and this one continues from there.
    if (auto pending = timer.Get<CameraLimitAnimation>()) {
        r = pending->GetEndRect();
        timer.Remove(pending);
    }
    // For "L" the camera's left edge moves out and its right edge stays: x 0 and width 2 become x
    // -0.6 and width 2.6, still ending at 2. For "R" only the width grows. ChrLimit is treated the
    // other way round: its x moves for "R" and stays for "L".
    if (dir == "L") {
        GameVar::ChrLimit.width += GO_NEXT_WIDTH;
        r.x -= GO_NEXT_WIDTH;
        r.width += GO_NEXT_WIDTH;
    } else if (dir == "R") {
        GameVar::ChrLimit.x -= GO_NEXT_WIDTH;
        GameVar::ChrLimit.width += GO_NEXT_WIDTH;
        r.width += GO_NEXT_WIDTH;
    }
    if (animate) {
        Need(ScriptServices::_ShowNextStage, a)(dir);
        // Starts from the limit as it stands now, possibly halfway through an earlier widening, so
        // the view does not jump. The character limit was already widened above at once, in both
        // cases.
        timer.Add(std::make_shared<CameraLimitAnimation>(cam.Limit, r, Transition::EaseInSine, 1.0f, 0.0f));
    } else {
        cam.Limit = r;
    }
    _Answer();
}

void ScriptEvent::_setChrRect(ScriptArgs& a) {
    GameVar::ChrLimit = Engine::Rect{a.Number(0), a.Number(1), a.Number(2), a.Number(3)};
    _Answer();
}

// ---------------------------------------------------------------- characters

void ScriptEvent::_addChr(ScriptArgs& a) {
    const std::string key = a.Text(0);
    const std::string name = a.Text(1);
    AddAIChr(a, key, name, Engine::Vector3{a.Number(2), a.Number(3), a.Number(4)});
    _Answer();
}

void ScriptEvent::_addChrBorn(ScriptArgs& a) {
    const std::string eff = a.Text(0);
    const std::string key = a.Text(1);
    const Engine::Vector3 pos{a.Number(2), a.Number(3), a.Number(4)};
    const float delay = a.Number(5, 0);
    ChrBorn(eff, key, pos, delay);
    _Answer();
}

void ScriptEvent::_setStageChr(ScriptArgs& a) {
    // A single false skips a wave; a single true, or no argument, spawns one.
    if (a.Size() == 1 && !a.Flag(0)) {
        ++GameVar::StageChrPosIndex;  // the wave is skipped
        _Answer();
        return;
    }
    const int waves = static_cast<int>(GameVar::StageChrPos.size());
    // Once the waves are used up the answer is -1, which differs from the 0 given together with
    // the last wave.
    if (GameVar::StageChrPosIndex < 0 || GameVar::StageChrPosIndex >= waves) {
        _Answer(Object(-1.0f));
        return;
    }
    // A copy: the spawns below may refill the waves.
    const std::vector<Stage::StageChrStatus> wave = GameVar::StageChrPos[static_cast<size_t>(GameVar::StageChrPosIndex)];
    // Moved on before the spawning, so code run by a spawn already sees the next wave as the
    // current one.
    ++GameVar::StageChrPosIndex;
    int n = 0;
    for (const auto& e : wave) {
        if (e.BornEff) {
            _LogLine.assign("model/chr/eff/");
            _LogLine += *e.BornEff;
            Engine::Log::Info(_LogLine);
            // Fighters with a spawn effect appear one after another, at delays of 0, 0.3, 0.6 and
            // so on. Those without one are added at once and do not use up a delay.
            ChrBorn(*e.BornEff, e.Key, e.Pos, static_cast<float>(n) * 0.3f);
            ++n;
        } else {
            AddAIChr(a, e.Key, e.Key, e.Pos);
        }
    }
    // The number of waves still to come: with three waves, the first call answers 2, the second 1
    // and the third 0.
    _Answer(Object(static_cast<float>(waves - GameVar::StageChrPosIndex)));
}

void ScriptEvent::_removeChr(ScriptArgs& a) {
    GameVar::RemoveChr(FindChr(a, a.Text(0)));
    _Answer();
}

void ScriptEvent::_chrDir(ScriptArgs& a) {
    auto chr = FindChr(a, a.Text(0));
    const std::string dir = a.Text(1);
    float x;
    // "L" is 1 and "R" is -1 here, the opposite of the signs eff uses, so the two must not share
    // one conversion.
    if (dir == "L")
        x = 1;
    else if (dir == "R")
        x = -1;
    else
        throw GameException("chrDir dir = " + dir + " unknown!");
    chr->SetDirNow(x);
    _Answer();
}

void ScriptEvent::_warpChr(ScriptArgs& a) {
    auto chr = FindChr(a, a.Text(0));
    const bool global = a.Flag(1);
    const float v[] = {a.Number(2), a.Number(3), a.Number(4)};
    chr->Warp(global, v[0], v[1], v[2]);
    _Answer();
}

void ScriptEvent::_phyChr(ScriptArgs& a) {
    auto chr = FindChr(a, a.Text(0));
    const float v[] = {a.Number(1), a.Number(2), a.Number(3), a.Number(4), a.Number(5)};
    chr->Physics(Engine::Vector3{v[0], v[1], v[2]}, v[3], v[4]);
    _Answer();
}

void ScriptEvent::_set_ai(ScriptArgs& a) {
    const std::string data = a.Text(1);
    auto chr = GameVar::FindChr(a.Text(0));
    // Quietly nothing for a missing, defeated or player-controlled fighter.
    if (auto* ai = dynamic_cast<Chraracter::AIChr*>(chr.get()); ai && ai->IsAlive)
        ai->SetCurrentAI(DataManager::GetAI(data));
    _Answer();
}

void ScriptEvent::_equip(ScriptArgs& a) {
    auto chr = FindChr(a, a.Text(0));
    const std::string type = a.Text(1);
    const std::string key = a.Text(2);
    if (!chr->Status) a.Fail("character " + chr->Name + " has no status");
    // An empty key takes off whatever is worn at the place that type names. With a key the type is
    // not used, as the item is found by its key alone.
    if (key.empty()) {
        chr->Status->Unequip(Chraracter::Item::EquipItem::GetType(type));
    } else {
        auto item = DataManager::GetEquipItem(key);
        if (!item) a.Fail("no equipment " + key);
        chr->Status->Equip(item);
    }
    // These three steps run after both putting on and taking off, so effects, model and skills are
    // brought up to date with the changed status either way.
    Chraracter::Item::EquipItem::Attach(*chr->Status);
    Chraracter::Item::EquipItem::AttachModel(*chr);
    chr->InitSkillAndAction();
    _Answer();
}

void ScriptEvent::_walk(ScriptArgs& a) {
    const std::string objName = a.Text(0);
    auto chr = FindChr(a, a.Text(1));
    // Read through the text form, so the script may pass these values as numbers or as texts such
    // as "0.5".
    const Engine::Vector2 vec{a.NumberText(2), a.NumberText(3)};
    const float speed = a.NumberText(4);
    auto* obj = Engine::SceneObject::Create(objName);
    // The walk goes on through its own scene object after the script has been answered. It ends
    // for good only when that object is destroyed, for which the script can use the name it gave.
    obj->AddComponent<WalkBehaviour>()->Init(chr, vec, speed);
    _Answer();
}

void ScriptEvent::_bossHPBar(ScriptArgs& a) {
    auto chr = FindChr(a, a.Text(0));
    ChrHPBar::Create(chr);
    _Answer();
}

void ScriptEvent::_setChrEnabled(ScriptArgs& a) {
    GameVar::SetChrEnabled(a.Flag(0));
    _Answer();
}

void ScriptEvent::_defeat_all_enemy(ScriptArgs&) {
    // A copy: defeating a fighter may take it out of the list.
    const auto chrs = GameVar::Chrs;
    for (const auto& chr : chrs) {
        // Fighters already defeated or without a status are passed over, as are all groups but the
        // enemy's.
        if (!chr || !chr->IsAlive || !chr->Status || chr->Status->Group != Chraracter::ChrStatus::GROUP_ENEMY) continue;
        chr->Defeat(false, false);
    }
    // Also a copy, since destroying a projectile may change the list. Every projectile goes,
    // whoever threw it; an entry whose object has already gone gives null and is skipped.
    const auto throws = GameVar::Throws;
    for (const auto& t : throws)
        if (ThrowObject* obj = t.Get()) Engine::SceneObject::Destroy(&obj->Object());
    GameVar::Throws.clear();
    _Answer();
}

void ScriptEvent::_setExpLvUp(ScriptArgs& a) {
    if (!GameVar::Player || !GameVar::Player->Status) a.Fail("no player");
    const auto& st = *GameVar::Player->Status;
    // The bonus counts only when no damage was taken: stage 3 then gives 3000. It is worked out in
    // 64 bits so that a high stage number cannot overflow.
    const long long bonus = GameVar::DmgCount == 0 ? static_cast<long long>(StageIndex()) * 1000 : 0;
    // Raises the gained experience just enough for a level-up, and never lowers it. With 500 held,
    // 10000 needed, 100 gained and a bonus of 3000, the sum of 3600 is too small, so the gain
    // becomes 10000 - 500 - 3000 = 6500.
    if (GameVar::GetExp + bonus + st.Exp < st.NextExp)
        GameVar::GetExp = DataParse::SaturateToInt(static_cast<long long>(st.NextExp) - st.Exp - bonus);
    _Answer();
}

void ScriptEvent::_anim(ScriptArgs& a) {
    const std::string kind = a.Text(0);
    const std::string name = a.Text(1);
    const std::string clip = a.Text(2);
    // Read as text, so "true" works as well as a bool. It has no effect on the "gobj" kind, which
    // simply plays the clip.
    const bool now = a.Size() > 3 && a.FlagText(3);
    // A missing target or an unknown kind is passed over without an error, so a script may animate
    // something that has already gone.
    if (kind == "chr") {
        if (auto chr = GameVar::FindChr(name)) chr->StartAnimation(clip, 1.0f, now);
    } else if (kind == "trap") {
        if (auto* obj = Engine::SceneObject::Find(name)) {
            if (auto* trap = TrapObject::Of(*obj)) trap->StartAnimation(clip, 1, now);
        }
    } else if (kind == "gobj") {
        if (auto* obj = Engine::SceneObject::Find(name))
            if (auto* anim = obj->GetComponentInChildren<Engine::Animation>()) anim->Play(clip);
    }
    _Answer();
}

// ---------------------------------------------------------------- stage objects and the stage

void ScriptEvent::_addTrap(ScriptArgs& a) {
    const std::string name = a.Text(0);
    const std::string key = a.Text(1);
    // The script gives x and z; traps are placed at height 0.
    const Engine::Vector3 pos{a.Number(2), 0, a.Number(3)};
    auto status = DataManager::GetTrapObjectStatus(key);
    if (!status) a.Fail("no trap record " + key);
    TrapObject::Create(std::move(status), pos)->Object().SetName(name);
    _Answer();
}

void ScriptEvent::_endTrap(ScriptArgs& a) {
    const std::string name = a.Text(0);
    // Fails in two steps: first when no object has the name, then when the object found is not a
    // trap.
    auto* trap = TrapObject::Of(FindObject(a, name));
    if (!trap) a.Fail("no trap " + name);
    trap->End();
    _Answer();
}

void ScriptEvent::_trap_zrad_flag(ScriptArgs& a) {
    const std::string name = a.Text(0);
    const bool flag = a.Flag(1);
    auto* trap = TrapObject::Of(FindObject(a, name));
    if (!trap) a.Fail("no trap " + name);
    trap->IsZRad = flag;
    _Answer();
}

void ScriptEvent::_throw(ScriptArgs& a) {
    // Four arguments take the throw vector from the record, six give it as x and y, and a seventh
    // names the thrower. Five would leave y open, so that is refused before anything is looked up.
    if (a.Size() == 5) a.Fail("5 arguments: the throw vector needs both x and y");
    const std::string key = a.Text(0);
    const Engine::Vector3 pos{a.Number(1), a.Number(2), a.Number(3)};
    auto record = DataManager::GetThrowObjectStatus(key);
    if (!record) a.Fail("no projectile record " + key);
    const Engine::Vector2 vec = a.Size() >= 6 ? Engine::Vector2{a.Number(4), a.Number(5)} : record->Vec;
    // A thrower who cannot be found becomes null and the projectile is launched all the same,
    // unlike the other functions that look up a character by name.
    std::shared_ptr<Chraracter::Chr> thrower = a.Size() >= 7 ? GameVar::FindChr(a.Text(6)) : nullptr;
    ThrowObject::LaunchFrom(record, pos, vec, thrower);
    _Answer();
}

void ScriptEvent::_dropItem(ScriptArgs& a) {
    const std::string key = a.Text(0);
    const Engine::Vector3 pos{a.Number(1), a.Number(2), a.Number(3)};
    auto status = DataManager::GetGameItemStatus(key);
    if (!status) a.Fail("no item record " + key);
    GameItem::Create(pos, status, Engine::Vector3{0, 0, 0});
    _Answer();
}

void ScriptEvent::_loadModel(ScriptArgs& a) {
    const std::string path = a.Text(0);
    const std::string name = a.Text(1);
    const Engine::Vector3 pos{a.Number(2), a.Number(3), a.Number(4)};
    // The parent is found before the model is made, so a wrong parent name leaves no stray model
    // in the scene. "root" means the scene root, and without a sixth argument the model gets no
    // parent here.
    Engine::Transform* parent = nullptr;
    if (a.Size() > 5) {
        const std::string p = a.Text(5);
        parent = p == "root" ? &Root(a).transform() : &FindObject(a, p).transform();
    }
    Engine::SceneObject* model = Engine::ModelTemplate::Instantiate(path);
    if (!model) a.Fail("no model " + path);
    model->SetName(name);
    auto& t = model->transform();
    if (a.Size() > 6 && a.Text(6) == "R") {
        Engine::Vector3 s = t.LocalScale();
        // Mirrors the model by its own scale: (1, 1, 1) becomes (-1, 1, 1).
        s.x = -s.x;
        t.SetLocalScale(s);
    }
    if (parent) t.SetParent(parent, false);
    // Set after the parent, so the script's position is relative to the parent when there is one.
    t.SetLocalPosition(pos);
    model->SetTag("StageObjSc");
    _Answer();
}

void ScriptEvent::_setPos(ScriptArgs& a) {
    auto& t = FindObject(a, a.Text(0)).transform();
    const Engine::Vector3 v{a.Number(1), a.Number(2), a.Number(3)};
    // True sets the position and false adds to it: from (1, 0, 2), the values (0.5, 0, 0) lead to
    // (0.5, 0, 0) or to (1.5, 0, 2).
    if (a.Flag(4))
        t.SetLocalPosition(v);
    else
        t.SetLocalPosition(t.LocalPosition() + v);
    _Answer();
}

void ScriptEvent::_destroy(ScriptArgs& a) {
    Engine::SceneObject::Destroy(&FindObject(a, a.Text(0)));
    _Answer();
}

void ScriptEvent::_addBehaviour(ScriptArgs& a) {
    const std::string cls = a.Text(0);
    // Checked before the object is created, so a wrong name leaves no empty object behind.
    if (!ScriptBehaviours::Has(cls)) a.Fail("no script behaviour " + cls);
    // The argument array is the call site's own: the behaviour gets a copy to keep.
    const std::vector<Object> args(a.All().begin(), a.All().end());
    auto* obj = Engine::SceneObject::Create(cls);
    BehaviourBase* b = ScriptBehaviours::Add(*obj, cls);
    // The name is listed, yet the engine registry gave no fitting component; the object just
    // created is removed again before the call fails.
    if (!b) {
        Engine::SceneObject::Destroy(obj);
        a.Fail("no script behaviour " + cls);
    }
    b->Init(args);
    _Answer();
}

void ScriptEvent::_particleSimulate(ScriptArgs& a) {
    const std::string name = a.Text(0);
    const float step = a.Number(1);
    const int count = a.Integer(2, 1);
    auto* ps = FindObject(a, name).GetComponent<Engine::ParticleSystem>();
    if (!ps) a.Fail("no particle system on " + name);
    // 1000 is still carried out and 1001 is refused as a whole, not cut down. The refusal is
    // logged and answered, so the script goes on.
    if (count > PARTICLE_SIMULATE_MAX) {
        Engine::Log::Warning("particleSimulate: count " + std::to_string(count) + " is above " +
                             std::to_string(PARTICLE_SIMULATE_MAX) + ": refused (" + SCRIPT_PATH + _Key + ")");
        _Answer();
        return;
    }
    // With a count of 0 or less no step is run and the system is only started.
    for (int i = 0; i < count; ++i) ps->Simulate(step);
    ps->Play();
    _Answer();
}

void ScriptEvent::_eff(ScriptArgs& a) {
    const std::size_t n = a.Size();
    if (n < 3) a.Fail("needs 3 or more arguments");
    const std::string key = a.Text(0);
    // There are two forms. The short one is key, parent object and direction; the long one, from
    // five arguments up, is key, x, y, z and direction. A fourth argument alone still means the
    // short form and is not read.
    const bool isLong = n >= 5;
    const std::string dir = a.Text(isLong ? 4 : 2);
    float d;
    if (dir == "L")
        d = -1;
    else if (dir == "R")
        d = 1;
    else
        throw GameException("eff.Dir " + dir + " unknown type!");
    auto parts = DataManager::GetEffectStatus(key);
    if (!parts) a.Fail("no effect record " + key);
    if (!isLong) {
        Engine::SceneObject& parent = FindObject(a, a.Text(1));
        // One record can consist of several parts, and each becomes an effect of its own under the
        // same parent.
        for (const auto& part : *parts) X2D::Eff::Effect::Create(part, &parent, Engine::Vector2{d, 0});
    } else {
        const Engine::Vector3 pos{a.NumberText(1), a.NumberText(2), a.NumberText(3)};
        // The flag is read only with exactly six arguments; otherwise the long form is parented.
        const bool parented = n == 6 ? a.Flag(5) : true;
        for (const auto& part : *parts) X2D::Eff::Effect::Create(part, pos, Engine::Vector2{d, 0}, parented);
    }
    _Answer();
}

void ScriptEvent::_stage_hide(ScriptArgs&) {
    // Without a stage there is nothing to hide, so the call is answered without an error.
    if (GameVar::Stage) GameVar::Stage->Hide();
    _Answer();
}

void ScriptEvent::_setStageColor(ScriptArgs& a) {
    const Engine::Color color{a.Number(0), a.Number(1), a.Number(2), 1};
    const float time = a.Number(3);
    // A time of 0 or less colours the stage at once and needs a stage; a longer one is left to a
    // timer action and needs the scene timer instead. The script is answered straight away and
    // does not wait for the change to end.
    if (time <= 0) {
        if (!GameVar::Stage) a.Fail("no stage");
        GameVar::Stage->SetColor(color);
    } else {
        Timer(a).Add(std::make_shared<TimerActions::StageColorTimerAction>(color, time));
    }
    _Answer();
}

void ScriptEvent::_addEvent(ScriptArgs& a) {
    Stage::StageEventStatus e;
    e.Key = a.Text(0);
    e.Rect = Engine::Rect{a.Number(1), a.Number(2), a.Number(3), a.Number(4)};
    e.IsRemove = false;
    // After a removal the list size may be an id in use: take one past the largest.
    int id = 0;
    // With ids 0 and 2 left, the list size 2 would clash, while this gives 3. An empty list gives
    // 0.
    for (const auto& other : GameVar::StageEvents) id = std::max(id, other.Id + 1);
    e.Id = id;
    GameVar::StageEvents.push_back(std::move(e));
    _Answer();
}

void ScriptEvent::_removeCurrentEvent(ScriptArgs&) {
    if (GameVar::Stage) GameVar::Stage->RemoveCurrentEvent();
    _Answer();
}

void ScriptEvent::_scroll(ScriptArgs& a) {
    GameVar::SetScrollSpeed(a.Number(0));
    _Answer();
}

}  // namespace Core
