/*
 * Checks the walk that lists the resource paths a fighter or a stage script needs, in the order
 * they are found and without repeats. AddChr starts at a status and follows its model, motions,
 * skills, drop items and the commands inside them; _ScriptProc starts at a script and maps its
 * calls to the same kinds of records. Records live in memory, and a replaceable reader,
 * _ReadAction, tells the walk what a command names. The last part repeats the walk with the game's
 * own command classes. Expected lists are compared whole, so order counts as much as content.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DataFixture.h"
#include "framework/GameException.h"
#include "gamedata/PreLoadDataCreater.h"

using Core::DataManager;
using Core::PreLoadDataCreater;
using Info = PreLoadDataCreater::ActionInfo;
using Kind = PreLoadDataCreater::ActionInfo::Kind;
using Paths = std::vector<std::string>;

namespace {

// A command that names a resource the way one of the six resource-naming commands does.
class NamingAction : public Core::Actions::IAction {
public:
    // Carries the finished description, so the test's reader can hand it back without knowing a
    // real command class.
    explicit NamingAction(Info info) : Data(std::move(info)) {}
    void Exec(Core::Actions::IActionSender*) override {}
    Info Data;
};

}  // namespace

// Design data in memory; the six element names build NamingActions, read back through the seam.
class PreloadTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        auto reg = [](const char* element, Kind kind) {
            // The kind is captured by value because the stored builder runs later, when reg's
            // parameters are gone. An attribute that is absent reads as an empty string in
            // pugixml, so a command can leave out what it does not name.
            DataManager::RegisterAction(element, [kind](pugi::xml_node node) {
                Info info;
                info.Type = kind;
                info.Key = node.attribute("key").value();
                info.DeleteEffect = node.attribute("del_eff").value();
                info.DeleteSound = node.attribute("del_sound").value();
                return std::make_shared<NamingAction>(info);
            });
        };
        reg("add_chr", Kind::AddChr);
        reg("eff", Kind::Effect);
        reg("sound", Kind::Sound);
        reg("throw", Kind::Throw);
        reg("throw_emit", Kind::Throw);
        reg("barrier", Kind::Barrier);
        // The reader is a static shared by the whole program. It is kept here and put back in
        // TearDown, so that tests with real commands use the reader that was set before.
        saved_ = PreLoadDataCreater::_ReadAction;
        PreLoadDataCreater::_ReadAction = [](const Core::Actions::IAction& a) {
            auto* n = dynamic_cast<const NamingAction*>(&a);
            // The pointer cast gives null for another command class, and the empty Info then
            // stands for a command that names no resource.
            return n ? n->Data : Info{};
        };
    }
    void TearDown() override {
        PreLoadDataCreater::_ReadAction = saved_;
        DataTest::TearDown();
    }
    // The content is a dummy, since these tests only need the clip to exist under its path.
    static void File(const std::string& fileName) { Engine::Resources::SetOverlay(fileName, "x"); }
    // A status with the given inner XML; no death effect unless asked, to keep lists short.
    static void Status(const std::string& key, const std::string& inner) {
        Put("data/status/" + key, "<chr><ModelPath>m_" + key + "</ModelPath><MotPath>" + key + "</MotPath>" + inner +
                                      "</chr>");
    }
    static void Effect(const std::string& key, const std::string& parts) {
        Put("data/eff/" + key, "<eff>" + parts + "</eff>");
    }
    // A skill with clips in folder dir and one step whose start and action lists are given.
    static void Skill(const std::string& key, const std::string& dir, const Paths& clips, const std::string& start,
                      const std::string& action = "") {
        // With dir "sword" and clip "slash1" in a skill used by a fighter whose MotPath is t_hero,
        // the walk looks for mot/t_hero/sword/slash1. An empty dir leaves that folder out.
        std::string mot = "<mot dir=\"" + dir + "\">";
        for (const auto& c : clips) mot += "<c>" + c + "</c>";
        mot += "</mot>";
        Put("data/skill/" + key, "<skill>" + mot + "<element><s time=\"0\" endtime=\"1\"><start>" + start +
                                     "</start><action>" + action + "</action></s></element></skill>");
    }
    Core::Actions::ActionList Empty;
    PreLoadDataCreater::ActionReader saved_;
};

TEST_F(PreloadTest, WalksAStatusInOrder) {
    // The death effect and sound of every status below default to "ded_p" and "don20".
    Effect("ded_p", R"(<p key="ded_a"/><p key="ded_b"/>)");
    Put("data/mot/t_hero", "<mot/>");
    // The files are added as run, idle, shot but expected as idle, run, shot, so the order they
    // were added in does not matter. The unused clip must not be listed, which shows that the
    // folder is not simply copied.
    File("mot/t_hero/run.clip");
    File("mot/t_hero/idle.clip");
    File("mot/t_hero/shot.clip");
    File("mot/t_hero/unused.clip");
    File("mot/t_hero/sword/slash1.clip");
    File("mot/t_hero/sword/slash2.clip");
    File("mot/t_hero/hurt.clip");
    Put("data/ai/t_brain", "<ai/>");
    Skill("t_slash", "sword", {"slash1", "slash2"}, R"(<sound key="swing"/>)", R"(<eff key="t_spark"/>)");
    // This barrier has an empty key and names its resources only through del_eff and del_sound.
    // The effect record, its part and then the sound are expected.
    Skill("t_hurt", "", {"hurt"}, R"(<barrier key="" del_eff="t_pop" del_sound="pop"/>)");
    Effect("t_spark", R"(<p key="spark"/>)");
    Effect("t_pop", R"(<p key="pop1"/>)");
    Status("t_hero", R"(<AI>t_brain</AI><skill><Default>t_slash</Default><Damage>t_hurt</Damage></skill>)");

    PreLoadDataCreater c;
    c.AddChr("t_hero");
    // The status comes first, then the model, the motion record and its clips. The skills follow,
    // each as record, clips, start actions and step actions. AI, death sound and death effect
    // close the list, so hurt.clip appears with its skill and not among the common motions.
    EXPECT_EQ(*c.GetDataPathList(), (Paths{"data/status/t_hero", "model/chr/m_t_hero", "data/mot/t_hero",
                                           "mot/t_hero/idle", "mot/t_hero/run", "mot/t_hero/shot",
                                           "data/skill/t_slash", "mot/t_hero/sword/slash1",
                                           "mot/t_hero/sword/slash2", "sound/swing", "data/eff/t_spark",
                                           "eff/spark", "data/skill/t_hurt", "mot/t_hero/hurt",
                                           "data/eff/t_pop", "eff/pop1", "sound/pop", "data/ai/t_brain",
                                           "sound/don20", "data/eff/ded_p", "eff/ded_a", "eff/ded_b"}));
    // Both lines are 18 characters plus a line feed, which makes 2 x 19 = 38.
    EXPECT_EQ(c.ToString().substr(0, 38), "data/status/t_hero\nmodel/chr/m_t_hero\n");
}

TEST_F(PreloadTest, FirstPathFromAStatusIsItsModelEvenWithNothingElse) {
    Effect("ded_p", "");
    auto status = std::make_shared<Chraracter::ChrStatus>("t_bare");
    status->ModelPath = "bare";
    status->MotPath = "nothing_here";
    PreLoadDataCreater c;
    // A status passed as an object has no record of its own to load, so the list starts with the
    // model and not with a data/status path.
    c.AddChr(*status);
    // No motion file, no motion names, no skills, no AI file: only the model, death sound and effect.
    EXPECT_EQ(*c.GetDataPathList(), (Paths{"model/chr/bare", "sound/don20", "data/eff/ded_p"}));
}

TEST_F(PreloadTest, FighterSpawningItselfIsCollectedOnceAndTheWalkEnds) {
    Effect("ded_p", "");
    // The loop runs t_self, t_call, t_twin, t_call_back and back to t_self. A status already
    // visited must end the walk there, or the recursion would never stop.
    Skill("t_call", "", {}, R"(<add_chr key="t_twin"/><add_chr key="t_twin"/>)");
    Skill("t_call_back", "", {}, R"(<add_chr key="t_self"/>)");
    Status("t_self", R"(<skill><Default>t_call</Default><Special1>t_call</Special1></skill>)");
    Status("t_twin", R"(<skill><Default>t_call_back</Default></skill>)");
    PreLoadDataCreater c;
    c.AddChr("t_self");
    c.AddChr("t_self");
    // The death sound and effect stand after t_call_back because the walk of t_twin finishes first
    // and adds them. When t_self reaches its own end they are already listed.
    EXPECT_EQ(*c.GetDataPathList(),
              (Paths{"data/status/t_self", "model/chr/m_t_self", "data/skill/t_call", "data/status/t_twin",
                     "model/chr/m_t_twin", "data/skill/t_call_back", "sound/don20", "data/eff/ded_p"}));
}

TEST_F(PreloadTest, MissingSpawnedStatusRaises) {
    Effect("ded_p", "");
    // A fighter spawned by a skill must exist. The missing record stops the walk with an error,
    // unlike a drop item without a record, which is passed over.
    Skill("t_summon", "", {}, R"(<add_chr key="t_ghost"/>)");
    Status("t_caller", R"(<skill><Default>t_summon</Default></skill>)");
    PreLoadDataCreater c;
    try {
        c.AddChr("t_caller");
        FAIL() << "no error";
    } catch (const Core::GameException& e) {
        EXPECT_STREQ(e.what(), "_AddChr(t_ghost)");
    }
}

TEST_F(PreloadTest, MissingSkillClipRaisesWithStatusSkillAndPath) {
    File("mot/t_mage/cast/fire1.clip");
    Skill("t_fire", "cast", {"fire1", "fire2"}, "");
    Status("t_mage", R"(<skill><Special3>t_fire</Special3></skill>)");
    PreLoadDataCreater c;
    try {
        c.AddChr("t_mage");
        FAIL() << "no error";
    } catch (const Core::GameException& e) {
        // The message joins the status key, the skill key and the full clip path. The path is
        // built from the MotPath t_mage, the skill's folder cast and the clip name fire2.
        EXPECT_STREQ(e.what(), "t_mage:t_fire mot/t_mage/cast/fire2");
    }
    // What was found before the error stays listed.
    EXPECT_EQ(c.GetDataPathList()->back(), "mot/t_mage/cast/fire1");
}

TEST_F(PreloadTest, DropItemListedTwiceIsWalkedOnceAndMissingOnesAddNothing) {
    Effect("ded_p", "");
    // The actions are written as start, get, land, timer but expected as get, land, start, timer,
    // so the order comes from the walk and not from the file.
    Put("data/item/t_coin", R"(<item><ModelPath>coin</ModelPath>
        <start><sound key="s_start"/></start><get><sound key="s_get"/></get>
        <land><sound key="s_land"/></land><timer time="3"><sound key="s_timer"/></timer></item>)");
    // The second t_coin has another rate but the same key, so the item is walked once. No record
    // exists for t_gone, and the walk goes on without an error.
    Status("t_bag", R"(<DropItem><i key="t_coin" rate="50"/><i key="t_gone" rate="10"/><i key="t_coin" rate="5"/></DropItem>)");
    PreLoadDataCreater c;
    c.AddChr("t_bag");
    EXPECT_EQ(*c.GetDataPathList(),
              (Paths{"data/status/t_bag", "model/chr/m_t_bag", "data/item/t_coin", "model/item/coin", "sound/s_get",
                     "sound/s_land", "sound/s_start", "sound/s_timer", "sound/don20", "data/eff/ded_p"}));
}

TEST_F(PreloadTest, ProjectileAddsItsRecordAndWhatItsActionsNeedInListOrder) {
    Effect("ded_p", "");
    Effect("t_boom", R"(<p key="boom"/>)");
    // The lists are walked as land, start, timer, chrhit, hit, whatever their order in the record.
    // The land list throws t_star again, so the projectile must count as visited before its
    // actions are followed.
    Put("data/throw/t_star", R"(<throw><move type="phy" x="1" y="0"/>
        <hit><sound key="s_hit"/></hit><chrhit><sound key="s_chrhit"/></chrhit>
        <timer><eff key="t_boom"/></timer><start><sound key="s_start"/></start>
        <land><throw key="t_star"/><sound key="s_land"/></land></throw>)");
    // Both commands name the same projectile and lead to the same data/throw path, so the second
    // one adds nothing.
    Skill("t_toss", "", {}, R"(<throw key="t_star"/>)", R"(<throw_emit key="t_star"/>)");
    Status("t_ninja", R"(<skill><Default>t_toss</Default></skill>)");
    PreLoadDataCreater c;
    c.AddChr("t_ninja");
    EXPECT_EQ(*c.GetDataPathList(),
              (Paths{"data/status/t_ninja", "model/chr/m_t_ninja", "data/skill/t_toss", "data/throw/t_star",
                     "sound/s_land", "sound/s_start", "data/eff/t_boom", "eff/boom", "sound/s_chrhit",
                     "sound/s_hit", "sound/don20", "data/eff/ded_p"}));
}

TEST_F(PreloadTest, SkillInTwoSlotsListsItsPathsOnceAndOtherCommandsAddNothing) {
    Effect("ded_p", "");
    // The mark command is no NamingAction and reads as an empty Info. The skill is used in three
    // slots, yet its record and sound are listed once.
    Skill("t_jab", "", {}, R"(<mark n="x"/><sound key="s_jab"/>)");
    Status("t_boxer", R"(<skill><Default>t_jab</Default><Special1>t_jab</Special1><Land>t_jab</Land></skill>)");
    PreLoadDataCreater c;
    c.AddChr("t_boxer");
    EXPECT_EQ(*c.GetDataPathList(), (Paths{"data/status/t_boxer", "model/chr/m_t_boxer", "data/skill/t_jab",
                                           "sound/s_jab", "sound/don20", "data/eff/ded_p"}));
}

TEST_F(PreloadTest, DisposeDropsTheListAndLaterUseIsAnError) {
    Effect("ded_p", "");
    Status("t_once", "");
    PreLoadDataCreater c;
    c.AddChr("t_once");
    // Taken before Dispose on purpose of the check below: the caller shares the collector's list,
    // so Dispose empties the caller's copy too. Whoever needs the paths for longer must copy them
    // first.
    auto list = c.GetDataPathList();
    c.Dispose();
    EXPECT_TRUE(list->empty());
    // After Dispose there is no list at all, so a caller has to test the result before using it,
    // while ToString still answers with an empty text.
    EXPECT_FALSE(c.GetDataPathList());
    EXPECT_EQ(c.ToString(), "");
    EXPECT_THROW(c.AddChr("t_once"), Core::GameException);
}

// ---- the content tool

class PreloadToolTest : public PreloadTest {
protected:
    static void Script(const std::string& key, const std::string& text) {
        Engine::Resources::SetOverlay("data/script/" + key + ".txt", text);
    }
};

TEST_F(PreloadToolTest, ScriptCallsMapToTheirResources) {
    Effect("ded_p", "");
    Status("t_grunt", "");
    Put("model/chr/eff/smoke", "<model/>");
    Status("t_boss", "");
    Put("data/throw/t_rock", "<throw/>");
    Effect("t_flash", R"(<p key="flash"/>)");
    Put("data/item/t_gem", "<item><ModelPath>gem</ModelPath></item>");
    Put("data/trap/t_spike", R"(<trap><ModelPath>spike</ModelPath><show><sound key="s_spike"/></show></trap>)");
    Put("data/equip/t_hat", R"(<equip><Model><m model="hat_a" attach="head" scale="1"/><m model="hat_b" attach="head" scale="1"/></Model></equip>)");
    // The key is not the first argument in each call: addTrap and addGUI take the second, equip
    // the third, and addChrBorn uses both, the first for a model under model/chr/eff and the
    // second for a status. The call inside the block comment must be skipped, and so must words
    // like enter, if and sleep.
    Script("t_s1", "function enter(){\n"
                   "  bgmPlay(\"field\");   // the music\n"
                   "  addChr(\"t_grunt\", 1, 2);\n"
                   "  /* addChr(\"t_hidden\", 0, 0);\n   still a comment */\n"
                   "  addChrBorn(\"smoke\", \"t_boss\");\n"
                   "  throw(\"t_rock\", 0);\teff(\"t_flash\");\n"
                   "  dropItem(\"t_gem\");\n"
                   "  addTrap(1, \"t_spike\");\n"
                   "  equip(\"t_grunt\", 0, \"t_hat\");\n"
                   "  addGUI(\"hud\", \"clock\", 1);\n"
                   "  bossHPBar();\n"
                   "  effPlay(\"bang\");\n"
                   "  loadModel(\"model/stage/door\");\n"
                   "  if(x==1){ sleep(1); }\n"
                   "}\n");
    PreLoadDataCreater c;
    c._ScriptProc("t_s1");
    // bossHPBar has no argument and maps to a fixed GUI path, and effPlay names a sound, not an
    // effect record. t_boss adds only its status and model, because its death sound and effect
    // came in with t_grunt.
    EXPECT_EQ(*c.GetDataPathList(),
              (Paths{"sound/field", "data/status/t_grunt", "model/chr/m_t_grunt", "sound/don20", "data/eff/ded_p",
                     "model/chr/eff/smoke", "data/status/t_boss", "model/chr/m_t_boss", "data/throw/t_rock",
                     "data/eff/t_flash", "eff/flash", "data/item/t_gem", "model/item/gem", "data/trap/t_spike",
                     "model/trap/spike", "sound/s_spike", "data/equip/t_hat", "model/equip/hat_a",
                     "model/equip/hat_b", "gui/clock", "gui/boss_hp_bar", "sound/bang", "model/stage/door"}));
    EXPECT_TRUE(Engine::Log::Contains("_ScriptProc(t_s1)", Engine::LogLevel::Info));
}

TEST_F(PreloadToolTest, MissingTargetsWarnAndAddNothing) {
    // A script that names something missing only gets a warning and the scan goes on to the next
    // call, whereas a missing status inside a skill raises. A call with too few arguments is
    // treated the same way.
    Script("t_s2", R"(addChr("t_nobody"); addChrBorn("no_smoke", "t_x"); throw("t_nothing"); addGUI("only_one");)");
    PreLoadDataCreater c;
    c._ScriptProc("t_s2");
    EXPECT_TRUE(c.GetDataPathList()->empty());
    EXPECT_TRUE(Engine::Log::Contains("data/status/t_nobody not found!", Engine::LogLevel::Warning));
    EXPECT_TRUE(Engine::Log::Contains("model/chr/eff/no_smoke not found!", Engine::LogLevel::Warning));
    EXPECT_TRUE(Engine::Log::Contains("data/throw/t_nothing not found!", Engine::LogLevel::Warning));
    EXPECT_TRUE(Engine::Log::Contains("argument 2 missing", Engine::LogLevel::Warning));
    // The script itself is required, so its absence is an error and not a warning.
    EXPECT_THROW(c._ScriptProc("t_no_such_script"), Core::GameException);
}

TEST_F(PreloadToolTest, WritesTheStageScriptListIntoTheContentFolder) {
    // The stage record names a script with another key than its own. The output file is still
    // named after the stage, while its content comes from t_st1_script.
    Put("data/stage/t_st1", "<stage><script>t_st1_script</script></stage>");
    Script("t_st1_script", R"(bgmPlay("boss"); loadModel("model/stage/gate");)");
    const auto root = DataDir() / "content";
    ASSERT_TRUE(PreLoadDataCreater::WritePreloadList("t_st1", root.string()));
    // Binary mode keeps line ends as they were written, so the comparison sees the real bytes.
    std::ifstream in(root / "data/preload/t_st1.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Paths are joined by a line feed with none after the last, so a reader that splits the text
    // gets no empty entry.
    EXPECT_EQ(text.str(), "sound/boss\nmodel/stage/gate");
    EXPECT_TRUE(Engine::Log::Contains("save\n" + (root / "data/preload/t_st1.txt").string()));

    // Without a stage record the key names the script.
    Script("t_st2", R"(effPlay("ping");)");
    ASSERT_TRUE(PreLoadDataCreater::WritePreloadList("t_st2", root.string()));
    EXPECT_TRUE(std::filesystem::exists(root / "data/preload/t_st2.txt"));
}

TEST_F(PreloadToolTest, SaveRefusesKeysThatLeaveThePreloadFolder) {
    ExpectError("bad key");
    PreLoadDataCreater c;
    const auto root = DataDir() / "content";
    // The key becomes part of a file name. An empty key, a parent step, an absolute path, a dot
    // and a backslash are the refused forms, and Save answers false instead of throwing.
    for (std::string key : {"", "../escape", "/abs", "a.xml", "a\\b"}) {
        c._Key = key;
        EXPECT_FALSE(c.Save(root.string())) << key;
    }
    EXPECT_FALSE(std::filesystem::exists(DataDir() / "escape.txt"));
}

// ---- with the game's own command classes

#if __has_include("actions/ActionFactory.h")
#include "actions/ActionFactory.h"

// Derives from DataTest and not from PreloadTest, so _ReadAction is not replaced here and has to
// understand the real command classes.
class PreloadVocabularyTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        Core::Actions::ActionFactory::RegisterAll();
    }
};

TEST_F(PreloadVocabularyTest, TheSixCommandClassesNameTheirResourcesAndNestedOnesAreNotWalked) {
    Put("data/eff/ded_p", "<eff/>");
    Put("data/eff/t_spark", R"(<eff><p key="spark"/></eff>)");
    Put("data/eff/t_pop", R"(<eff><p key="pop"/></eff>)");
    Put("data/throw/t_star", "<throw/>");
    Put("data/throw/t_shard", "<throw/>");
    Put("data/status/t_pet", "<chr><ModelPath>pet</ModelPath><MotPath>t_pet</MotPath></chr>");
    // One start list holds the six resource-naming commands, and timer_exec wraps one more sound.
    // The empty dir and the lack of clips keep motion paths out of the result.
    Put("data/skill/t_all", R"(<skill><mot dir=""/><element><s time="0" endtime="1"><start>
          <add_chr key="t_pet"/><eff key="t_spark"/><sound key="s_cast" pitch="1.2"/>
          <throw key="t_star" x="1" y="0"/>
          <throw_emit key="t_shard" count_min="1" count_max="2" vec_min="0,0" vec_max="1,1" pos_min="0,0,0" pos_max="0,0,0"/>
          <barrier radius="1" time="2" attach="true" del_eff="t_pop" del_sound="s_pop"/>
          <timer_exec><g delay="0.5"><sound key="s_nested"/></g></timer_exec>
        </start></s></element></skill>)");
    Put("data/status/t_caster", "<chr><ModelPath>caster</ModelPath><MotPath>t_caster</MotPath>"
                                "<skill><Default>t_all</Default></skill></chr>");
    Core::PreLoadDataCreater c;
    c.AddChr("t_caster");
    // t_pet is walked to its end as soon as its command is met, so the death sound and effect come
    // before t_spark. s_nested is missing from the list because the walk does not look inside
    // timer_exec; a sound used only there is not preloaded.
    EXPECT_EQ(*c.GetDataPathList(),
              (Paths{"data/status/t_caster", "model/chr/caster", "data/skill/t_all", "data/status/t_pet",
                     "model/chr/pet", "sound/don20", "data/eff/ded_p", "data/eff/t_spark", "eff/spark",
                     "sound/s_cast", "data/throw/t_star", "data/throw/t_shard", "data/eff/t_pop", "eff/pop",
                     "sound/s_pop"}));
}
#endif
