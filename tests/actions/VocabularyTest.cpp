// The element -> command table, the parse rules and the factory's failures.
#include <cmath>
#include <typeindex>

#include "ActionFixture.h"
#include "actions/AIAction.h"
#include "actions/AddChrAction.h"
#include "actions/AnimationAction.h"
#include "actions/AttackAction.h"
#include "actions/BarrierAction.h"
#include "actions/CameraFocusAction.h"
#include "actions/CameraOffsetAction.h"
#include "actions/CameraShakeAction.h"
#include "actions/ChestAction.h"
#include "actions/DestroyAction.h"
#include "actions/DirAction.h"
#include "actions/DropItemAction.h"
#include "actions/EffectAction.h"
#include "actions/EnabledAction.h"
#include "actions/EnemyCountAction.h"
#include "actions/FlashEffAction.h"
#include "actions/GetGoldAction.h"
#include "actions/GetThrowItemAction.h"
#include "actions/GrabAction.h"
#include "actions/GrabAtkAction.h"
#include "actions/GrabOffAction.h"
#include "actions/GravityObjectAction.h"
#include "actions/HideAction.h"
#include "actions/PhysicsAction.h"
#include "actions/RunAwayAction.h"
#include "actions/ScriptCallAction.h"
#include "actions/SetAnimKeyAction.h"
#include "actions/ShowAction.h"
#include "actions/SoundAction.h"
#include "actions/StatusAction.h"
#include "actions/StealAction.h"
#include "actions/TextEffectAction.h"
#include "actions/ThrowObjectAction.h"
#include "actions/ThrowObjectEmitterAction.h"
#include "actions/ThrowVecAction.h"
#include "actions/TimeScaleAction.h"
#include "actions/TimerExecAction.h"
#include "actions/TransFlagAction.h"
#include "actions/WaitAction.h"
#include "actions/WarpAction.h"
#include "actions/WarpSenderAction.h"
#include "actions/WarpTargetAction.h"

using namespace Core::Actions;
using Core::DataManager;

namespace {

// A command that only counts its runs and remembers its senders.
class Probe : public IAction {
public:
    explicit Probe(std::string name) : Name(std::move(name)) {}
    // The senders are kept as bare pointers, so they may be compared but not used once the sender
    // has gone.
    void Exec(IActionSender* sender) override { senders.push_back(sender); }
    std::string Name;
    std::vector<IActionSender*> senders;
};

// Turns a list into names so that order and content can be compared in one check. A null entry or
// any other command becomes a question mark, which shows up as a mismatch instead of a crash.
std::vector<std::string> Names(const ActionList& list) {
    std::vector<std::string> out;
    for (const auto& a : list) {
        auto p = std::dynamic_pointer_cast<Probe>(a);
        out.push_back(p ? p->Name : "?");
    }
    return out;
}

class VocabularyTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        // Registers the probe through the same call that adds an element name to the vocabulary,
        // so probes in the XML below go through the normal factory and list reading.
        DataManager::RegisterAction("probe", [](pugi::xml_node n) {
            return std::make_shared<Probe>(Core::DataParse::AttrText(n, "n"));
        });
        // The eff and throw commands read the record they name while being built, so both records
        // must be there before a test builds one.
        Put("data/eff/v_eff", R"(<eff><p key="spark"/></eff>)");
        Put("data/throw/v_throw", R"(<t><move type="phy" x="0.3" y="0.4"/></t>)");
    }
};

// The XML in each row carries the attributes its command requires, so the table also serves as a
// list of the smallest accepted forms, some with optional parts added.
TEST_F(VocabularyTest, EveryElementBuildsItsCommand) {
    struct Case {
        const char* xml;
        // A type_index can be stored and compared by value, which a reference to type_info in a
        // table cannot.
        std::type_index type;
    };
    const Case cases[] = {
        {R"(<atk x="0" y="0" w="1" h="1" point="1" pow="1" z_range="0" blowX="0" blowY="0" blowPow="0" waitTime="0"/>)",
         typeid(AttackAction)},
        {R"(<grab x="0" y="0" w="1" h="1" z_range="0" bone="hand"/>)", typeid(GrabAction)},
        {R"(<grab_atk point="1" pow="1"/>)", typeid(GrabAtkAction)},
        {R"(<graboff point="1" pow="1" blowX="0" blowY="0" blowPow="0" waitTime="0"/>)", typeid(GrabOffAction)},
        {R"(<steal x="0" y="0" w="1" h="1" z_range="0" min="1" max="2"/>)", typeid(StealAction)},
        {R"(<phy x="0" y="0" z="0" pow="1" time="1"/>)", typeid(PhysicsAction)},
        {R"(<gravity radius="1" pow="1" time="1"/>)", typeid(GravityObjectAction)},
        {R"(<barrier radius="1" time="1" attach="true" del_eff="e" del_sound="s"/>)", typeid(BarrierAction)},
        {R"(<warp x="0" y="0"/>)", typeid(WarpAction)},
        {R"(<warp_sender/>)", typeid(WarpSenderAction)},
        {R"(<warp_target x="0" y="0"/>)", typeid(WarpTargetAction)},
        {R"(<dir val="target"/>)", typeid(DirAction)},
        {R"(<runaway/>)", typeid(RunAwayAction)},
        {R"(<ai><follow rate="1" timer="1"/></ai>)", typeid(AIAction)},
        {R"(<add_chr key="c001"/>)", typeid(AddChrAction)},
        {R"(<enemy_count count="1"/>)", typeid(EnemyCountAction)},
        {R"(<throw key="v_throw"/>)", typeid(ThrowObjectAction)},
        {R"(<throw_emit key="v_throw" count_min="1" count_max="2" vec_min="0,0" vec_max="1,1" pos_min="0,0,0" pos_max="1,1,1"/>)",
         typeid(ThrowObjectEmitterAction)},
        {R"(<throw_vec/>)", typeid(ThrowVecAction)},
        {R"(<drop_item count="1-2">a:10</drop_item>)", typeid(DropItemAction)},
        {R"(<chest><i key="a" count="1"/></chest>)", typeid(ChestAction)},
        {R"(<gold min="1" max="2"/>)", typeid(GetGoldAction)},
        {R"(<throw_item>3</throw_item>)", typeid(GetThrowItemAction)},
        {R"(<status/>)", typeid(StatusAction)},
        {R"(<anim key="idle"/>)", typeid(AnimationAction)},
        {R"(<set_anim_key key="walk" value="walk2"/>)", typeid(SetAnimKeyAction)},
        {R"(<show target="self"/>)", typeid(ShowAction)},
        {R"(<hide target="grab"/>)", typeid(HideAction)},
        {R"(<enabled flag="false"/>)", typeid(EnabledAction)},
        {R"(<trans flag="true"/>)", typeid(TransFlagAction)},
        {R"(<destroy/>)", typeid(DestroyAction)},
        {R"(<wait time="1"/>)", typeid(WaitAction)},
        {R"(<eff key="v_eff"/>)", typeid(EffectAction)},
        {R"(<flash_eff color="1,0,0" time="0.1" shake="false" alpha="0.5"/>)", typeid(FlashEffAction)},
        {R"(<txt_eff text="hi" scale="1" R="1" G="1" B="1"/>)", typeid(TextEffectAction)},
        {R"(<sound key="coin02"/>)", typeid(SoundAction)},
        {R"(<cam_focus zoom="1" speed="1" time="1"/>)", typeid(CameraFocusAction)},
        {R"(<cam_offset x="0" y="0" time="1" endtime="1"/>)", typeid(CameraOffsetAction)},
        {R"(<cam_shake pow="1" rot="1" time="1"/>)", typeid(CameraShakeAction)},
        {R"(<timescale scale="0.5" time="1"/>)", typeid(TimeScaleAction)},
        {R"(<timer_exec/>)", typeid(TimerExecAction)},
        {R"(<script_call key="f"/>)", typeid(ScriptCallAction)},
    };
    // Pins the number of rows, so one cannot be dropped unnoticed. A new command needs a row and a
    // new number here.
    EXPECT_EQ(std::size(cases), 42u);
    for (const auto& c : cases) {
        std::shared_ptr<IAction> action;
        ASSERT_NO_THROW(action = Build(c.xml)) << c.xml;
        // Has to stop the test on null, because typeid on a dereferenced null pointer throws.
        ASSERT_NE(action, nullptr) << c.xml;
        // typeid gives the exact dynamic type. A command class derived from the expected one would
        // fail here, where a dynamic cast would let it pass.
        EXPECT_EQ(std::type_index(typeid(*action)), c.type) << c.xml;
    }
}

// Element names are case sensitive: sound is a command and Sound is not. The failure is both
// logged and thrown, with the same text.
TEST_F(VocabularyTest, UnknownElementIsReportedAndRaised) {
    // The logged error is announced to the fixture before the build that causes it.
    ExpectError("GetSkillElement localName = Sound");
    EXPECT_EQ(BuildError(R"(<Sound key="coin02"/>)"), "GetSkillElement localName = Sound");
    // A prefix is not part of the local name.
    EXPECT_NE(std::dynamic_pointer_cast<SoundAction>(Build(R"(<x:sound xmlns:x="u" key="coin02"/>)")), nullptr);
}

// Lists of commands take each child node as a command, so a comment is looked up under the name
// #comment and fails like an unknown element. The four places that hold such lists are tried in
// turn.
TEST_F(VocabularyTest, CommentsFailWhereTheyStandForACommand) {
    ExpectError("GetSkillElement localName = #comment");
    // Inside a skill step's list.
    Put("data/skill/v_skill", R"(<skill><mp>0</mp><cool_time>0</cool_time><mot dir="c001"><clip>atk1</clip></mot><element>
        <step time="0.1" endtime="0.2"><start><!-- no --><probe n="a"/></start></step></element></skill>)");
    // A skill is read through DataManager and not through Build, so the exception is caught by
    // hand instead of using BuildError.
    try {
        DataManager::GetSkillElement(std::string("v_skill"), false);
        // Reached only when nothing was thrown; without it a silent success would pass the test.
        ADD_FAILURE() << "a comment in a list must fail";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "GetSkillElement localName = #comment");
    }
    // Inside chrhit or hit of an attack.
    const std::string atk =
        R"(x="0" y="0" w="1" h="1" point="1" pow="1" z_range="0" blowX="0" blowY="0" blowPow="0" waitTime="0")";
    // The comment is inside chrhit, where commands are expected. Directly under atk a comment is
    // skipped, as a later test shows.
    EXPECT_EQ(BuildError("<atk " + atk + "><chrhit><!-- c --></chrhit></atk>"), "GetSkillElement localName = #comment");
    EXPECT_EQ(BuildError("<atk " + atk + "><hit><!-- c --></hit></atk>"), "GetSkillElement localName = #comment");
    // Inside a delay group.
    EXPECT_EQ(BuildError(R"(<timer_exec><g delay="1"><!-- c --></g></timer_exec>)"),
              "GetSkillElement localName = #comment");
}

// One level up the rule differs: a child of timer_exec or grab is read as a delay group whatever
// it is. A comment there fails for its missing delay attribute and not for an unknown name.
TEST_F(VocabularyTest, CommentDirectlyInDelayListsIsAGroupWithoutDelay) {
    for (const char* xml : {R"(<timer_exec><!-- c --><g delay="1"/></timer_exec>)",
                            R"(<grab x="0" y="0" w="1" h="1" z_range="0" bone="b"><!-- c --></grab>)"}) {
        const std::string error = BuildError(xml);
        // Only the quoted attribute name is looked for, so the rest of the message may change
        // freely.
        EXPECT_NE(error.find("\"delay\""), std::string::npos) << xml << ": " << error;
    }
}

// An attack picks out its chrhit and hit children and ignores the others, comments included.
// Repeated hit elements add to one list, here h1 and then h2, even with a chrhit between them.
TEST_F(VocabularyTest, AttackListsSkipOtherChildrenAndAppendInOrder) {
    auto atk = BuildAs<AttackAction>(
        R"(<atk x="0" y="0" w="1" h="1" point="1" pow="1" z_range="0" blowX="0" blowY="0" blowPow="0" waitTime="0">
             <!-- skipped --><note/>
             <hit><probe n="h1"/></hit><chrhit><probe n="c1"/><probe n="c2"/></chrhit><hit><probe n="h2"/></hit>
           </atk>)");
    // BuildAs yields null when the command has another type, so the pointer is checked before the
    // lists are read.
    ASSERT_TRUE(atk);
    EXPECT_EQ(Names(atk->HitActions()), (std::vector<std::string>{"h1", "h2"}));
    EXPECT_EQ(Names(atk->ChrHitActions()), (std::vector<std::string>{"c1", "c2"}));
}

// The element names of the groups do not matter; a, b and c all work. The groups are not sorted by
// time either: 0.5 stays ahead of 0.2.
TEST_F(VocabularyTest, DelayGroupsKeepDocumentOrder) {
    auto t = BuildAs<TimerExecAction>(
        R"(<timer_exec><a delay="0.5"><probe n="x"/><probe n="y"/></a><b delay="0.2"/><c delay="1"><probe n="z"/></c></timer_exec>)");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Delays(), (std::vector<float>{0.5f, 0.2f, 1.0f}));
    ASSERT_EQ(t->Actions().size(), 3u);
    EXPECT_EQ(Names(t->Actions()[0]), (std::vector<std::string>{"x", "y"}));
    // A group without commands keeps its place. Delays and command lists are matched by index, so
    // dropping the empty one would give z the delay of 0.2.
    EXPECT_TRUE(t->Actions()[1].empty());
    // The grab reads its groups by the same rules, with the delays under another accessor name.
    auto g = BuildAs<GrabAction>(R"(<grab x="0" y="0" w="1" h="1" z_range="0" bone="b"><g delay="0.3"><probe n="p"/></g></grab>)");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->DelayTimes(), (std::vector<float>{0.3f}));
    EXPECT_EQ(Names(g->Actions()[0]), (std::vector<std::string>{"p"}));
}

// Each text breaks one rule, and the build has to fail rather than fall back to a default. The
// last two fail since the records they name do not exist.
TEST_F(VocabularyTest, MalformedAttributesFail) {
    const char* const bad[] = {
        R"(<wait/>)",                                  // required attribute missing
        R"(<wait time="fast"/>)",                      // not a number
        R"(<wait time="1,5"/>)",                       // no comma decimals
        R"(<enabled flag="yes"/>)",                    // not a boolean
        R"(<enemy_count count="1.5"/>)",               // not an integer
        R"(<drop_item count="3">a:1</drop_item>)",     // a range needs two parts
        R"(<drop_item count="-1-3">a:1</drop_item>)",  // no negative bound
        R"(<drop_item count="1-3">a</drop_item>)",     // an entry needs its rate
        R"(<status hp="10"/>)",                        // a pair needs two parts
        R"(<flash_eff color="1,0" time="1" shake="false" alpha="1"/>)",  // a triple needs three
        R"(<throw_item>many</throw_item>)",
        R"(<eff key="v_missing"/>)",                   // the record is read at build time
        R"(<throw key="v_missing"/>)",
    };
    // Any message will do here. The exact texts are checked only for the cases in the next test.
    for (const char* xml : bad) EXPECT_NE(BuildError(xml), "") << xml;
}

// These attributes are well formed but hold a word the command does not know. The message repeats
// that word, and Self fails where self is accepted, so case counts.
TEST_F(VocabularyTest, RecognisedTextsRaiseTheirOwnErrors) {
    EXPECT_EQ(BuildError(R"(<dir val="up"/>)"), "DirAction up unknown!");
    EXPECT_EQ(BuildError(R"(<show target="other"/>)"), "ShowAction target=other unknown.");
    EXPECT_EQ(BuildError(R"(<hide target="Self"/>)"), "HideAction target=Self unknown.");
    EXPECT_EQ(BuildError(R"(<add_chr key="c001" group="boss"/>)"), "group_id [boss] unknown");
}

// Spaces around a number and a leading plus are accepted, and so is TRUE in capitals. The second
// command shows the defaults: scale 1 and no now flag.
TEST_F(VocabularyTest, NumbersAndBooleansReadLocaleFree) {
    FakeSender s;
    Build(R"(<anim key="run" scale=" +1.5 " now="TRUE"/>)")->Exec(&s);
    Build(R"(<anim key="idle"/>)")->Exec(&s);
    // The log writes the scale with a decimal point and six digits, so the text comparison also
    // catches a number read as 1 instead of 1.5.
    EXPECT_EQ(s.log.calls, (std::vector<std::string>{"anim run 1.500000 now", "anim idle 1.000000"}));
}

// Parts beyond those needed are ignored: 2-5-9 is read as 2 to 5, and b:100:7 as b with rate 100.
TEST_F(VocabularyTest, RangesPairsAndEntriesSplitAsWritten) {
    auto d = BuildAs<DropItemAction>(R"(<drop_item count="2-5-9">a:10,b:100:7</drop_item>)");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->MinCount(), 2);
    EXPECT_EQ(d->MaxCount(), 5);
    ASSERT_EQ(d->Items().size(), 2u);
    // Compares whole entries with their equality operator, so key and rate are checked together.
    EXPECT_EQ(d->Items()[0], (Chraracter::Item::DropItemStatus{"a", 10}));
    EXPECT_EQ(d->Items()[1], (Chraracter::Item::DropItemStatus{"b", 100}));
}

// The keys of things a command will need later can be read from the built command without running
// it, so they have to match the XML exactly.
TEST_F(VocabularyTest, PreloadPropertiesAreExposed) {
    EXPECT_EQ(BuildAs<AddChrAction>(R"(<add_chr key="c009"/>)")->ChrID(), "c009");
    EXPECT_EQ(BuildAs<EffectAction>(R"(<eff key="v_eff"/>)")->Key(), "v_eff");
    EXPECT_EQ(BuildAs<SoundAction>(R"(<sound key="pi"/>)")->Key(), "pi");
    EXPECT_EQ(BuildAs<ThrowObjectAction>(R"(<throw key="v_throw"/>)")->Key(), "v_throw");
    // A barrier names both an effect and a sound for its end, so it exposes two keys.
    auto b = BuildAs<BarrierAction>(R"(<barrier radius="1" time="1" attach="false" del_eff="pop" del_sound="pi"/>)");
    EXPECT_EQ(b->DeleteEffect(), "pop");
    EXPECT_EQ(b->DeleteSound(), "pi");
}

// No probe or overlay is used for this skill, so the check also depends on the shipped record
// starting its first step with an anim command.
TEST_F(VocabularyTest, ActionListsOfRecordsUseTheRealCommands) {
    // The content's own skill reads through the real vocabulary.
    auto skill = DataManager::GetSkillElement(std::string("c001_atk"), false);
    // These checks stop the test one after another, as each line below goes through the pointer or
    // the first entry that the line before has proved to exist.
    ASSERT_TRUE(skill);
    ASSERT_FALSE(skill->Elements.empty());
    ASSERT_FALSE(skill->Elements[0]->StartActions.empty());
    EXPECT_NE(std::dynamic_pointer_cast<AnimationAction>(skill->Elements[0]->StartActions[0]), nullptr);
}

}  // namespace
