// Cold read of every design-data record of the content pack: message tables, achievement ids
// and each record folder, with the file cache emptied before every round.
#include <benchmark/benchmark.h>

#include "actions/ActionFactory.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "gamedata/DataManager.h"
#include "stage/fighters/AIFactory.h"

using Core::DataManager;

namespace {

// Calls read with the key of each record in the folder, which is the listed path without the
// folder and its slash: for data/skill that cuts 10 + 1 characters. It relies on List returning
// paths that begin with the folder as given.
template <class Read>
void Each(const std::string& folder, Read read) {
    for (const auto& path : Engine::Resources::List(folder)) read(path.substr(folder.size() + 1));
}

// The timed work of one round. Init has to come first, as the getters are used on the state it
// sets up. Each folder is paired by hand with its getter, so a new record folder is measured only
// once it has a line here. DoNotOptimize keeps the compiler from dropping reads whose results go
// unused.
void ReadEverything() {
    DataManager::Init();
    Each("data/status", [](const std::string& k) { benchmark::DoNotOptimize(DataManager::GetChrStatus(k, false)); });
    Each("data/equip", [](const std::string& k) { benchmark::DoNotOptimize(DataManager::GetEquipItem(k)); });
    Each("data/skill", [](const std::string& k) { benchmark::DoNotOptimize(DataManager::GetSkillElement(k, true)); });
    Each("data/mot", [](const std::string& k) { benchmark::DoNotOptimize(DataManager::GetMotionStatus(k)); });
    Each("data/stage", [](const std::string& k) { benchmark::DoNotOptimize(DataManager::GetStageStatus(k)); });
    Each("data/map", [](const std::string& k) { benchmark::DoNotOptimize(DataManager::GetMapStatus(k)); });
    Each("data/trap", [](const std::string& k) { benchmark::DoNotOptimize(DataManager::GetTrapObjectStatus(k)); });
    Each("data/eff", [](const std::string& k) { benchmark::DoNotOptimize(DataManager::GetEffectStatus(k)); });
    Each("data/item", [](const std::string& k) { benchmark::DoNotOptimize(DataManager::GetGameItemStatus(k)); });
    Each("data/throw", [](const std::string& k) { benchmark::DoNotOptimize(DataManager::GetThrowObjectStatus(k)); });
    Each("data/ai", [](const std::string& k) { benchmark::DoNotOptimize(DataManager::GetAIElement(k)); });
}

void BM_ReadContentCold(benchmark::State& state) {
    Engine::RuntimeOptions options;
    options.contentRoot = TESS_CONTENT_DIR;
    options.fixedStep = 1.0f / 64.0f;
    options.seed = 1;
    Engine::Runtime::Init(options);
    Engine::Log::SetQuiet(true);
    // Both registrations are done once, outside the loop, so their cost stays out of the timings.
    Core::Actions::ActionFactory::RegisterAll();
    Chraracter::AI::AIFactory::RegisterAll();
    for (auto _ : state) {
        // Emptying is kept off the clock. Both steps are needed for a cold round: one drops the
        // cached files, the other resets the state DataManager holds from the round before.
        state.PauseTiming();
        Engine::Resources::ClearCache();
        DataManager::_ResetStatics();
        state.ResumeTiming();
        ReadEverything();
    }
    // DataManager is cleared while the runtime is still up, and the last round's state goes with
    // it.
    DataManager::_ResetStatics();
    DataManager::ClearActions();
    Engine::Runtime::Shutdown();
}

}  // namespace

BENCHMARK(BM_ReadContentCold)->Unit(benchmark::kMillisecond);
