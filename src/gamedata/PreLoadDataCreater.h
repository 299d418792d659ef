#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/model/IAction.h"

namespace Chraracter {
class ChrStatus;
}

namespace Core {

// Collects, each once and in the order found, the resource paths a fighter and everything it can
// spawn, throw, show or sound need. Made, filled, read and disposed within one step-list build.
class PreLoadDataCreater {
public:
    // What the walk reads of one command: the six commands that name resources say which they
    // are and what they name; every other command is None.
    struct ActionInfo {
        enum class Kind { None, AddChr, Effect, Sound, Throw, Barrier };
        Kind Type = Kind::None;
        std::string Key;  // ChrID for AddChr
        std::string DeleteEffect;
        std::string DeleteSound;
    };
    using ActionReader = std::function<ActionInfo(const Actions::IAction&)>;

    // The motion names of the fighter motion set, in the order they are collected.
    static const std::vector<std::string>& MOTION_KEYS();

    PreLoadDataCreater();

    void AddChr(const Chraracter::ChrStatus& status);
    // "data/status/" + key and, when that path is new, everything its status needs.
    void AddChr(const std::string& key);
    // The collected list itself; null after Dispose.
    std::shared_ptr<std::vector<std::string>> GetDataPathList() const { return _DataPathList; }
    void Dispose();
    std::string ToString() const;

    // ---- content-tool steps (the game never calls them while it runs)
    void _AddTrap(const std::string& key);
    void _AddEquip(const std::string& key);
    void _AddChrBorn(const std::string& name);
    // Scans the calls of the script "data/script/" + script for the resources they name.
    void _ScriptProc(const std::string& script);
    void _AddMethod(const std::string& name, const std::string& args);
    // Writes the list as content_root + "/data/preload/" + _Key + ".txt", one path a line.
    // false (error logged) when the key is not a plain resource name or the write fails.
    bool Save(const std::string& content_root) const;

    std::string _Key;

    // The content tool: collects what the script of stage key names (the stage record's script, or
    // the script key itself when there is no such stage) and saves it under key. false on failure.
    static bool WritePreloadList(const std::string& key, const std::string& content_root);

    // How commands are told apart; the default tests the command classes. Tests may replace it.
    static ActionReader _ReadAction;
    static ActionInfo _ReadActionClass(const Actions::IAction& action);

private:
    bool _AddData(const std::string& path);
    void _AddSkill(const Chraracter::ChrStatus& status, const std::optional<std::string>& skill);
    void _AddAction(const std::shared_ptr<Actions::IAction>& action);
    void _AddActions(const Actions::ActionList& list);
    void _AddDropItem(const std::string& key);
    void _AddThrow(const std::string& key);
    void _AddEffect(const std::string& key);

    std::shared_ptr<std::vector<std::string>> _DataPathList;
};

}  // namespace Core
