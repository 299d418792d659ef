/*
 * Checks the effect that plays on the ground and then brings an enemy into the stage. The fixture
 * stores a status record for "t_e", and tests that watch the effect's events also store a motion
 * table whose actions log their name and the fighter they ran for, with "?" while there is none
 * yet. After Create, time is moved on by frames or seconds, and the log, the global fighter list
 * and a reference to the effect's object show how far it has come.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "framework/gui/GUIController.h"
#include "stage/ChrHPBar.h"
#include "stage/ChrBornEff.h"
#include "stage/fighters/AIChr.h"
#include "stage/fighters/FighterFixture.h"

using Chraracter::AIChr;
using Engine::Vector3;

namespace {

class ChrBornEffTest : public FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        PutStatus("t_e");
    }
    // The dust burst's motion table with recording actions.
    static void PutRecordingMotion() {
        // Only "start" has two groups, so index 0 and index 1 pick different lists. The other
        // events have a single list, at index 0.
        Put("data/mot/eff/dust.xml", R"(<mot>
            <event key="born"><group><rec n="born"/></group></event>
            <event key="sound"><group><rec n="sound"/></group></event>
            <event key="start"><group><rec n="start0"/></group><group><rec n="start1"/></group></event>
            <event key="end"><group><rec n="end"/></group></event></mot>)");
    }
    // A Ref reads as null once its object is destroyed, so it can still be asked when the raw
    // effect pointer is no longer valid.
    static bool Alive(const Engine::Ref<Engine::SceneObject>& obj) { return obj.Get() != nullptr; }
};

TEST_F(ChrBornEffTest, DustCreatesTheEnemyOnTheGroundAndGoesAtItsEndEvent) {
    PutRecordingMotion();
    auto* eff = ChrBornEff::Create("dust", "t_e", {0.3f, 0.5f, 0.1f}, 0);
    ASSERT_NE(eff, nullptr);
    Engine::Ref<Engine::SceneObject> obj(&eff->Object());
    EXPECT_EQ(eff->transform().Parent(), &Core::GameVar::Root->transform());
    // The depth 0.1 becomes the drawn y and, negated, the z. The height 0.5 is dropped, because
    // the effect lies on the ground.
    EXPECT_EQ(eff->transform().LocalPosition(), (Vector3{0.3f, 0.1f, -0.1f}));
    Frames(2);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"born@?"}));  // the clips start: no fighter yet
    RunSeconds(0.15f);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"sound@?"}));
    EXPECT_TRUE(Core::GameVar::Chrs.empty());
    // Times add up: at 64 frames a second the start event comes between about 0.18 s and 0.38 s
    // after creation.
    RunSeconds(0.2f);
    ASSERT_EQ(Core::GameVar::Chrs.size(), 1u);
    auto chr = std::dynamic_pointer_cast<AIChr>(Core::GameVar::Chrs[0]);
    ASSERT_NE(chr, nullptr);
    EXPECT_EQ(chr->Name, "t_e");
    EXPECT_EQ(chr->Height, 0);  // whatever height the effect was given
    EXPECT_FLOAT_EQ(chr->localPosition.x, 0.3f);
    EXPECT_FLOAT_EQ(chr->localPosition.y, 0.1f);
    EXPECT_EQ(Core::GameVar::EnemyCount, 1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"start0@t_e"}));
    EXPECT_TRUE(Alive(obj));  // it has an end clip
    RunSeconds(0.7f);
    EXPECT_FALSE(Alive(obj));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"end@t_e"}));
    EXPECT_EQ(Core::GameVar::Chrs.size(), 1u);  // the enemy lives on
}

TEST_F(ChrBornEffTest, DelayHoldsTheSpawnBack) {
    auto* eff = ChrBornEff::Create("dust", "t_e", {0, 0, 0}, 1);
    ASSERT_NE(eff, nullptr);
    // Without a delay the enemy is there within about 0.4 s, so an empty list at 1.1 s can only
    // come from the delay of 1.
    RunSeconds(1.1f);
    EXPECT_TRUE(Core::GameVar::Chrs.empty());
    RunSeconds(0.3f);
    EXPECT_EQ(Core::GameVar::Chrs.size(), 1u);
}

TEST_F(ChrBornEffTest, NoEndClipGoesAtStartAndNoMotionFileRunsNothing) {
    auto* eff = ChrBornEff::Create("circle", "t_e", {0.1f, 0, 0}, 0);
    ASSERT_NE(eff, nullptr);
    // There is no motion status for "circle", yet the enemy still appears: the spawn does not
    // depend on the event lists.
    EXPECT_EQ(eff->GetMotionStatus(), nullptr);
    Engine::Ref<Engine::SceneObject> obj(&eff->Object());
    RunSeconds(0.6f);
    EXPECT_EQ(Core::GameVar::Chrs.size(), 1u);
    EXPECT_FALSE(Alive(obj));
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(ChrBornEffTest, EventsRunTheirListByIndexAndUnknownNamesFail) {
    PutRecordingMotion();
    // The long delay keeps the clip's own events away while the test calls AnimEventFunc by hand.
    auto* eff = ChrBornEff::Create("dust", "t_e", {0, 0, 0}, 5);
    ASSERT_NE(eff, nullptr);
    TakeLog();
    eff->AnimEventFunc("start", 1);
    // The name after the @ shows that the start event has created the enemy before its list runs,
    // for index 1 as well as 0.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"start1@t_e"}));
    try {
        eff->AnimEventFunc("jump", 0);
        FAIL() << "no error";
    } catch (const Core::GameException& e) {
        EXPECT_STREQ(e.what(), "ChrBornEff.AnimEventFunc [jump] unknown name!");
    }
    EXPECT_THROW(eff->AnimEventFunc("end", 3), Core::GameException);  // no list at that index
}

}  // namespace

namespace {

TEST_F(ChrBornEffTest, SpawnEffectBringsItsEnemyAndTheBossBarOpens) {
    auto boss = Spawn<AIChr>("t_e", "boss", {0, 0, 0});
    ASSERT_NE(ChrBornEff::Create("circle", "t_e", {0.2f, 1, 0}, 0), nullptr);
    RunSeconds(0.6f);
    EXPECT_EQ(Core::GameVar::Chrs.size(), 2u);
    // An unknown effect name gives null rather than an exception.
    EXPECT_EQ(ChrBornEff::Create("no_such", "t_e", {}, 0), nullptr);
    ChrHPBar::Create(boss);
    EXPECT_TRUE(Core::GameVar::GUICon->ContainsKey(ChrHPBar::KEY));
}

}  // namespace
