#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "framework/GameVar.h"
#include "framework/ScopedEntry.h"
#include "scenes/GameStartup.h"
#include "support/TestFixture.h"

namespace {

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The identifier that ends just before `end` (spaces skipped).
std::string WordBefore(const std::string& line, size_t end) {
    while (end > 0 && line[end - 1] == ' ') --end;
    size_t begin = end;
    while (begin > 0 && IsWordChar(line[begin - 1])) --begin;
    return line.substr(begin, end - begin);
}

// "Owner::_Name" of every replaceable entry the game's headers declare: a "static std::function<"
// member, named on its own line or the next ones, inside the class or struct last opened.
std::set<std::string> DeclaredEntries() {
    std::set<std::string> names;
    for (const auto& f : std::filesystem::recursive_directory_iterator(std::string(TESS_SOURCE_DIR) + "/src")) {
        if (f.path().extension() != ".h") continue;
        std::ifstream in(f.path());
        std::string line, owner;
        bool pending = false;
        while (std::getline(in, line)) {
            for (const char* kw : {"class ", "struct "}) {
                const size_t at = line.find(kw);
                if (at == std::string::npos || line.find(';') != std::string::npos) continue;
                if (at > 0 && line.compare(0, at, std::string(at, ' ')) != 0) continue;  // "enum class" etc.
                size_t b = at + std::strlen(kw), e = b;
                while (e < line.size() && IsWordChar(line[e])) ++e;
                if (e > b) owner = line.substr(b, e - b);
            }
            if (line.find("static std::function<") != std::string::npos ||
                line.find("static inline std::function<") != std::string::npos)
                pending = true;
            const size_t semi = line.find(';');
            if (pending && semi != std::string::npos) {
                names.insert(owner + "::" + WordBefore(line, semi));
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
    ASSERT_GT(declared.size(), 20u);  // the scan itself works
    for (const auto& d : declared) EXPECT_TRUE(known.count(d)) << d << " is not installed by the start-up";
}

TEST_F(GameStartupTest, ResetEmptiesAndInstallRefills) {
    Scenes::GameStartup::Reset();
    EXPECT_FALSE(Scenes::GameStartup::EmptyEntries().empty());
    Scenes::GameStartup::Install();
    Scenes::GameStartup::Install();  // twice is harmless
    EXPECT_TRUE(Scenes::GameStartup::EmptyEntries().empty());
}

// A test's stand-in ends with its scope, nested ones in order, and the start-up's entry is back.
TEST_F(GameStartupTest, AStandInEndsWithItsScope) {
    using Core::GameVar;
    const std::vector<std::string> none;
    std::vector<std::string> calls;
    {
        Core::ScopedEntry outer(GameVar::_ScriptExec, [&](const std::string& name, const std::vector<std::string>*) {
            calls.push_back("outer " + name);
            return true;
        });
        {
            Core::ScopedEntry inner(GameVar::_ScriptExec, nullptr);
            EXPECT_FALSE(GameVar::_ScriptExec);
        }
        EXPECT_TRUE(GameVar::_ScriptExec("f", &none));
    }
    EXPECT_EQ(calls, std::vector<std::string>{"outer f"});
    // The script host's own entry: no script is running.
    ASSERT_TRUE(GameVar::_ScriptExec);
    EXPECT_FALSE(GameVar::_ScriptExec("f", &none));
    EXPECT_EQ(calls.size(), 1u);
}
