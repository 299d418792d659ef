// The shipped preload lists (content/data/preload/KEY.txt) are what `tessaline --write-preload KEY`
// writes for every stage: a stage whose script changed without its list being written again fails
// here, naming the stage and the command that brings the list up to date.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "DataFixture.h"
#include "actions/ActionFactory.h"
#include "gamedata/PreLoadDataCreater.h"

using Core::DataManager;
using Core::PreLoadDataCreater;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const fs::path kShipped = fs::path(TESS_SOURCE_DIR) / "content" / "data" / "preload";

}  // namespace

class PreloadLists : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        DataManager::_ResetStatics();
        DataManager::ClearActions();
        Core::Actions::ActionFactory::RegisterAll();
    }
    void TearDown() override {
        DataManager::ClearActions();
        DataManager::_ResetStatics();
        TessTest::TearDown();
    }
};

TEST_F(PreloadLists, EveryStageHasAListAsTheToolWritesIt) {
    ASSERT_NO_THROW(DataManager::Init());
    const fs::path out = DataDir() / "content";
    const auto stages = Engine::Resources::List("data/stage");
    ASSERT_FALSE(stages.empty());
    for (const auto& path : stages) {
        const std::string key = path.substr(std::string("data/stage/").size());
        const std::string fix = "  (run: build/debug/tessaline --write-preload " + key + ")";
        ASSERT_TRUE(PreLoadDataCreater::WritePreloadList(key, out.string())) << key;
        const fs::path shipped = kShipped / (key + ".txt");
        if (!fs::exists(shipped)) {
            ADD_FAILURE() << "data/preload/" << key << " is missing" << fix;
            continue;
        }
        EXPECT_EQ(ReadAll(shipped), ReadAll(out / "data" / "preload" / (key + ".txt")))
            << "data/preload/" << key << " is out of date with its stage" << fix;
    }
}

TEST_F(PreloadLists, NoListOutlivesItsStage) {
    std::set<std::string> stages;
    for (const auto& path : Engine::Resources::List("data/stage")) stages.insert(path.substr(std::string("data/stage/").size()));
    if (!fs::exists(kShipped)) return;
    for (const auto& entry : fs::directory_iterator(kShipped)) {
        if (entry.path().extension() != ".txt") continue;
        const std::string key = entry.path().stem().string();
        EXPECT_TRUE(stages.count(key)) << "data/preload/" << key << " belongs to no stage";
    }
}

// The list every stage loads after its own: each line a shipped resource (the loader logs a
// line it cannot find as an error).
TEST_F(PreloadLists, TheBattleListNamesShippedResources) {
    auto text = Engine::Resources::LoadText("data/sys/preload_battle");
    ASSERT_TRUE(text) << "data/sys/preload_battle is missing";
    std::istringstream lines(*text);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        ++count;
        EXPECT_EQ(line.find_first_of(" \t\r#"), std::string::npos) << "[" << line << "]";
        EXPECT_TRUE(Engine::Resources::IsValidPath(line) && Engine::Resources::Resolve(line)) << line;
    }
    EXPECT_GT(count, 0);
}
