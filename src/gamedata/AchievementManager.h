#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace Core {

// Achievement ids with their unlocked flags, in the order of the id file; that order is the
// order of Check and of the stored form.
class AchievementManager {
public:
    static constexpr unsigned long long ONE_HOUR = 3600;

    // Reads "data/sys/game_center"; every id starts locked.
    AchievementManager();

    // One "item" (key, val) per id into the open Achievements element.
    void SaveXml(pugi::xml_node writer) const;
    // Takes the flags of the listed ids from the stored items; other keys are ignored.
    void LoadXml(pugi::xml_node element);
    bool IsUnLock(const std::string& id) const;
    // The ids newly met, in table order; they are unlocked from now on.
    std::vector<std::string> Check();

    // A value of the running stage's script variables (GameVar.Stage.ScriptEvent.Vars);
    // installed by the stage, unset variables give nullopt.
    static std::function<std::optional<std::string>(const std::string&)> _StageVar;

    std::vector<std::pair<std::string, bool>> _List;

private:
    static bool _IsMet(const std::string& id);
};

}  // namespace Core
