#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/StaticHash.h"
#include "script/IScriptCallBacker.h"
#include "script/Object.h"

namespace Lib::Script::Exec {
class Scripter;
}

namespace Core {

class ScriptArgs;

// The host of one event script: loads "data/script/" + key, compiles it, binds it to an
// interpreter and answers the script's calls of the game's 88 functions.
class ScriptEvent : public Lib::Script::IScriptCallBacker {
public:
    using Scripter = Lib::Script::Exec::Scripter;
    using Object = Lib::Script::Object;
    // The game's variable table: a variable read from a save without a value holds nullopt.
    using VarTable = Lib::Collections::StaticHash<std::string, std::optional<std::string>>;

    static constexpr const char* SCRIPT_PATH = "data/script/";
    static constexpr int FUNCTION_COUNT = 89;

    // vars: the shared table to work on, or null for a copy of DataManager::Vars.
    // A missing or broken script throws GameException("script " + key + ": " + cause).
    ScriptEvent(const std::string& script_key, std::shared_ptr<VarTable> vars);
    ~ScriptEvent() override;
    ScriptEvent(const ScriptEvent&) = delete;
    ScriptEvent& operator=(const ScriptEvent&) = delete;

    // The hosts the game builds. The stage's works on the table carried over from the previous
    // stage when the hand-over is enabled, else on a copy; the world map's on DataManager::Vars
    // itself; the loader step's on a copy, kept here until the next loader step replaces it.
    static std::unique_ptr<ScriptEvent> ForStage(const std::string& script_key);
    static std::unique_ptr<ScriptEvent> ForMap(const std::string& script_key);
    static ScriptEvent& ForLoaderStep(const std::string& script_key);

    void Call(const std::string& methodName, std::span<const Object> args) override;
    void Dispose();

    // The per-frame clock: Scripter::Update with real seconds, then a queued "onEnemyKilled"
    // once the script is idle.
    void Update(float delay);

    Scripter* Script() const { return _Script; }
    const std::shared_ptr<VarTable>& Vars() const { return _Vars; }
    void SetVars(std::shared_ptr<VarTable> vars) { _Vars = std::move(vars); }
    const std::string& Key() const { return _Key; }

    // The interpreter of the host built last; null before the first and after its Dispose.
    static Scripter* CurrentScript() { return s_CurrentScript; }
    static void SetCurrentScript(Scripter* script) { s_CurrentScript = script; }
    static ScriptEvent* CurrentHost() { return s_CurrentHost; }

    // The scene state's entry when the last enemy leaves: runs "onEnemyKilled" on the current
    // host's script, or queues it while the script is busy (sleeping, waiting, running).
    static void OnEnemyKilled();
    int PendingEnemyKilled() const { return _PendingEnemyKilled; }

    // Installs the host's entries into the scene state and the commands.
    static void InstallSeams();
    // Drops the loader step's host and the current script (test fixtures).
    static void _ResetStatics();

    // The host's function names, and whether a name is one of them (exact, case-sensitive).
    static const std::vector<std::string>& FunctionNames();
    static bool IsFunction(std::string_view name);

    // Keeps a later answer from reaching a disposed host.
    struct Link;

private:
    using Fn = void (ScriptEvent::*)(ScriptArgs&);
    struct Entry {
        const char* name;
        Fn fn;
    };
    static const std::vector<Entry>& _Table();
    static const Entry* _Find(std::string_view name);

    void _Answer(const Object& value = Object());
    void _DeliverQueued();

    // ---- scene flow
    void _createShop(ScriptArgs& a);
    void _showShop(ScriptArgs& a);
    void _dequeu_from_stage_key(ScriptArgs& a);
    void _clearStage(ScriptArgs& a);
    void _exitStage(ScriptArgs& a);
    void _gotoStage(ScriptArgs& a);
    void _start_ending(ScriptArgs& a);
    void _moveMap(ScriptArgs& a);
    void _check_notification(ScriptArgs& a);
    void _setOperator(ScriptArgs& a);
    // ---- GUI
    void _addGUI(ScriptArgs& a);
    void _deleteGUI(ScriptArgs& a);
    void _setPauseEnabled(ScriptArgs& a);
    void _msgbox(ScriptArgs& a);
    void _show_map_status(ScriptArgs& a);
    void _setStatusVisible(ScriptArgs& a);
    // ---- sound and time
    void _bgmPlay(ScriptArgs& a);
    void _bgmStop(ScriptArgs& a);
    void _effPlay(ScriptArgs& a);
    void _effStop(ScriptArgs& a);
    void _timeScale(ScriptArgs& a);
    void _add_timer(ScriptArgs& a);
    void _goNextAnim(ScriptArgs& a);
    // ---- variables and diagnostics
    void _setVar(ScriptArgs& a);
    void _getVar(ScriptArgs& a);
    void _setSysDB(ScriptArgs& a);
    void _getSysDB(ScriptArgs& a);
    void _debug(ScriptArgs& a);
    void _trace(ScriptArgs& a);
    // ---- value queries
    void _get_platform(ScriptArgs& a);
    void _get_game_mode(ScriptArgs& a);
    void _get_stage_index(ScriptArgs& a);
    void _get_levelup_count(ScriptArgs& a);
    void _isChallengeIndex(ScriptArgs& a);
    void _random(ScriptArgs& a);
    void _randomInt(ScriptArgs& a);
    void _strlen(ScriptArgs& a);
    void _get_pos_x(ScriptArgs& a);
    void _get_pos_z(ScriptArgs& a);
    void _get_gpos_x(ScriptArgs& a);
    void _get_gpos_z(ScriptArgs& a);
    void _get_root_x(ScriptArgs& a);
    void _get_root_y(ScriptArgs& a);
    void _get_chr_x(ScriptArgs& a);
    void _get_player_x(ScriptArgs& a);
    void _get_current_event_x(ScriptArgs& a);
    void _get_current_event_y(ScriptArgs& a);
    // ---- camera and areas
    void _setCameraSpeed(ScriptArgs& a);
    void _setCameraTarget(ScriptArgs& a);
    void _setCameraOffset(ScriptArgs& a);
    void _setCameraInitPos(ScriptArgs& a);
    void _setCameraPos(ScriptArgs& a);
    void _setCameraRect(ScriptArgs& a);
    void _cameraShake(ScriptArgs& a);
    void _camRotZ(ScriptArgs& a);
    void _cameraReset(ScriptArgs& a);
    void _goNextStage(ScriptArgs& a);
    void _setChrRect(ScriptArgs& a);
    // ---- characters
    void _addChr(ScriptArgs& a);
    void _addChrBorn(ScriptArgs& a);
    void _setStageChr(ScriptArgs& a);
    void _removeChr(ScriptArgs& a);
    void _chrDir(ScriptArgs& a);
    void _warpChr(ScriptArgs& a);
    void _phyChr(ScriptArgs& a);
    void _set_ai(ScriptArgs& a);
    void _equip(ScriptArgs& a);
    void _walk(ScriptArgs& a);
    void _bossHPBar(ScriptArgs& a);
    void _setChrEnabled(ScriptArgs& a);
    void _defeat_all_enemy(ScriptArgs& a);
    void _setExpLvUp(ScriptArgs& a);
    void _anim(ScriptArgs& a);
    // ---- stage objects and the stage
    void _addTrap(ScriptArgs& a);
    void _endTrap(ScriptArgs& a);
    void _trap_zrad_flag(ScriptArgs& a);
    void _throw(ScriptArgs& a);
    void _dropItem(ScriptArgs& a);
    void _loadModel(ScriptArgs& a);
    void _setPos(ScriptArgs& a);
    void _destroy(ScriptArgs& a);
    void _addBehaviour(ScriptArgs& a);
    void _particleSimulate(ScriptArgs& a);
    void _eff(ScriptArgs& a);
    void _stage_hide(ScriptArgs& a);
    void _setStageColor(ScriptArgs& a);
    void _addEvent(ScriptArgs& a);
    void _removeCurrentEvent(ScriptArgs& a);
    void _scroll(ScriptArgs& a);

    std::string _Key;
    std::string _LogLine;  // a log line's room, kept
    std::unique_ptr<Scripter> _ScriptOwner;  // kept until destruction: Dispose may run inside a call
    Scripter* _Script = nullptr;
    std::shared_ptr<VarTable> _Vars;
    std::shared_ptr<Link> _Link;
    int _PendingEnemyKilled = 0;
    int _CallDepth = 0;          // inside Call: the interpreter is in the middle of a run
    bool _DisposeLater = false;  // disposed during a call: the interpreter is released on destruction

    static Scripter* s_CurrentScript;
    static std::unique_ptr<ScriptEvent> s_LoaderHost;
    static ScriptEvent* s_CurrentHost;
};

}  // namespace Core
