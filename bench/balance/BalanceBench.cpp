// Balance: every shipped fighting stage played headless from the real start-up by a scripted
// player of level L, one stage after another, each from a fresh new game at the progress index
// a player has on arriving there. Reports clear or defeat, the seconds of play it took and the
// HP left, so that difficulty can be tuned by numbers. Fixed step (1/60 s) and seed.
//
//   build/release/bench/bench_balance [--level L] [--difficulty easy|normal|hard] [--fighter KEY]
//                                     [--stage KEY]... [--limit SECONDS] [--trace]
//
// Level L is a fighter that earned L - 1 level-ups and spent the points half on HP, half on
// attack, as the map's level-up window allows. The scripted player knows no tricks: it walks at
// the nearest enemy, faces it and taps at about five taps a second, fires its first ready special
// when the magic points allow, never dodges and never charges; with nothing left to fight it walks
// on to the right. A fall counts as a defeat (the revival ball is not taken). The first stage's
// lesson (its practice dummy) is not played: the stage's waves are the same after it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "gamedata/DataManager.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "scenes/GameStartup.h"
#include "stage/GameBehaviourScript.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/Player.h"
#include "gamedata/records/PlayerData.h"

namespace {

using Core::DataManager;
using Core::GameVar;

constexpr int FPS = 60;

// The fighting stages in map order with the progress index a player has on entering them
// (one more per cleared stage; the shop s02 has no results and adds none). The arena bouts are
// the ones its stage-range table hands out at those indices.
struct StageRun {
    const char* key;
    int index;
};
constexpr StageRun kStages[] = {
    {"s00", 1}, {"s01", 2}, {"s03", 3}, {"s04", 4},  {"s05", 5},  {"s06", 6},  {"s07", 7},
    {"s08", 8}, {"s09", 9}, {"s10", 10}, {"s30", 11}, {"a01", 5}, {"a02", 7}, {"a03", 12},
};

struct Options {
    int level = 1;
    std::string difficulty = "easy";
    std::string fighter = "c001";
    std::vector<std::string> stages;
    float limit = 300;
    bool trace = false;
};

struct Result {
    std::string stage;
    int index = 0;
    bool cleared = false;
    bool fell = false;
    float seconds = 0;
    int hp = 0, hpMax = 0;
    int kills = 0;
};

std::vector<std::shared_ptr<Chraracter::Chr>> LivingEnemies() {
    std::vector<std::shared_ptr<Chraracter::Chr>> out;
    for (const auto& chr : GameVar::Chrs) {
        if (!chr || !chr->IsAlive || chr->IsRemoved || !chr->Status) continue;
        if (GameVar::_IsCountedEnemy && !GameVar::_IsCountedEnemy(*chr)) continue;
        out.push_back(chr);
    }
    return out;
}

// One frame of the scripted player's hands.
class Bot {
public:
    explicit Bot(bool trace_) : trace(trace_) {}

    void Step() {
        auto player = GameVar::Player;
        if (!player || !player->IsEnabled || !GameVar::CanOperator || !GameVar::IsPlaying()) return;
        ++_Frame;
        const Engine::Vector3 me = player->localPosition;
        if (trace && _Frame % 30 == 0) {
            std::fprintf(stderr, "  t %5.1f x %.3f z %.3f hp %d mp %.0f:", _Frame / 60.0, me.x, me.y, player->Status->HP,
                         player->Status->MP);
            for (const auto& e : LivingEnemies())
                std::fprintf(stderr, " %s(%.2f,%.2f,%d)", e->Status->Key.c_str(), e->localPosition.x, e->localPosition.y,
                             e->Status->HP);
            std::fprintf(stderr, "\n");
        }
        std::shared_ptr<Chraracter::Chr> target;
        float best = 1e9f;
        for (const auto& e : LivingEnemies()) {
            const float d = std::fabs(e->localPosition.x - me.x) + 2 * std::fabs(e->localPosition.y - me.y);
            if (d < best) best = d, target = e;
        }
        if (!target) {
            // On to the right: the next segment, the goal. Against the end of the way it steps
            // back and comes again, as the goal's flag is touched by walking into it.
            if (_Back > 0) {
                --_Back;
                player->Move({1, 0}, WALK);
                return;
            }
            _Stuck = std::fabs(me.x - _LastX) < 1e-4f ? _Stuck + 1 : 0;
            _LastX = me.x;
            if (_Stuck > FPS) _Back = FPS / 2, _Stuck = 0;
            player->Move({-1, 0}, WALK);
            return;
        }
        const float dx = target->localPosition.x - me.x;
        const float dz = target->localPosition.y - me.y;
        const float reach = 0.05f + (target->Status ? target->Status->Rect.width / 2 : 0);
        if (std::fabs(dx) > reach || std::fabs(dz) > 0.012f) {
            const float len = std::sqrt(dx * dx + dz * dz);
            player->Move({dx / len, dz / len}, WALK);
            return;
        }
        if (_Frame % TAP_EVERY) return;
        player->SetDir(dx > 0 ? 1.0f : -1.0f);
        auto* scene = dynamic_cast<::GameBehaviourScript*>(GameVar::Mono.Get());
        for (int n = 1; scene && n <= 4; ++n) {
            const auto* cool = scene->SkillCoolTime(n - 1);
            auto slot = player->GetSkillSlot(n);
            if (!cool || !cool->Sprite1 || !cool->Sprite1->IsEnabled || !slot) continue;
            if (player->Status->MP < static_cast<float>(slot->MP)) continue;
            scene->_PlayerCon_HitGUI("sp_" + std::to_string(n));
            return;
        }
        player->Attack(0);
    }

private:
    static constexpr float WALK = 0.012f;  // a steady drag
    static constexpr int TAP_EVERY = 12;   // five taps a second
    bool trace;  // twice a second to stderr: the fighter and every living enemy
    long _Frame = 0;
    int _Stuck = 0, _Back = 0;
    float _LastX = 0;
};

bool RunUntil(const std::function<bool()>& done, float seconds, Bot* bot = nullptr) {
    for (int i = 0; i < static_cast<int>(seconds * FPS); ++i) {
        if (bot) bot->Step();
        Engine::World::Frame();
        if (done()) return true;
    }
    return false;
}

Result Play(const Options& opt, const StageRun& run, const std::string& dataDir) {
    Result result;
    result.stage = run.key;
    result.index = run.index;

    Engine::RuntimeOptions ro;
    ro.video = Engine::Backend::Null;
    ro.contentRoot = TESS_CONTENT_DIR;
    ro.dataDir = dataDir;
    ro.fixedStep = 1.0f / FPS;
    ro.seed = 1;
    Engine::Runtime::Init(ro);
    Scenes::GameStartup::Start();
    if (!RunUntil([] { return Engine::SceneManager::ActiveSceneName() == "title"; }, 30)) {
        std::fprintf(stderr, "%s: the title never came\n", run.key);
    }

    // A new game as character select starts one, with the fighter grown to level L.
    DataManager::SetGameLevel(opt.difficulty);
    DataManager::LoadPlayerStatus(opt.fighter);
    DataManager::PlayerData->Reset();
    DataManager::PlayerData->Level.Set(opt.level);
    auto& status = *DataManager::PlayerStatus;
    const int points = std::max(0, opt.level - 1) * DataManager::LevelUpCountRate;
    status.BaseHP += points - points / 2;
    status.BaseAtk += points / 2;
    if (auto vars = Engine::Resources::LoadXml("data/sys/default_var")) DataManager::LoadVars(vars->document_element());
    // s00's lesson waits for the touches its finger shows, which this player does not follow: its
    // mark is set, so the stage's own waves are played as after the lesson
    DataManager::Vars->Set("tutorial1_shown", "1");
    // the road's reward events and scroll board wait for touches too: they count as taken, and
    // the stages end at their flags as when played again
    for (const char* got : {"got_skill1", "got_skill2", "got_skill3", "got_syuriken", "got_gravity_syuriken"})
        DataManager::Vars->Set(got, "1");
    for (int i = 1; i <= 6; ++i) DataManager::Vars->Set("collect_scroll_" + std::to_string(i), "true");
    DataManager::StageIndex->Set(run.index);
    auto queue = std::make_shared<::ChangeSceneBehaviourScript::StepList>();
    ::ChangeSceneBehaviourScript::AddPreloadData(std::string("data/preload/") + run.key, *queue);
    DataManager::GotoStage(run.key, queue);

    bool cleared = false;
    auto show = DataManager::_ShowClearStage;
    DataManager::_ShowClearStage = [&cleared, show] {
        cleared = true;
        if (show) show();
    };
    RunUntil([] { return GameVar::Player && GameVar::Player->IsEnabled && GameVar::CanOperator; }, 60);
    const long start = Engine::Time::FrameCount();
    Bot bot(opt.trace);
    RunUntil([&] { return cleared || !GameVar::Player || GameVar::Player->Status->HP <= 0; }, opt.limit, &bot);
    result.seconds = static_cast<float>(Engine::Time::FrameCount() - start) / FPS;
    result.cleared = cleared;
    if (GameVar::Player && GameVar::Player->Status) {
        result.hp = static_cast<int>(std::max(0.0f, static_cast<float>(GameVar::Player->Status->HP)));
        result.hpMax = GameVar::Player->Status->HPMax;
        result.fell = GameVar::Player->Status->HP <= 0;
    }
    result.kills = GameVar::KilledCount;
    DataManager::_ShowClearStage = show;

    Engine::Runtime::Shutdown();
    Scenes::GameStartup::Reset();
    return result;
}

Options Parse(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--level" && more) opt.level = std::max(1, std::atoi(argv[++i]));
        else if (a == "--difficulty" && more) opt.difficulty = argv[++i];
        else if (a == "--fighter" && more) opt.fighter = argv[++i];
        else if (a == "--stage" && more) opt.stages.emplace_back(argv[++i]);
        else if (a == "--limit" && more) opt.limit = static_cast<float>(std::atof(argv[++i]));
        else if (a == "--trace") opt.trace = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--level L] [--difficulty easy|normal|hard] [--fighter KEY] [--stage KEY]... "
                         "[--limit SECONDS] [--trace]\n",
                         argv[0]);
            std::exit(2);
        }
    }
    return opt;
}

}  // namespace

int main(int argc, char** argv) {
    const Options opt = Parse(argc, argv);
    char tmpl[] = "/tmp/tess-balance-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) return 1;
    Engine::Log::BeginCapture();  // the game's own log stays out of the table

    std::printf("fighter %s, level %d, %s, seed 1, limit %.0f s\n", opt.fighter.c_str(), opt.level,
                opt.difficulty.c_str(), opt.limit);
    std::printf("%-6s %5s  %-7s %8s  %9s  %5s\n", "stage", "index", "result", "seconds", "HP left", "kills");
    int clears = 0, runs = 0;
    for (const auto& run : kStages) {
        if (!opt.stages.empty() && std::find(opt.stages.begin(), opt.stages.end(), run.key) == opt.stages.end())
            continue;
        const Result r = Play(opt, run, dir);
        ++runs;
        clears += r.cleared;
        const char* word = r.cleared ? "clear" : r.fell ? "defeat" : "timeout";
        std::printf("%-6s %5d  %-7s %8.1f  %4d/%-4d  %5d\n", r.stage.c_str(), r.index, word, r.seconds, r.hp, r.hpMax,
                    r.kills);
        std::fflush(stdout);
    }
    std::printf("%d of %d cleared\n", clears, runs);
    Engine::Log::EndCapture();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
