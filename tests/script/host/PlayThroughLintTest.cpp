#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/content/Resources.h"
#include "support/PlayThroughLint.h"
#include "support/TestFixture.h"

namespace {

using namespace PlayThroughLint;

std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::filesystem::path CONTENT = TESS_CONTENT_DIR;

std::map<std::string, std::string> ShippedScripts() {
    std::map<std::string, std::string> scripts;
    for (const auto& f : std::filesystem::directory_iterator(CONTENT / "data/script"))
        if (f.path().extension() == ".txt") scripts[f.path().stem().string()] = Read(f.path());
    return scripts;
}

const char* const DEFAULTS = R"(<default_var><a_unlocked val="1"/><seen val="0"/></default_var>)";

TEST(PlayThroughLint, ReadsMustBeWrittenByAScriptOrTheDefaults) {
    const std::map<std::string, std::string> scripts = {
        {"s1", "function enter(){ v = getVar('seen'); w = getVar(\"opened\"); u = getVar('nobody'); }"},
        {"s2", "function enter(){ setVar(\"opened\", '1'); }"},
    };
    EXPECT_EQ(UnwrittenReads(scripts, DEFAULTS), std::vector<std::string>{"s1: reads nobody, which nothing writes"});
}

TEST(PlayThroughLint, EveryPositionMustBeUnlockableFromTheStart) {
    const char* graph = R"(<poslink>
        <pos name="a"><link>b</link></pos>
        <pos name="b"><link>c</link></pos>
        <pos name="c"><link>d</link></pos>
        <pos name="d"/>
        <pos name="lone"/>
    </poslink>)";
    // b is opened by a stage, c by nobody: c, and d behind it, stay out of reach
    const std::map<std::string, std::string> scripts = {{"sa", "function goal(){ setVar('b_unlocked', '1'); }"},
                                                        {"sb", "function goal(){ setVar('d_unlocked', '1'); }"}};
    EXPECT_EQ(UnreachablePositions(graph, scripts, DEFAULTS),
              (std::vector<std::string>{"c cannot be reached", "d cannot be reached", "lone cannot be reached"}));
    EXPECT_EQ(UnreachablePositions(graph, {}, "<default_var/>").front(), "no position is unlocked at the start");
}

using PlayThroughLintGUI = TessTest;

TEST_F(PlayThroughLintGUI, AButtonAClipMovesOffScreenIsReported) {
    Engine::Resources::SetOverlay("gui/t_lint.model", R"(<model><node name="t_lint" layer="8">
        <anim clips="gui/mot/t_lint/in" default="in"/>
        <node name="ok_bt"><mesh vertices="0.02 0.01 0  -0.02 0.01 0  -0.02 -0.01 0  0.02 -0.01 0"
              uv="0 1  1 1  1 0  0 0" triangles="0 1 2  0 2 3"/></node>
        <node name="low_bt"><mesh vertices="0.02 0.01 0  -0.02 0.01 0  -0.02 -0.01 0  0.02 -0.01 0"
              uv="0 1  1 1  1 0  0 0" triangles="0 1 2  0 2 3"/></node>
        <node name="away_bt"><mesh vertices="0.02 0.01 0  -0.02 0.01 0  -0.02 -0.01 0  0.02 -0.01 0"
              uv="0 1  1 1  1 0  0 0" triangles="0 1 2  0 2 3"/></node>
    </node></model>)");
    Engine::Resources::SetOverlay("gui/mot/t_lint/in.clip", R"(<clip length="0.5" wrap="once">
        <track node="ok_bt" prop="pos.y"><key t="0" v="-0.6"/><key t="0.5" v="-0.05"/></track>
        <track node="low_bt" prop="pos.y"><key t="0" v="-0.6"/><key t="0.5" v="-0.12"/></track>
        <track node="away_bt" prop="pos.y"><key t="0" v="0"/><key t="0.5" v="-0.6"/></track>
    </clip>)");
    const auto off = ButtonsOffScreen("gui/t_lint");
    ASSERT_EQ(off.size(), 1u);
    EXPECT_NE(off[0].find("low_bt"), std::string::npos) << off[0];
}

// ---- the shipped content

TEST(PlayThroughLintContent, ScriptsReadOnlyWhatSomeScriptOrTheDefaultsWrite) {
    for (const auto& p : UnwrittenReads(ShippedScripts(), Read(CONTENT / "data/sys/default_var.xml")))
        ADD_FAILURE() << p;
}

TEST(PlayThroughLintContent, EveryMapPositionCanBeUnlockedFromTheStart) {
    for (const auto& f : std::filesystem::directory_iterator(CONTENT / "data/map")) {
        const std::string text = Read(f.path());
        // a graph holds positions; the map record only names its graph ("<poslink>m01_pos</poslink>")
        if (text.find("<pos ") == std::string::npos) continue;
        SCOPED_TRACE(f.path().filename().string());
        for (const auto& p :
             UnreachablePositions(text, ShippedScripts(), Read(CONTENT / "data/sys/default_var.xml")))
            ADD_FAILURE() << p;
    }
}

TEST_F(PlayThroughLintGUI, EveryButtonAShippedClipMovesEndsOnScreen) {
    for (const auto& f : std::filesystem::directory_iterator(CONTENT / "gui")) {
        if (f.path().extension() != ".model") continue;
        for (const auto& p : ButtonsOffScreen("gui/" + f.path().stem().string())) ADD_FAILURE() << p;
    }
}

}  // namespace
