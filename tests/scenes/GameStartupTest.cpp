#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "scenes/GameStartup.h"
#include "support/TestFixture.h"

namespace {

// "Owner::_Name" of every replaceable entry the game's headers declare.
std::set<std::string> DeclaredEntries() {
    std::set<std::string> names;
    const std::regex klass(R"(^(?:class|struct)\s+(\w+)\b[^;]*$)");
    const std::regex entry(R"(static\s+(?:inline\s+)?std::function<)");
    const std::regex name(R"((\w+)\s*;)");
    for (const auto& f : std::filesystem::recursive_directory_iterator(std::string(TESS_SOURCE_DIR) + "/src")) {
        if (f.path().extension() != ".h") continue;
        std::ifstream in(f.path());
        std::string line, owner;
        bool pending = false;
        while (std::getline(in, line)) {
            std::smatch m;
            if (std::regex_search(line, m, klass)) owner = m[1];
            if (std::regex_search(line, entry)) pending = true;
            if (pending && line.find(';') != std::string::npos) {
                if (std::regex_search(line, m, name)) names.insert(owner + "::" + std::string(m[1]));
                pending = false;
            }
        }
    }
    return names;
}

std::string Short(const std::string& qualified) {
    // "Chraracter::Chr::_ShowText" -> "Chr::_ShowText"
    const auto member = qualified.rfind("::");
    const auto owner = qualified.rfind("::", member - 1);
    return owner == std::string::npos ? qualified : qualified.substr(owner + 2);
}

}  // namespace

class GameStartupTest : public TessTest {};

TEST_F(GameStartupTest, LeavesNoEntryEmpty) {
    EXPECT_EQ(Scenes::GameStartup::EmptyEntries(), std::vector<std::string>{});
}

TEST_F(GameStartupTest, KnowsEveryEntryTheSourcesDeclare) {
    std::set<std::string> known;
    for (const auto& n : Scenes::GameStartup::EntryNames()) known.insert(Short(n));
    const auto declared = DeclaredEntries();
    ASSERT_GT(declared.size(), 40u);  // the scan itself works
    for (const auto& d : declared) EXPECT_TRUE(known.count(d)) << d << " is not installed by the start-up";
}

TEST_F(GameStartupTest, ResetEmptiesAndInstallRefills) {
    Scenes::GameStartup::Reset();
    EXPECT_FALSE(Scenes::GameStartup::EmptyEntries().empty());
    Scenes::GameStartup::Install();
    Scenes::GameStartup::Install();  // twice is harmless
    EXPECT_TRUE(Scenes::GameStartup::EmptyEntries().empty());
}
