/*
 * Tests the content checks in two rounds. First they get small made-up scripts, graphs, models and
 * labels, and the problems they report are compared with the expected ones. Then the same checks
 * run over the real content folder and C++ sources, where any problem returned becomes a test
 * failure. Read and ShippedScripts load the files for the second round, and the lookups that say
 * whether a texture or sound exists are passed in, so the first round needs no such files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "engine/content/Resources.h"
#include "support/PlayThroughLint.h"
#include "support/TestFixture.h"

namespace {

using namespace PlayThroughLint;

// Reads in binary, so the bytes arrive unchanged. A file that can't be opened gives an empty
// string, not an error.
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::filesystem::path CONTENT = TESS_CONTENT_DIR;

// Keyed by file name without folder or extension: s01.txt becomes s01, the form in which a scene
// names its script. Subfolders are not entered.
std::map<std::string, std::string> ShippedScripts() {
    std::map<std::string, std::string> scripts;
    for (const auto& f : std::filesystem::directory_iterator(CONTENT / "data/script"))
        if (f.path().extension() == ".txt") scripts[f.path().stem().string()] = Read(f.path());
    return scripts;
}

// Shared by the made-up cases: seen counts as written although its value is 0, and a_unlocked
// makes position a the starting point.
const char* const DEFAULTS = R"(<default_var><a_unlocked val="1"/><seen val="0"/></default_var>)";

// Three reads, three outcomes: seen is covered by the defaults, opened by another script, and
// nobody by neither. The single and double quotes are mixed on purpose of coverage, since scripts
// may use both.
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
    // Being unlocked is not enough: sb sets d_unlocked, but the only link to d comes from c, which
    // stays locked. lone has no link leading to it at all.
    EXPECT_EQ(UnreachablePositions(graph, scripts, DEFAULTS),
              (std::vector<std::string>{"c cannot be reached", "d cannot be reached", "lone cannot be reached"}));
    // Without an unlocked position there is nowhere to start from. Only the first message is
    // compared, so whatever follows it is left open.
    EXPECT_EQ(UnreachablePositions(graph, {}, "<default_var/>").front(), "no position is unlocked at the start");
}

using PlayThroughLintGUI = TessTest;

// The three buttons have the same mesh, so only the clip tells them apart. ok_bt comes to rest at
// -0.05 and passes; low_bt stops at -0.12 and is reported; away_bt starts at 0 and is carried out
// to -0.6, which is not reported.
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
    // The overlay's name must agree with the clips entry of the model above, plus the extension,
    // or the model would not find its clip.
    Engine::Resources::SetOverlay("gui/mot/t_lint/in.clip", R"(<clip length="0.5" wrap="once">
        <track node="ok_bt" prop="pos.y"><key t="0" v="-0.6"/><key t="0.5" v="-0.05"/></track>
        <track node="low_bt" prop="pos.y"><key t="0" v="-0.6"/><key t="0.5" v="-0.12"/></track>
        <track node="away_bt" prop="pos.y"><key t="0" v="0"/><key t="0.5" v="-0.6"/></track>
    </clip>)");
    const auto off = ButtonsOffScreen("gui/t_lint");
    // Has to be an ASSERT, as off[0] is read next.
    ASSERT_EQ(off.size(), 1u);
    EXPECT_NE(off[0].find("low_bt"), std::string::npos) << off[0];
}

// Labels and models are checked against each other. back_bt passes though its mesh sits on a child
// node, while logo and mask, whose names lack the _bt ending, are not reported despite having no
// label.
TEST(PlayThroughLint, EveryButtonSaysWhatItDoes) {
    const char* labels = R"(<gui_labels>
        <words tex="tex/gui/ok_bt" msg="bt:ok" text="OK"/>
        <words tex="tex/gui/go_bt" msg="bt:go" text="Go"/>
        <words tex="tex/gui/gone_bt" msg="bt:gone" text="Gone"/>
        <picture tex="tex/gui/back_bt" why="arrow"/>
        <drawn tex="tex/gui/buy_bt" why=""/>
    </gui_labels>)";
    const std::map<std::string, std::string> models = {
        {"gui/menu", R"(<model><node name="menu">
            <node name="ok_bt"><mesh tex="tex/gui/ok_bt"/></node>
            <node name="go_bt"><mesh tex="tex/gui/go_bt"/></node>
            <node name="back_bt"><node name="plate"><mesh tex="tex/gui/back_bt"/></node></node>
            <node name="new_bt"><mesh tex="tex/gui/new_bt"/></node>
            <node name="bare_bt"><quad size="0.1 0.03" color="0.3 0.3 0.3 1"/></node>
            <node name="logo"><mesh tex="tex/gui/logo"/></node>
            <node name="mask"><quad size="1 1"/></node>
        </node></model>)"}};
    // "bt:go" was reworded after its art was drawn; "bt:gone" was removed
    const std::map<std::string, std::string> messages = {{"bt:ok", "OK"}, {"bt:go", "Enter"}};
    // Only gone_bt lacks its texture, so buy_bt is reported for its empty why alone.
    const auto exists = [](const std::string& tex) { return tex != "tex/gui/gone_bt"; };
    // The comparison includes the order: problems of the label list come first, in its own order,
    // then those of the models. One label can give two problems, as gone_bt does.
    EXPECT_EQ(UnlabelledButtons(labels, models, messages, exists),
              (std::vector<std::string>{
                  "tex/gui/go_bt: drawn with \"Go\" but \"bt:go\" now says \"Enter\" (run tools/make-button-words)",
                  "tex/gui/gone_bt: no such texture",
                  "tex/gui/gone_bt: its words come from the message \"bt:gone\", which does not exist",
                  "tex/gui/buy_bt: a <drawn> button needs its why",
                  "gui/menu: the button tex/gui/new_bt is not in data/sys/gui_labels (words, picture or drawn)",
                  "gui/menu: bare_bt is a bare plate: no picture, no words",
              }));
}

// An id is looked up as tex/game_center/ plus the id. The comment between the items must not count
// as an item, and not_an_id is ignored because it lies outside the two groups.
TEST(PlayThroughLint, EveryAchievementAndLeaderboardHasItsIcon) {
    const char* records = R"(<game_center>
        <achievement><item id="combo_10"/><!-- a comment --><item id="combo_50"/></achievement>
        <leaderboard><item id="max_combo"/><item id="clear_time"/></leaderboard>
        <other><item id="not_an_id"/></other>
    </game_center>)";
    const auto exists = [](const std::string& tex) {
        return tex == "tex/game_center/combo_10" || tex == "tex/game_center/max_combo";
    };
    EXPECT_EQ(MissingIcons(records, exists),
              (std::vector<std::string>{"combo_50: no icon tex/game_center/combo_50",
                                        "clear_time: no icon tex/game_center/clear_time"}));
}

// A scene's enter must start music itself: s01 plays some only in boss and is reported, while s02
// passes by opening a shop. In s03 the call follows a nested block, so enter must be read to its
// matching brace; the result is a missing sound, not a silent scene. BGMPlay(LastPlayBGM()) names
// no track and gives no problem.
TEST(PlayThroughLint, EverySceneStartsMusicThatExists) {
    const std::map<std::string, std::string> sources = {
        {"src/Title.cpp", "SoundController::BGMPlay(\"opening\", 1.0f, 0, 1); BGMPlay(LastPlayBGM(), 1, 0, 1);"},
        {"src/Ending.cpp", "SoundController::BGMPlay(std::string(\"ending\")); SoundController::BGMPlay(\"credits\");"}};
    const std::map<std::string, std::string> scripts = {
        {"map01", "function enter(){\n  bgmPlay('map', 0, 1, 1);\n}"},
        {"s01", "function enter(){ setOperator(true); }\nfunction boss(f){ if(f){ bgmPlay(\"boss\"); } }"},
        {"s02", "function enter(){ createShop(\"shop1\"); showShop(); }"},
        {"s03", "function enter(){ if(1){ x = 1; } bgmPlay( \"lost\" ); }"}};
    const auto exists = [](const std::string& path) { return path != "sound/credits" && path != "sound/lost"; };
    // s99 is in the list of scenes but has no script, which is a problem of its own.
    EXPECT_EQ(MusicProblems(sources, scripts, {"map01", "s01", "s02", "s03", "s99"}, exists),
              (std::vector<std::string>{"src/Ending.cpp: music credits has no sound/credits",
                                        "s03: music lost has no sound/lost", "s01: enter starts no music",
                                        "s99: no such script"}));
}

// ---- the shipped content

TEST(PlayThroughLintContent, ScriptsReadOnlyWhatSomeScriptOrTheDefaultsWrite) {
    // ADD_FAILURE doesn't end the test, so one run lists all the problems found.
    for (const auto& p : UnwrittenReads(ShippedScripts(), Read(CONTENT / "data/sys/default_var.xml")))
        ADD_FAILURE() << p;
}

TEST(PlayThroughLintContent, EveryMapPositionCanBeUnlockedFromTheStart) {
    for (const auto& f : std::filesystem::directory_iterator(CONTENT / "data/map")) {
        // The search below includes the space after pos, which keeps the <poslink> tag itself from
        // matching.
        const std::string text = Read(f.path());
        // a graph holds positions; the map record only names its graph ("<poslink>m01_pos</poslink>")
        if (text.find("<pos ") == std::string::npos) continue;
        SCOPED_TRACE(f.path().filename().string());
        for (const auto& p :
             UnreachablePositions(text, ShippedScripts(), Read(CONTENT / "data/sys/default_var.xml")))
            ADD_FAILURE() << p;
    }
}

// Needs the fixture because the models are loaded through the engine, by name without extension,
// and not read as text.
TEST_F(PlayThroughLintGUI, EveryButtonAShippedClipMovesEndsOnScreen) {
    for (const auto& f : std::filesystem::directory_iterator(CONTENT / "gui")) {
        if (f.path().extension() != ".model") continue;
        for (const auto& p : ButtonsOffScreen("gui/" + f.path().stem().string())) ADD_FAILURE() << p;
    }
}

// Texture names are relative to the content folder and carry no extension.
bool ShippedTexture(const std::string& tex) { return std::filesystem::exists(CONTENT / (tex + ".png")); }

TEST(PlayThroughLintContent, EveryShippedButtonSaysWhatItDoes) {
    std::map<std::string, std::string> models;
    // Goes into subfolders as well. The key is the path below the content folder without
    // extension, with forward slashes on any platform, such as gui/menu.
    for (const auto& f : std::filesystem::recursive_directory_iterator(CONTENT / "gui"))
        if (f.path().extension() == ".model")
            models[std::filesystem::relative(f.path(), CONTENT).replace_extension().generic_string()] = Read(f.path());
    // With no models found, the model half of the check would have nothing to look at and pass.
    ASSERT_FALSE(models.empty());
    pugi::xml_document msg;
    ASSERT_TRUE(msg.load_file((CONTENT / "data/sys/msg.xml").c_str()));
    std::map<std::string, std::string> messages;
    for (pugi::xml_node m : msg.document_element().children("msg")) messages[m.attribute("key").as_string()] = m.text().get();
    for (const auto& p : UnlabelledButtons(Read(CONTENT / "data/sys/gui_labels.xml"), models, messages, ShippedTexture))
        ADD_FAILURE() << p;
}

TEST(PlayThroughLintContent, EveryAchievementAndLeaderboardHasItsIcon) {
    for (const auto& p : MissingIcons(Read(CONTENT / "data/sys/game_center.xml"), ShippedTexture)) ADD_FAILURE() << p;
}

// Gathers the C++ sources and the scripts that scenes name, then checks the music of both against
// the sound files.
TEST(PlayThroughLintContent, EverySceneStartsMusicThatExists) {
    std::map<std::string, std::string> sources;
    for (const auto& f : std::filesystem::recursive_directory_iterator(std::filesystem::path(TESS_SOURCE_DIR) / "src"))
        if (f.path().extension() == ".cpp") sources[f.path().generic_string()] = Read(f.path());
    // the scripts the map and every stage run
    std::set<std::string> scenes;
    // A set, so a script used by several stages is checked once. Files that don't parse as XML are
    // passed over, and so are documents without a script element: pugixml then returns empty text.
    for (const char* folder : {"data/stage", "data/map"})
        for (const auto& f : std::filesystem::directory_iterator(CONTENT / folder)) {
            pugi::xml_document doc;
            if (!doc.load_file(f.path().c_str())) continue;
            const std::string script = doc.document_element().child("script").text().get();
            if (!script.empty()) scenes.insert(script);
        }
    // Guards against a run that passes because hardly any scenes were found.
    ASSERT_GT(scenes.size(), 2u);
    const auto exists = [](const std::string& path) { return std::filesystem::exists(CONTENT / (path + ".wav")); };
    for (const auto& p : MusicProblems(sources, ShippedScripts(), scenes, exists)) ADD_FAILURE() << p;
}

}  // namespace
