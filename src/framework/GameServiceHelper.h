#pragma once
#include <cstdint>
#include <string>

namespace Lib::Service {

// The platform game service. This build keeps only the signed-in flag; the score, leaderboard
// and achievement calls return at once and do nothing.
class GameServiceHelper {
public:
    static void SignIn() { _IsSignedIn = true; }
    static void SignOut() { _IsSignedIn = false; }
    static bool IsSignedIn() { return _IsSignedIn; }
    static void SubmitScore(const std::string& /*id*/, int64_t /*value*/) {}
    static void GetLeaderboardIntent(const std::string& /*id*/) {}
    static void GetAllLeaderboardsIntent() {}
    static void UnlockAchievement(const std::string& /*id*/) {}
    static void GetAchievementsIntent() {}

    static bool _IsSignedIn;
};

}  // namespace Lib::Service
