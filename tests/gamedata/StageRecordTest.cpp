/*
 * Feeds small XML records to the game's data readers and checks what comes back: field values,
 * defaults for absent elements, sharing of loaded records and the errors for bad input. A case
 * stores a record with Put under a t_ key, asks the matching DataManager getter for that key and
 * compares the result. Action lists are compared through Names, which reduces them to the names of
 * their mark elements. The getters differ in what they hand out and how they fail, so the rules
 * for one record kind do not carry over to another.
 */
#include "DataFixture.h"
#include "framework/GameException.h"
#include "stage/fighters/AI_Atk.h"
#include "stage/fighters/AI_AtkHorizontal.h"
#include "stage/fighters/AI_AtkVertical.h"
#include "stage/fighters/AI_Esc.h"
#include "stage/fighters/AI_Follow.h"
#include "stage/fighters/AI_RunAway.h"
#include "stage/fighters/AI_Rush.h"
#include "stage/fighters/AI_Wait.h"

using Core::DataManager;
using Core::Stage::StageItem::ThrowObjectStatus;

// The message of the error that fn raises.
template <class Fn>
std::string ErrorOf(Fn fn) {
    try {
        // Normal return falls through to the marker text below, so fn's own result is dropped.
        fn();
    } catch (const std::exception& e) {
        // The text is copied into the returned string here, because the pointer from what() is
        // only good while the exception lives.
        return e.what();
    }
    // Stands for success, so a test expecting a message fails with readable text, and
    // AITest.Errors can test for "some error" by comparing against it.
    return "(no error)";
}

// Adds nothing to DataTest; it only gives these tests their own suite name.
class StageRecordTest : public DataTest {};

// Stage records come back by value. Absent script and enemy keys test false, an absent start
// position is the zero vector, and a missing record or an incomplete position raises
// GameException.
TEST_F(StageRecordTest, StageDefaultsAndCopies) {
    Put("data/stage/t_s", R"(<st><model>stage/s01</model><bonus>300</bonus><stage_on_map>s02</stage_on_map></st>)");
    auto s = DataManager::GetStageStatus("t_s");
    EXPECT_EQ(s.Key, "t_s");
    EXPECT_EQ(s.ModelKey, "stage/s01");
    EXPECT_FALSE(s.ScriptKey);
    EXPECT_FALSE(s.EnemyKey);
    EXPECT_EQ(s.StartPos, Engine::Vector3(0, 0, 0));
    EXPECT_EQ(s.Bonus, 300);
    EXPECT_EQ(s.StageOnMap, "s02");
    // Changes the local record only. The two reads that follow still give 300 and s02, so a caller
    // may alter its stage record without touching later reads.
    s.Bonus = 1;
    s.StageOnMap = "elsewhere";
    EXPECT_EQ(DataManager::GetStageStatus("t_s").Bonus, 300);
    EXPECT_EQ(DataManager::GetStageStatus("t_s").StageOnMap, "s02");

    Put("data/stage/t_s2", R"(<st><start_pos x="1" y="-0.5" z="2"/><script>s01</script><enemy>w1</enemy></st>)");
    auto s2 = DataManager::GetStageStatus("t_s2");
    EXPECT_EQ(s2.StartPos, Engine::Vector3(1, -0.5f, 2));
    EXPECT_EQ(s2.ScriptKey, "s01");
    EXPECT_EQ(s2.EnemyKey, "w1");

    // A start_pos that is present must be whole: without z the load throws and does not fall back
    // to 0, although leaving out the whole element is allowed.
    Put("data/stage/t_s3", R"(<st><start_pos x="1" y="2"/></st>)");
    EXPECT_THROW(DataManager::GetStageStatus("t_s3"), Core::GameException);
    EXPECT_THROW(DataManager::GetStageStatus("t_none"), Core::GameException);
}

// Script and position link are optional for a map, and both test false when the record has only a
// model.
TEST_F(StageRecordTest, MapWithOnlyModel) {
    Put("data/map/t_map", "<m><model>map/world</model></m>");
    auto m = DataManager::GetMapStatus("t_map");
    EXPECT_EQ(m.ModelKey, "map/world");
    EXPECT_FALSE(m.ScriptKey);
    EXPECT_FALSE(m.PosLinkKey);
}

TEST_F(StageRecordTest, Trap) {
    // The two flags are spelled true and TRUE, and both must read as true. The atk attributes are
    // spread over several fields: x, y, w and h form Rect, point becomes Atk, and blowX with blowY
    // form BlowVec.
    Put("data/trap/t_trap", R"(<t><ModelPath>spike</ModelPath><IsScroll>true</IsScroll><IsBeginShow>TRUE</IsBeginShow>
        <ZRadLen>0.1</ZRadLen><ZRadSpeed>2</ZRadSpeed><time>3</time><count>4</count>
        <atk x="-0.1" y="0" w="0.2" h="0.3" point="12" z_range="0.05" blowX="1" blowY="0.5" blowPow="2" waitTime="0.4"/>
        <show><mark n="sh"/></show><hide><mark n="hi"/></hide><end><mark n="en"/></end>
        <hit><mark n="h1"/></hit><chrhit><mark n="c1"/><mark n="c2"/></chrhit></t>)");
    auto t = DataManager::GetTrapObjectStatus("t_trap");
    EXPECT_EQ(t->ModelPath, "spike");
    EXPECT_TRUE(t->IsScroll);
    EXPECT_TRUE(t->IsBeginShow);
    EXPECT_FLOAT_EQ(t->ZRadLen, 0.1f);
    EXPECT_FLOAT_EQ(t->Time, 3);
    EXPECT_EQ(t->Count, 4);
    EXPECT_EQ(t->Rect, Engine::Rect(-0.1f, 0, 0.2f, 0.3f));
    EXPECT_EQ(t->Atk, 12);
    EXPECT_EQ(t->BlowVec, Engine::Vector2(1, 0.5f));
    EXPECT_FLOAT_EQ(t->WaitTime, 0.4f);
    EXPECT_EQ(Names(t->ShowActions), std::vector<std::string>{"sh"});
    EXPECT_EQ(Names(t->HideActions), std::vector<std::string>{"hi"});
    EXPECT_EQ(Names(t->EndActions), std::vector<std::string>{"en"});
    EXPECT_EQ(Names(t->HitActions), std::vector<std::string>{"h1"});
    // Marks keep their document order. The extra parentheses are needed because the comma inside
    // the braces would otherwise split the macro's arguments.
    EXPECT_EQ(Names(t->ChrHitActions), (std::vector<std::string>{"c1", "c2"}));
    // A second request compares equal to the first, so trap records are shared and a change
    // through one holder is seen by the others. Stage records behave the other way.
    EXPECT_EQ(DataManager::GetTrapObjectStatus("t_trap"), t);

    Put("data/trap/t_trap2", R"(<t><atk x="0" y="0" w="1" h="1" point="1" z_range="0" blowX="0" blowY="0" blowPow="0"/></t>)");
    EXPECT_THROW(DataManager::GetTrapObjectStatus("t_trap2"), Core::GameException);
}

TEST_F(StageRecordTest, EffectParts) {
    // Each child element is one part, whatever its tag: p and q both count, and the XML comment
    // between them does not, which leaves two parts. The key attribute gets the prefix eff/, so
    // fire becomes eff/fire.
    Put("data/eff/t_eff", R"(<eff><p key="fire"><delay>0.1</delay><time>1</time><attach>True</attach>
        <anim_speed>2</anim_speed><color>red</color></p><!-- second part --><q key="smoke"><scale>0.5</scale></q></eff>)");
    auto e = DataManager::GetEffectStatus("t_eff");
    ASSERT_EQ(e->size(), 2u);
    EXPECT_EQ((*e)[0].Key, "eff/fire");
    EXPECT_FLOAT_EQ((*e)[0].Delay, 0.1f);
    EXPECT_TRUE((*e)[0].Attach);
    // Without a scale element the field stays at exactly 0, not 1.
    EXPECT_EQ((*e)[0].Scale, 0.0f);
    EXPECT_FLOAT_EQ((*e)[0].AnimSpeed, 2);
    EXPECT_EQ((*e)[1].Key, "eff/smoke");
    EXPECT_FLOAT_EQ((*e)[1].Scale, 0.5f);
    EXPECT_EQ(DataManager::GetEffectStatus("t_eff"), e);
    // A part has to carry a key; without one the whole effect is refused.
    Put("data/eff/t_eff2", R"(<eff><p/></eff>)");
    EXPECT_THROW(DataManager::GetEffectStatus("t_eff2"), Core::GameException);
}

TEST_F(StageRecordTest, ItemDirTable) {
    struct Case { const char* body; float x; };
    // Each row gives the record body and the expected x of Dir. No element means 1 (right), L
    // means -1, and with two elements the last one wins, so L followed by R ends at 1.
    const Case cases[] = {{"", 1}, {"<Dir>L</Dir>", -1}, {"<Dir>R</Dir>", 1}, {"<Dir>L</Dir><Dir>R</Dir>", 1}};
    int n = 0;
    for (const auto& c : cases) {
        // Every row gets its own key, so no row can be answered by a record loaded for an earlier
        // one.
        std::string key = Numbered("t_dir", n++);
        Put("data/item/" + key, std::string("<i>") + c.body + "</i>");
        auto item = DataManager::GetGameItemStatus(key);
        // The item getter can return null, so the pointer is checked before it is used.
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Dir, Engine::Vector2(c.x, 0)) << c.body;
    }
    Put("data/item/t_dirbad", "<i><Dir>left</Dir></i>");
    // The error repeats the refused text, here left. Only the letters L and R are shown to be
    // accepted.
    EXPECT_EQ(ErrorOf([] { DataManager::GetGameItemStatus("t_dirbad"); }), "GameItemStatus.Dir left unknown type!");
}

TEST_F(StageRecordTest, ItemTimerAndLists) {
    // The timer element fills two fields: its time attribute goes to Timer and its children to
    // TimerActions.
    Put("data/item/t_item", R"(<i><ModelPath>item/coin</ModelPath><ModelScale>0.5</ModelScale>
        <Rect x="-0.05" y="0" w="0.1" h="0.1"/><start><mark n="st"/></start><land><mark n="la"/></land>
        <timer time="5"><mark n="ti"/></timer><get><mark n="g1"/><mark n="g2"/></get></i>)");
    auto item = DataManager::GetGameItemStatus("t_item");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->ModelPath, "item/coin");
    EXPECT_FLOAT_EQ(item->ModelScale, 0.5f);
    EXPECT_EQ(item->Rect, Engine::Rect(-0.05f, 0, 0.1f, 0.1f));
    EXPECT_FLOAT_EQ(item->Timer, 5);
    EXPECT_EQ(Names(item->StartActions), std::vector<std::string>{"st"});
    EXPECT_EQ(Names(item->LandActions), std::vector<std::string>{"la"});
    EXPECT_EQ(Names(item->TimerActions), std::vector<std::string>{"ti"});
    EXPECT_EQ(Names(item->GetActions), (std::vector<std::string>{"g1", "g2"}));

    // A timer without actions is dropped as a whole: Timer stays 0 although the record says 5.
    Put("data/item/t_item_empty_timer", R"(<i><timer time="5"/></i>)");
    EXPECT_EQ(DataManager::GetGameItemStatus("t_item_empty_timer")->Timer, 0);
    // Once the timer has an action, its time attribute is required, and leaving it out throws.
    Put("data/item/t_item_no_time", R"(<i><timer><mark n="x"/></timer></i>)");
    EXPECT_THROW(DataManager::GetGameItemStatus("t_item_no_time"), Core::GameException);
}

// A missing item gives null where a missing stage throws. The null is not remembered: once the
// record exists, the next request for the same key finds it.
TEST_F(StageRecordTest, MissingItemIsNullAndTriedAgain) {
    EXPECT_EQ(DataManager::GetGameItemStatus("t_late"), nullptr);
    Put("data/item/t_late", "<i/>");
    EXPECT_NE(DataManager::GetGameItemStatus("t_late"), nullptr);
}

// An empty record is valid and gives a projectile of the phy type with no velocity, which is
// destroyable and does not attack.
TEST_F(StageRecordTest, ProjectileDefaultsAndTime) {
    Put("data/throw/t_p0", "<t/>");
    auto p = DataManager::GetThrowObjectStatus("t_p0");
    EXPECT_EQ(p->MoveType, ThrowObjectStatus::MoveType_Phy);
    EXPECT_EQ(p->Vec, Engine::Vector2(0, 0));
    EXPECT_TRUE(p->IsDestroy);
    EXPECT_FALSE(p->IsAtk);

    // With no max attribute, TimeMax takes the value of time itself, here 2. The next record sets
    // max to 3 and keeps Time at 2.
    Put("data/throw/t_p1", "<t><time>2</time></t>");
    EXPECT_FLOAT_EQ(DataManager::GetThrowObjectStatus("t_p1")->TimeMax, 2);
    Put("data/throw/t_p2", R"(<t><time max="3">2</time><is_destroy>false</is_destroy>
        <atk x="0" y="0.1" w="0.2" h="0.2" point="5" pow="1.5" z_range="0.1" blowX="0.5" blowY="0" blowPow="1" waitTime="0.2"/>
        <gravity>-3</gravity><speed>1.2</speed><posY>0.5</posY><shadow>0.3</shadow>
        <start><mark n="s"/></start><land><mark n="l"/></land><timer><mark n="t"/></timer>
        <hit><mark n="h"/></hit><chrhit><mark n="c"/></chrhit></t>)");
    auto p2 = DataManager::GetThrowObjectStatus("t_p2");
    EXPECT_FLOAT_EQ(p2->Time, 2);
    EXPECT_FLOAT_EQ(p2->TimeMax, 3);
    EXPECT_FALSE(p2->IsDestroy);
    // No flag in the record sets this; it turns true because an atk element is present, while the
    // empty record above left it false.
    EXPECT_TRUE(p2->IsAtk);
    EXPECT_EQ(p2->AtkPoint, 5);
    EXPECT_FLOAT_EQ(p2->AtkPow, 1.5f);
    EXPECT_EQ(p2->Rect, Engine::Rect(0, 0.1f, 0.2f, 0.2f));
    EXPECT_FLOAT_EQ(p2->Gravity, -3);
    EXPECT_FLOAT_EQ(p2->PosY, 0.5f);
    EXPECT_EQ(Names(p2->StartActions), std::vector<std::string>{"s"});
    EXPECT_EQ(Names(p2->LandActions), std::vector<std::string>{"l"});
    EXPECT_EQ(Names(p2->TimerActions), std::vector<std::string>{"t"});
    EXPECT_EQ(Names(p2->HitActions), std::vector<std::string>{"h"});
    EXPECT_EQ(Names(p2->ChrHitActions), std::vector<std::string>{"c"});
}

TEST_F(StageRecordTest, ProjectileMoveTypes) {
    struct Case { const char* move; int type; Engine::Vector2 vec; float rot; int count; };
    // Each row holds the attributes of a move element, then the expected type number, velocity,
    // rotation speed and target count. The numbers run from 0 to 6 and must agree with the
    // ThrowObjectStatus constants. Fields that a type does not use stay 0, as with attach, which
    // needs no further attributes.
    const Case cases[] = {
        {R"(type="phy" x="1" y="2")", 0, {1, 2}, 0, 0},
        {R"(type="target_fix" count="3" rnd_size="0.5")", 1, {0, 0}, 0, 3},
        {R"(type="target_allow" count="2" rnd_size="0")", 2, {0, 0}, 0, 2},
        {R"(type="attach")", 3, {0, 0}, 0, 0},
        {R"(type="phy_rot" x="1" y="0")", 4, {1, 0}, 0, 0},
        {R"(type="boomerang" x="1" y="0" rot_speed="5" pow_time="1" start_time="0.5")", 5, {1, 0}, 5, 0},
        {R"(type="homing" x="0" y="1" rot_speed="3" pow_time="1" start_time="0.5")", 6, {0, 1}, 3, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string key = Numbered("t_mv", n++);
        // Pastes the row's attributes into the tag, so the first row becomes a move element with
        // type phy, x 1 and y 2.
        Put("data/throw/" + key, std::string("<t><move ") + c.move + "/></t>");
        auto p = DataManager::GetThrowObjectStatus(key);
        // The attributes are added to each message because otherwise a failure would not tell
        // which row it came from.
        EXPECT_EQ(p->MoveType, c.type) << c.move;
        EXPECT_EQ(p->Vec, c.vec) << c.move;
        EXPECT_EQ(p->RotSpeed, c.rot) << c.move;
        EXPECT_EQ(p->TargetCount, c.count) << c.move;
    }
    Put("data/throw/t_spin", R"(<t><move type="spin"/></t>)");
    EXPECT_EQ(ErrorOf([] { DataManager::GetThrowObjectStatus("t_spin"); }), "GetThrowObjectStatus spin");
    // The phy type needs both velocity parts; a lone x is refused and y is not taken as 0.
    Put("data/throw/t_novec", R"(<t><move type="phy" x="1"/></t>)");
    EXPECT_THROW(DataManager::GetThrowObjectStatus("t_novec"), Core::GameException);
    // The type is required too: x and y alone do not select phy, although a record with no move
    // element at all does default to it.
    Put("data/throw/t_notype", R"(<t><move x="1" y="1"/></t>)");
    EXPECT_THROW(DataManager::GetThrowObjectStatus("t_notype"), Core::GameException);
    // A load that throws must leave no entry behind, or the next request would get a half-filled
    // projectile.
    EXPECT_EQ(DataManager::_ThrowObjectDB.count("t_spin"), 0u);
}

// Same fixture under a second suite name, for the fighter AI records.
class AITest : public DataTest {};

// The tag selects the class, and for atk the dir attribute chooses between three classes. List
// positions follow the document, which is why the checks below go by index.
TEST_F(AITest, ElementsByName) {
    namespace AI = Chraracter::AI;
    Put("data/ai/t_ai", R"(<ai>
        <atk type="sp2" dist="0.3" dir="default" rate="2" timer="1.5"/>
        <atk type="default" dist="0.1" dir="horizontal" rate="1" timer="1"/>
        <atk type="ded" dist="0.2" dir="vertical" rate="1" timer="1"/>
        <follow rate="1" timer="2"/><esc rate="1" timer="2"/><wait rate="0.5" timer="0.25"/><runaway rate="1" timer="1"/>
        <rush speed="2.5" rate="1" timer="3"><update><mark n="u"/></update><note><mark n="x"/></note>
          <complete><mark n="c1"/><mark n="c2"/></complete></rush>
    </ai>)");
    auto list = DataManager::GetAIElement("t_ai");
    ASSERT_EQ(list->size(), 8u);
    auto atk = std::dynamic_pointer_cast<AI::AI_Atk>((*list)[0]);
    // The cast gives null for a wrong class, so this has to stop the test before the fields are
    // read.
    ASSERT_TRUE(atk);
    // The type attribute is a skill name that is turned into a number: sp2 gives 2 here and ded
    // gives 8 below.
    EXPECT_EQ(atk->_Type, 2);
    EXPECT_FLOAT_EQ(atk->_Dist, 0.3f);
    EXPECT_FLOAT_EQ(atk->Rate, 2);
    EXPECT_FLOAT_EQ(atk->Timer, 1.5f);
    EXPECT_TRUE(std::dynamic_pointer_cast<AI::AI_AtkHorizontal>((*list)[1]));
    auto vertical = std::dynamic_pointer_cast<AI::AI_AtkVertical>((*list)[2]);
    ASSERT_TRUE(vertical);
    EXPECT_EQ(vertical->_Type, 8);
    EXPECT_TRUE(std::dynamic_pointer_cast<AI::AI_Follow>((*list)[3]));
    EXPECT_TRUE(std::dynamic_pointer_cast<AI::AI_Esc>((*list)[4]));
    EXPECT_TRUE(std::dynamic_pointer_cast<AI::AI_Wait>((*list)[5]));
    EXPECT_FLOAT_EQ((*list)[5]->Timer, 0.25f);
    EXPECT_TRUE(std::dynamic_pointer_cast<AI::AI_RunAway>((*list)[6]));
    auto rush = std::dynamic_pointer_cast<AI::AI_Rush>((*list)[7]);
    ASSERT_TRUE(rush);
    EXPECT_FLOAT_EQ(rush->_Speed, 2.5f);
    // The mark inside the note element shows up in neither list, so only update and complete
    // children feed these two.
    EXPECT_EQ(Names(rush->_UpdateActions), std::vector<std::string>{"u"});
    EXPECT_EQ(Names(rush->_CompleteActions), (std::vector<std::string>{"c1", "c2"}));
    // Every fighter of one key shares the array.
    EXPECT_EQ(DataManager::GetAIElement("t_ai"), list);
}

TEST_F(AITest, Errors) {
    struct Case { const char* body; const char* message; };
    // A row with a message must match it exactly. A null message asks only for some error, which
    // covers the rows with a missing rate, timer, speed or dist. The #comment row shows that this
    // reader takes an XML comment for an unknown element, unlike the effect reader, so AI records
    // cannot hold comments between their elements.
    const Case cases[] = {
        {R"(<atk type="land" dist="1" dir="default" rate="1" timer="1"/>)", "Skills.GetType(land) unknown key"},
        {R"(<atk type="sp1" dist="1" dir="up" rate="1" timer="1"/>)", "Datamanager._GetAI(atk) up unknown dir"},
        {R"(<jump rate="1" timer="1"/>)", "Datamanager._GetAI(jump) unknown node.LocalName"},
        {R"(<!-- wait first --><wait rate="1" timer="1"/>)", "Datamanager._GetAI(#comment) unknown node.LocalName"},
        {R"(<wait timer="1"/>)", nullptr},
        {R"(<wait rate="1"/>)", nullptr},
        {R"(<rush rate="1" timer="1"/>)", nullptr},
        {R"(<atk type="sp1" dir="default" rate="1" timer="1"/>)", nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string key = Numbered("t_aie", n++);
        Put("data/ai/" + key, std::string("<ai>") + c.body + "</ai>");
        // Capturing key by reference is fine because ErrorOf runs the lambda before it returns.
        std::string what = ErrorOf([&] { DataManager::GetAIElement(key); });
        if (c.message) EXPECT_EQ(what, c.message) << c.body;
        else EXPECT_NE(what, "(no error)") << c.body;
    }
    // After eight failed loads the table is still empty, so a failure is never stored for its key.
    EXPECT_TRUE(DataManager::_AIDB.empty());
}

// GetAI builds one element straight from XML text. The same text twice gives two separate objects,
// in contrast to GetAIElement, where one key shares one list.
TEST_F(AITest, FromTextIsNeverCached) {
    auto a = DataManager::GetAI(R"(<follow rate="1" timer="2"/>)");
    auto b = DataManager::GetAI(R"(<follow rate="1" timer="2"/>)");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_FLOAT_EQ(a->Timer, 2);
    // Cut-off XML is checked against std::exception, the wider type, so the test does not tie the
    // parser to GameException.
    EXPECT_THROW(DataManager::GetAI("<follow rate="), std::exception);
}

// Each coordinate is judged alone. Here x and z lie outside -1000..1000 and become 0, while y
// keeps -0.5. The load still succeeds and logs a warning for each replaced value.
TEST_F(StageRecordTest, AStartPositionOutsideItsRangeIsRefusedByField) {
    Put("data/stage/t_far", R"(<st><start_pos x="1e38" y="-0.5" z="-1001"/></st>)");
    EXPECT_EQ(DataManager::GetStageStatus("t_far").StartPos, Engine::Vector3(0, -0.5f, 0));
    // The warning names the record and an offset in it, so that the bad element can be found.
    EXPECT_TRUE(Engine::Log::Contains("data/stage/t_far (offset ", Engine::LogLevel::Warning));
    EXPECT_TRUE(Engine::Log::Contains("<start_pos>): x 1e+38 is outside -1000..1000; 0 is used", Engine::LogLevel::Warning));
    EXPECT_TRUE(Engine::Log::Contains("<start_pos>): z -1001 is outside", Engine::LogLevel::Warning));
    // The limits themselves are allowed: 1000 and -1000 pass unchanged.
    Put("data/stage/t_edge", R"(<st><start_pos x="1000" y="-1000" z="0"/></st>)");
    EXPECT_EQ(DataManager::GetStageStatus("t_edge").StartPos, Engine::Vector3(1000, -1000, 0));
}
