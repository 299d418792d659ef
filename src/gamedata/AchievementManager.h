#pragma once
#include <string>
#include <utility>
#include <vector>

namespace Core {

// Achievement ids with their unlocked flags, in the order of the id file.
// Checking and the stored form come with the save files.
class AchievementManager {
public:
    static constexpr unsigned long long ONE_HOUR = 3600;

    // Reads "data/sys/game_center"; every id starts locked.
    AchievementManager();

    bool IsUnLock(const std::string& id) const;

    std::vector<std::pair<std::string, bool>> _List;
};

}  // namespace Core
