/*
 * Checks clip playback on a small tree: time, wrap modes, events, fading, queueing and changes to
 * the clip list. Clips are parsed from text and added by name, then Play, CrossFade or PlayQueued
 * starts them and Frames moves time on. A frame lasts 1/64 s, which binary floats hold exactly, so
 * many times can be compared with plain equality. The fixture's handler on the root's event relay
 * logs each event with its frame number, which makes both order and timing visible.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/core/SceneObject.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// root "m" > "body" > "arm"; every event received is logged with the frame it arrived in.
class AnimationTest : public EngineTest {
protected:
    SceneObject* root = nullptr;
    Transform* body = nullptr;
    Transform* arm = nullptr;
    Animation* anim = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
        EngineTest::SetUp();
        root = SceneObject::Create("m");
        body = &SceneObject::Create("body", &root->transform())->transform();
        arm = &SceneObject::Create("arm", body)->transform();
        anim = root->AddComponent<Animation>();
        // Added in SetUp and so ahead of the handlers that tests add to the same relay. An event
        // is therefore logged even when a later handler throws.
        AnimationEvents::Of(*root).OnEvent += [this](const std::string& fn, const std::string& str, int i) {
            log.push_back(std::to_string(Time::FrameCount()) + ":" + fn + ":" + str + ":" + std::to_string(i));
        };
    }
    void Add(const std::string& name, const std::string& xml) {
        // The file name given to Parse only has to make errors readable; the clip is found by the
        // name passed to AddClip.
        anim->AddClip(AnimationClip::Parse(xml, name + ".clip"), name);
    }
    // The state is dereferenced without a check, so the clip must have been added under this name
    // first.
    AnimationState& S(const std::string& name) { return *anim->GetState(name); }
};

// 0.5 s; events at the start, exactly on a frame, and exactly at the end
const char* SWING = R"(<clip length="0.5" wrap="once">
    <track node="body/arm" prop="rot.z"><key t="0" v="0"/><key t="0.25" v="-60"/><key t="0.5" v="0"/></track>
    <track node="body" prop="pos.y" interp="step"><key t="0" v="1"/><key t="0.3" v="2"/></track>
    <event t="0" fn="f" str="start"/>
    <event t="0.25" fn="f" str="mid" int="1"/>
    <event t="0.5" fn="f" str="end" int="2"/>
  </clip>)";

TEST_F(AnimationTest, OnceClipFiresEachEventAtItsTimeAndEndsAtItsLength) {
    Add("swing", SWING);
    ASSERT_TRUE(anim->Play("swing"));
    Frames(8);  // t = 0.125
    // An eighth of a second is half-way to the key at 0.25, so the arm has turned half of -60
    // degrees.
    EXPECT_NEAR(arm->LocalEulerAngles().z, -30, 1e-3f);
    EXPECT_EQ(body->LocalPosition().y, 1);
    Frames(12);  // t = 0.3125
    EXPECT_EQ(body->LocalPosition().y, 2);
    Frames(12);  // t = 0.5: the end, exactly on a frame
    // The start event at time 0 fires in the first frame, although time has already moved to 1/64
    // by the end of it. The others fall exactly on frames: 0.25 x 64 = 16 and 0.5 x 64 = 32.
    EXPECT_EQ(log, (std::vector<std::string>{"1:f:start:0", "16:f:mid:1", "32:f:end:2"}));
    EXPECT_FALSE(anim->IsPlaying("swing"));
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(S("swing").Time(), 0.5f);
    EXPECT_NEAR(arm->LocalEulerAngles().z, 0, 1e-3f);
    Frames(40);
    EXPECT_EQ(log.size(), 3u) << "an ended clip fires nothing more";
    EXPECT_EQ(S("swing").Time(), 0.5f);

    // playing an ended clip again starts it over
    log.clear();
    anim->Play("swing");
    Frames(1);
    // 32 frames of play and 40 idle ones have passed, so the restart is logged in frame 73.
    EXPECT_EQ(log, (std::vector<std::string>{"73:f:start:0"}));
}

TEST_F(AnimationTest, EndEventFiresWhenTheLastFrameOvershoots) {
    Add("swing", SWING);
    // A frame now moves the clip by 0.3/64 s, so 0.5 s takes about 106.7 frames and the 107th
    // steps past the end. The time has to be cut back to the length without losing the end event.
    S("swing").SetSpeed(0.3f);  // 0.5 s never lands on a frame
    anim->Play("swing");
    RunSeconds(2);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log.back().substr(log.back().find(':')), ":f:end:2");
    EXPECT_EQ(S("swing").Time(), 0.5f);
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(AnimationTest, LoopFiresOncePerPassEvenInOneLongStep) {
    Add("loop", R"(<clip length="0.5" wrap="loop"><event t="0.25" fn="f" str="q"/><event t="0.5" fn="f" str="e"/></clip>)");
    anim->Play("loop");
    Frames(64);  // two passes
    // An event at the very end fires once per pass, in the frame that completes it, and does not
    // fire again as the start of the next pass.
    EXPECT_EQ(log, (std::vector<std::string>{"16:f:q:0", "32:f:e:0", "48:f:q:0", "64:f:e:0"}));
    EXPECT_TRUE(anim->IsPlaying());
    // At the end of a pass the time wraps to 0, so a loop does not report its full length here.
    EXPECT_EQ(S("loop").Time(), 0.0f);

    log.clear();
    // One step may cover several passes. The five events come from walking through all of them,
    // and the time left is 1.3 - 2 x 0.5 = 0.3.
    anim->Advance(1.3f);  // 0 -> 1.3: 0.25, 0.5, 0.75, 1.0, 1.25
    ASSERT_EQ(log.size(), 5u);
    EXPECT_NEAR(S("loop").Time(), 0.3f, 1e-5f);
}

TEST_F(AnimationTest, ClampHoldsTheLastPoseAndKeepsPlaying) {
    Add("c", R"(<clip length="0.25" wrap="clamp"><track node="body" prop="scale.x"><key t="0" v="1"/><key t="0.25" v="3"/></track>
                <event t="0.25" fn="f"/></clip>)");
    anim->Play("c");
    Frames(40);
    EXPECT_TRUE(anim->IsPlaying("c"));
    EXPECT_EQ(S("c").Time(), 0.25f);
    EXPECT_EQ(body->LocalScale().x, 3);
    // The clip stays at its end for 24 more frames, yet the event there fires only once.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(AnimationTest, SpeedPauseAndTimeScale) {
    Add("swing", SWING);
    auto& s = S("swing");
    s.SetSpeed(2);
    anim->Play("swing");
    Frames(8);
    // At speed 2, 8 frames cover 16/64 = 0.25 s of the clip.
    EXPECT_EQ(s.Time(), 0.25f);

    s.SetEnabled(false);  // paused: time and pose stay, still playing
    Frames(10);
    EXPECT_EQ(s.Time(), 0.25f);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(arm->LocalEulerAngles().z, -60, 1e-3f);
    s.SetEnabled(true);

    Time::SetTimeScale(0);
    Frames(10);
    EXPECT_EQ(s.Time(), 0.25f);
    Time::SetTimeScale(1);

    // Turning off the component and then its object must also hold the clip still. Each is
    // switched back on before the next step, so every pause is tested alone.
    anim->SetEnabled(false);
    Frames(10);
    EXPECT_EQ(s.Time(), 0.25f);
    anim->SetEnabled(true);
    root->SetActive(false);
    Frames(10);
    EXPECT_EQ(s.Time(), 0.25f);
    root->SetActive(true);

    Frames(8);
    EXPECT_FALSE(s.IsPlaying());
    // The pauses neither lost nor repeated an event: start, mid and end each came once.
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(AnimationTest, SettingTheTimeSkipsEventsButFiresOneAtTheNewTime) {
    Add("swing", SWING);
    anim->Play("swing");
    S("swing").SetTime(0.25f);
    Frames(1);
    // The start event was jumped over and is not made up for. The new position itself counts as
    // not yet played, so the event exactly there still fires.
    EXPECT_EQ(log, (std::vector<std::string>{"1:f:mid:1"}));
    S("swing").SetTime(0.3f);
    Frames(1);
    // The frame covers only 0.3 to about 0.316, where the clip has no event, and the one at 0.25
    // lies behind the new time.
    EXPECT_EQ(log.size(), 1u);
    S("swing").SetTime(7);  // a once clip: clamped to its length
    EXPECT_EQ(S("swing").Time(), 0.5f);
    // NaN has no place within the clip, so it is replaced by 0 and does not spread into the
    // sampled pose.
    S("swing").SetTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(S("swing").Time(), 0.0f);
}

TEST_F(AnimationTest, BackwardsPlayFiresEventsInReverseAndEndsAtZero) {
    Add("swing", SWING);
    auto& s = S("swing");
    s.SetSpeed(-1);
    anim->Play("swing");  // a reversed clip starts from its end
    EXPECT_EQ(s.Time(), 0.5f);
    RunSeconds(1);
    // The frame numbers mirror forward play: the end event is at the starting position and fires
    // in the first frame, and the one at time 0 fires in the frame that reaches it.
    EXPECT_EQ(log, (std::vector<std::string>{"1:f:end:2", "16:f:mid:1", "32:f:start:0"}));
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(s.Time(), 0.0f);
}

// The x position equals the clip's time, so the pose shows directly where the clip stands.
const char* POS_A = R"(<clip length="1" wrap="loop"><track node="body" prop="pos.x"><key t="0" v="0"/><key t="1" v="1"/></track></clip>)";
// A constant 10, so x is exactly 10 only when this clip alone shapes the pose.
const char* POS_B = R"(<clip length="1" wrap="loop"><track node="body" prop="pos.x"><key t="0" v="10"/><key t="1" v="10"/></track></clip>)";

TEST_F(AnimationTest, PlayStopsTheOthers) {
    Add("a", POS_A);
    Add("b", POS_B);
    anim->Play("a");
    Frames(16);
    anim->Play("b");
    EXPECT_FALSE(anim->IsPlaying("a"));
    EXPECT_EQ(S("a").Time(), 0.0f) << "stopped clips rewind";
    Frames(16);
    EXPECT_EQ(S("b").Time(), 0.25f);
    anim->Play("b");  // already playing: keeps its time
    Frames(1);
    EXPECT_EQ(S("b").Time(), 0.25f + STEP);
    EXPECT_EQ(body->LocalPosition().x, 10);
    EXPECT_FALSE(anim->Play("missing"));
    // A failed Play changes nothing: the clip that was running goes on.
    EXPECT_TRUE(anim->IsPlaying("b"));
    anim->Stop();
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(S("b").Time(), 0.0f);
}

TEST_F(AnimationTest, CrossFadeBlendsAndDoesNotRestartAPlayingClip) {
    Add("a", POS_A);
    Add("b", POS_B);
    anim->Play("a");
    Frames(32);  // a at 0.5
    ASSERT_TRUE(anim->CrossFade("a", 0.25f));
    Frames(1);
    EXPECT_EQ(S("a").Time(), 0.5f + STEP) << "cross-fading to the clip that plays does not restart it";
    EXPECT_EQ(S("a").Weight(), 1.0f);

    ASSERT_TRUE(anim->CrossFade("b", 0.25f));
    EXPECT_TRUE(anim->IsPlaying("a"));
    EXPECT_EQ(S("b").Time(), 0.0f);
    Frames(8);  // half-way
    // The fade takes 0.25 s, which is 16 frames, so after 8 both weights are at one half.
    EXPECT_NEAR(S("a").Weight(), 0.5f, 1e-4f);
    EXPECT_NEAR(S("b").Weight(), 0.5f, 1e-4f);
    float ax = S("a").Time();  // a's track is pos.x = time
    // With a at about 0.64, x comes to 0.5 x 0.64 + 0.5 x 10 = 5.32: the weighted sum of both
    // tracks.
    EXPECT_NEAR(body->LocalPosition().x, 0.5f * ax + 0.5f * 10, 1e-3f);

    ASSERT_TRUE(anim->CrossFade("b", 0.25f));  // again while fading: no restart
    EXPECT_EQ(S("b").Time(), 8 * STEP);
    Frames(8);
    // The faded-out clip stops by itself once the fade is over, and a repeated CrossFade neither
    // restarts b nor lengthens the fade.
    EXPECT_FALSE(anim->IsPlaying("a"));
    EXPECT_TRUE(anim->IsPlaying("b"));
    EXPECT_EQ(S("b").Weight(), 1.0f);
    EXPECT_EQ(S("b").Time(), 16 * STEP);
    EXPECT_EQ(body->LocalPosition().x, 10);
}

TEST_F(AnimationTest, CrossFadeFromNothingShowsAtOnce) {
    Add("b", POS_B);
    anim->CrossFade("b", 0.5f);
    Frames(1);
    // There is nothing to fade from, so the 0.5 s fade is skipped; otherwise b would have only a
    // small weight after one frame.
    EXPECT_EQ(S("b").Weight(), 1.0f);
    EXPECT_EQ(body->LocalPosition().x, 10);
}

TEST_F(AnimationTest, QueuedClipStartsWhenThePlayingOnesEnd) {
    Add("swing", SWING);
    Add("b", POS_B);
    Add("a", POS_A);
    anim->Play("swing");
    ASSERT_TRUE(anim->PlayQueued("b"));
    EXPECT_FALSE(anim->PlayQueued("missing"));
    Frames(31);
    EXPECT_FALSE(anim->IsPlaying("b"));
    Frames(1);  // swing ends at 0.5 and b takes over in the same frame
    EXPECT_FALSE(anim->IsPlaying("swing"));
    EXPECT_TRUE(anim->IsPlaying("b"));
    EXPECT_EQ(log.back(), "32:f:end:2");

    // a loop ends at the end of its current pass when something waits
    anim->Play("a");
    Frames(16);
    anim->PlayQueued("swing");
    // With 16 frames already played this makes 63 of the 64 in a pass, so the loop must still be
    // running. The next frame completes the pass and hands over to the queued clip.
    Frames(47);
    EXPECT_TRUE(anim->IsPlaying("a"));
    Frames(1);
    EXPECT_FALSE(anim->IsPlaying("a"));
    EXPECT_TRUE(anim->IsPlaying("swing"));
    EXPECT_EQ(anim->QueuedCount(), 0);

    // nothing playing: at once
    anim->Stop();
    anim->PlayQueued("b");
    EXPECT_TRUE(anim->IsPlaying("b"));
}

TEST_F(AnimationTest, EventsGoToRelaysOfTheAnimatedObjectOnly) {
    Add("swing", SWING);
    int childEvents = 0;
    // The child gets a relay of its own although the clip moves its nodes; events are not sent
    // down the tree.
    AnimationEvents::Of(body->Object()).OnEvent += [&](const std::string&, const std::string&, int) { ++childEvents; };
    auto& second = *root->AddComponent<AnimationEvents>();
    int secondEvents = 0;
    second.OnEvent += [&](const std::string&, const std::string&, int) { ++secondEvents; };
    anim->Play("swing");
    Frames(16);
    // The start and mid events reach both relays on the root. The end event comes after the second
    // is turned off, so only the first one logs it.
    EXPECT_EQ(secondEvents, 2);
    second.SetEnabled(false);
    Frames(16);
    EXPECT_EQ(secondEvents, 2);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(childEvents, 0);
}

TEST_F(AnimationTest, AHandlerMayPlayAnotherClipOrFail) {
    Add("swing", SWING);
    Add("b", POS_B);
    AnimationEvents::Of(*root).OnEvent += [this](const std::string&, const std::string& str, int) {
        if (str == "mid") anim->Play("b");
        // An exception in a handler is reported as an error, which ExpectError announces
        // beforehand, and playback goes on: the mid event still arrives 15 frames later.
        if (str == "start") throw std::runtime_error("handler broke");
    };
    ExpectError("handler broke");
    anim->Play("swing");
    Frames(20);
    EXPECT_TRUE(anim->IsPlaying("b"));
    EXPECT_FALSE(anim->IsPlaying("swing"));
    EXPECT_EQ(log, (std::vector<std::string>{"1:f:start:0", "16:f:mid:1"}));
}

TEST_F(AnimationTest, ReplacingAClipKeepsThePositionAndRemovingForgetsIt) {
    Add("a", POS_A);
    anim->Play("a");
    Frames(16);
    auto* state = anim->GetState("a");
    Add("a", POS_B);
    // The state object survives the replacement, so pointers to it stay valid, and b's constant
    // track shows on the next frame from the same position.
    EXPECT_EQ(anim->GetState("a"), state);
    EXPECT_EQ(state->Time(), 0.25f);
    Frames(1);
    EXPECT_EQ(body->LocalPosition().x, 10);
    anim->RemoveClip("a");
    EXPECT_FALSE(anim->HasClip("a"));
    EXPECT_EQ(anim->ClipCount(), 0);
    // The clip was playing when it was removed; this frame shows that the update copes with an
    // empty list.
    Frames(1);
}

TEST_F(AnimationTest, DestroyedAnimationsLeaveTheFrame) {
    Add("swing", SWING);
    anim->Play("swing");
    EXPECT_EQ(Animation::LiveCount(), 1);
    SceneObject::Destroy(root);
    Frames(2);
    EXPECT_EQ(Animation::LiveCount(), 0);
    // The object was destroyed before any frame ran, so not even the start event at time 0 may
    // fire.
    EXPECT_TRUE(log.empty());
}

}  // namespace
