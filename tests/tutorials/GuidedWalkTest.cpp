/*
 * Checks the walk that tutorials impose on the player, the rest after it, the scene freeze and the
 * new-skill presentation. A small tutorial subclass starts the base class's walk coroutines and
 * raises a flag when they return, so a test can run frames and then compare the flag, the step
 * counter and the player's position. The player must exist before a walk starts, and time is
 * counted in frames of 1/64 second.
 */
#include <cmath>

#include "stage/fighters/PlayerFixture.h"
#include "tutorials/AnimLib.h"
#include "tutorials/TutorialBase.h"

namespace {

// Opens the inherited walk coroutines, step counter and scene switch to the tests; `arrived` turns
// true only when the awaited walk, or walk plus rest, has returned.
class WalkingTutorial : public TutorialBase {
public:
    void Walk(Engine::Vector2 target) { StartRoutine(_Walk(target)); }
    void WalkAndRest(Engine::Vector2 target, float rest) { StartRoutine(_WalkRest(target, rest)); }
    float Steps() const { return _WalkSteps; }
    static void Freeze(bool on) { _SetSceneEnabled(!on); }
    bool arrived = false;
    int frames = 0;

private:
    Engine::Routine _Walk(Engine::Vector2 target) {
        co_await _WalkTo(target);
        arrived = true;
    }
    Engine::Routine _WalkRest(Engine::Vector2 target, float rest) {
        co_await _WalkAndRest(target, rest);
        arrived = true;
    }

public:
    // `frames` grows on each update until arrival, including updates before the walk begins, so it
    // serves as a lower bound on walking time and not as an exact duration.
    void Update() override {
        TutorialBase::Update();
        if (!arrived) ++frames;
    }
};

class GuidedWalkTest : public PlayerTest {
protected:
    class Host : public Engine::Component {};
};

TEST_F(GuidedWalkTest, PlayerWalksFastThenSlowAndStopsWithinTwoHundredths) {
    auto player = MakePlayer({0, 0, 0});
    auto* tut = Engine::SceneObject::Create("WalkingTutorial")->AddComponent<WalkingTutorial>();
    Frames(1);
    const Engine::Vector2 target{0.5f, 0.1f};
    tut->Walk(target);
    Frames(400);
    ASSERT_TRUE(tut->arrived);
    const float dx = target.x - player->localPosition.x, dy = target.y - player->localPosition.y;
    const float left = std::sqrt(dx * dx + dy * dy);
    EXPECT_LE(left, 0.02f);
    // It stops at the first step inside: one slow step (0.002 x 50 per second) short at most.
    EXPECT_GT(left, 0.02f - 0.002f * 50 / 64 - 1e-5f);
    // The last 0.2 at the slow pace alone takes more than 0.18 / (0.1 / 64) frames.
    EXPECT_GT(tut->frames, static_cast<int>(0.18f / (0.1f / 64)));
}

// Each step takes 0.001 off the rest: a walk of 150 frames leaves Steps() near 0.150, so a rest of
// 2 lasts about 1.85 s.
TEST_F(GuidedWalkTest, RestIsTheRestTimeLessOneThousandthPerStep) {
    auto player = MakePlayer({0, 0, 0});
    auto* tut = Engine::SceneObject::Create("WalkingTutorial")->AddComponent<WalkingTutorial>();
    Frames(1);
    tut->WalkAndRest({0.3f, 0}, 2);
    int walked = 0;
    // 0.28 is the goal 0.3 less the 0.02 arrival radius; the cap of 400 keeps a stuck walk from
    // looping forever.
    while (player->localPosition.x < 0.28f && walked < 400) {
        Frames(1);
        ++walked;
    }
    ASSERT_LT(walked, 400);
    const float steps = tut->Steps();
    // One step a frame: the counter counts steps, far less than the seconds they took.
    EXPECT_NEAR(steps, 0.001f * static_cast<float>(walked), 0.0025f);
    EXPECT_LT(steps, static_cast<float>(walked) / 64);
    int rested = 0;
    while (!tut->arrived && rested < 400) {
        Frames(1);
        ++rested;
    }
    EXPECT_NEAR(static_cast<float>(rested) / 64, 2 - steps, 3.0f / 64);
    EXPECT_FLOAT_EQ(player->GetDir().x, -1);
}

// The goal lies 0.01 away in x, inside the 0.02 radius, so nothing is deducted: the rest of 1 s is
// still running after 63 frames and over by 66.
TEST_F(GuidedWalkTest, AlreadyThereTakesNoStepAndRestsInFull) {
    MakePlayer({0.3f, 0, -0.1f});
    auto* tut = Engine::SceneObject::Create("WalkingTutorial")->AddComponent<WalkingTutorial>();
    Frames(1);
    tut->WalkAndRest({0.31f, -0.1f}, 1);
    EXPECT_FLOAT_EQ(tut->Steps(), 0);
    Frames(63);
    EXPECT_FALSE(tut->arrived);
    Frames(3);
    EXPECT_TRUE(tut->arrived);
}

// The goal at 0.9 lies 0.4 beyond the limit, so distance alone could never end the walk. It must
// still be trying after 3 s and have returned by 6 s. The checks are EXPECTs, which let a failing
// run reach the line that restores the limit.
TEST_F(GuidedWalkTest, WalkToAPlaceTheStageLimitsKeepOutOfReachGivesUp) {
    auto player = MakePlayer({0, 0, 0});
    const Engine::Rect saved = Core::GameVar::ChrLimit;  // it outlives scenes
    Core::GameVar::ChrLimit = Engine::Rect{-1, -0.3f, 1.5f, 0.6f};  // x up to 0.5
    auto* tut = Engine::SceneObject::Create("WalkingTutorial")->AddComponent<WalkingTutorial>();
    Frames(1);
    tut->Walk({0.9f, 0});
    Frames(64 * 3);
    EXPECT_FALSE(tut->arrived);
    Frames(64 * 3);
    EXPECT_TRUE(tut->arrived);  // gave up, with a log line
    EXPECT_LE(player->localPosition.x, 0.5f);
    Core::GameVar::ChrLimit = saved;
}

TEST_F(GuidedWalkTest, FreezingSwitchesTheSceneComponentOffAndOn) {
    MakePlayer();
    auto* mono = Core::GameVar::Mono.Get();
    ASSERT_NE(mono, nullptr);
    WalkingTutorial::Freeze(true);
    EXPECT_FALSE(mono->Enabled());
    WalkingTutorial::Freeze(false);
    EXPECT_TRUE(mono->Enabled());
}

TEST_F(GuidedWalkTest, NewSkillPresentationReinitialisesThePlayersSkills) {
    auto player = MakePlayer({0.1f, 0, 0});
    auto* host = Engine::SceneObject::Create("host")->AddComponent<Host>();
    Frames(1);
    int done = 0;
    ExpectError("texture not found");  // no icon for the test skill
    // The counter, not a flag, shows that the callback ran once and was not repeated within the
    // nine seconds.
    Animations::AnimLib::ShowGetSkill(host, nullptr, "t_sp", [&](const Core::FuncArgs&) { ++done; }, 0);
    Frames(2);
    auto* mask = Engine::SceneObject::Find("black_mask");
    ASSERT_NE(mask, nullptr);
    const auto at = player->GetGameObject()->transform().Position();
    EXPECT_NEAR(mask->transform().Position().x, at.x, 1e-6f);
    EXPECT_NEAR(mask->transform().Position().z, at.z - 0.001f, 1e-6f);
    RunSeconds(9);
    EXPECT_EQ(done, 1);
}

}  // namespace
