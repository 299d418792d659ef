/*
 * Checks how clip XML is turned into an AnimationClip and how a single track is sampled. Parsing
 * is tested by handing text and a file name straight to AnimationClip::Parse, and the error cases
 * expect that name back at the front of the message. Sampling works on tracks built by hand, so a
 * fault in the parser cannot hide one in the sampler. The last test goes through
 * AnimationClip::Load, with Resources::SetOverlay supplying the content under a path.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"
#include "engine/content/Resources.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class AnimClipTest : public EngineTest {};

TEST_F(AnimClipTest, ReadsTracksEventsAndWrap) {
    auto clip = AnimationClip::Parse(R"(<clip length="0.5" wrap="loop">
        <track node="body/arm_r" prop="rot.z"><key t="0" v="0"/><key t="0.25" v="-60"/><key t="0.5" v="0"/></track>
        <track node="body" prop="color.a" interp="step"><key t="0.3" v="0.2"/><key t="0" v="1"/></track>
        <track prop="enabled" interp="linear"><key t=" 0 " v="+1"/></track>
        <event t="0.4" fn="B" str="late"/>
        <event t="0.2" fn="AnimEventFunc" str="atk" int="-3"/>
      </clip>)",
                                     "mot/test/a.clip");
    EXPECT_EQ(clip->length, 0.5f);
    EXPECT_EQ(clip->wrapMode, WrapMode::Loop);
    // ASSERT ends the test on a wrong count, before the indexing below could read past the end of
    // the vector.
    ASSERT_EQ(clip->tracks.size(), 3u);
    EXPECT_EQ(clip->tracks[0].node, "body/arm_r");
    EXPECT_EQ(clip->tracks[0].property, ClipProperty::RotationZ);
    // The first track has no interp attribute, so this checks that linear is the default.
    EXPECT_FALSE(clip->tracks[0].step);
    EXPECT_EQ(clip->tracks[1].property, ClipProperty::ColorA);
    EXPECT_TRUE(clip->tracks[1].step);
    // keys come back in time order whatever the file's order
    EXPECT_EQ(clip->tracks[1].keys[0].time, 0.0f);
    EXPECT_EQ(clip->tracks[1].keys[0].value, 1.0f);
    // A track without a node attribute is accepted with an empty path. Its only key also shows
    // that spaces around a number and a leading plus sign are allowed.
    EXPECT_EQ(clip->tracks[2].node, "");
    EXPECT_EQ(clip->tracks[2].property, ClipProperty::Enabled);
    ASSERT_EQ(clip->events.size(), 2u);
    // Events are sorted by time like keys: the one at 0.2 comes second in the XML but first here.
    EXPECT_EQ(clip->events[0].functionName, "AnimEventFunc");
    EXPECT_EQ(clip->events[0].stringParameter, "atk");
    EXPECT_EQ(clip->events[0].intParameter, -3);
    EXPECT_EQ(clip->events[1].stringParameter, "late");
    EXPECT_EQ(clip->events[1].intParameter, 0);
}

TEST_F(AnimClipTest, DefaultsToOnceAndTheLastKeyOrEventAsLength) {
    auto clip = AnimationClip::Parse(
        R"(<clip><track node="a" prop="pos.x"><key t="0" v="0"/><key t="0.75" v="1"/></track><event t="0.5" fn="f"/></clip>)",
        "x.clip");
    EXPECT_EQ(clip->wrapMode, WrapMode::Once);
    // The length is the latest time of any key or event: the key at 0.75 beats the event at 0.5.
    EXPECT_EQ(clip->length, 0.75f);
}

TEST_F(AnimClipTest, SamplesLinearAndStepKeys) {
    // Two keys share the time 0.3, so the value jumps there. Between 0.1 and 0.3 the line runs
    // from 0 to 10, so 0.2 gives 5; between 0.3 and 0.5 it runs from 20 to 0, so 0.4 gives 10. The
    // step copy holds the last key reached and gives 0 and 20 at those times.
    ClipTrack linear{"", ClipProperty::PositionX, false, {{0.1f, 0}, {0.3f, 10}, {0.3f, 20}, {0.5f, 0}}};
    ClipTrack step = linear;
    step.step = true;
    struct Case {
        float t, linear, step;
    } cases[] = {
        {0, 0, 0},        // before the first key: the first value
        {0.1f, 0, 0},     {0.2f, 5, 0},
        {0.3f, 20, 20},   // two keys at one time: a jump to the later one
        {0.4f, 10, 20},   {0.5f, 0, 0},
        {9, 0, 0},        // after the last key: the last value
    };
    for (auto& c : cases) {
        EXPECT_NEAR(linear.Sample(c.t), c.linear, 1e-5f) << "t=" << c.t;
        EXPECT_NEAR(step.Sample(c.t), c.step, 1e-5f) << "t=" << c.t;
    }
    ClipTrack single{"", ClipProperty::PositionX, false, {{0.2f, 7}}};
    EXPECT_EQ(single.Sample(0), 7);
    EXPECT_EQ(single.Sample(1), 7);
}

TEST_F(AnimClipTest, BadFilesNameTheFileAndThePlace) {
    // A message reads file, place, reason. Tracks, keys and events are counted from 1 within their
    // own kind.
    struct Case {
        const char* xml;
        const char* message;
    } cases[] = {
        {"<model/>", "bad.clip: the root element is not <clip>"},
        {R"(<clip wrap="pingpong"/>)", "bad.clip: <clip>: unknown wrap mode \"pingpong\""},
        {R"(<clip length="-1"/>)", "bad.clip: <clip>: negative length"},
        {R"(<clip length="1x"/>)", "bad.clip: <clip>: attribute 'length' is not a number: \"1x\""},
        {R"(<clip length="nan"/>)", "bad.clip: <clip>: attribute 'length' is not a number: \"nan\""},
        {R"(<clip><track node="a" prop="pos.x"/><track node="a" prop="pos.w"/></clip>)",
         "bad.clip: track 2: unknown prop \"pos.w\""},
        {R"(<clip><track node="a"/></clip>)", "bad.clip: track 1: missing attribute 'prop'"},
        {R"(<clip><track prop="pos.x" interp="cubic"/></clip>)", "bad.clip: track 1: unknown interp \"cubic\""},
        {R"(<clip><track prop="pos.x"><key t="0" v="1"/><key t="0.1"/></track></clip>)",
         "bad.clip: track 1: key 2: missing attribute 'v'"},
        {R"(<clip><track prop="pos.x"><key t="--1" v="1"/></track></clip>)",
         "bad.clip: track 1: key 1: attribute 't' is not a number: \"--1\""},
        {R"(<clip length="0.5"><event t="0.6" fn="f"/></clip>)", "bad.clip: event 1: time past the clip's length"},
        // without a length the clip ends at its last event, but never past the longest clip
        {R"(<clip><event t="29999999999" fn="g"/></clip>)",
         "bad.clip: event 1: time past the longest clip there can be"},
        {R"(<clip><event t="0.1"/></clip>)", "bad.clip: event 1: missing attribute 'fn'"},
        {R"(<clip><event t="0.1" fn="f" int="1.5"/></clip>)",
         "bad.clip: event 1: attribute 'int' is not an integer: \"1.5\""},
        {R"(<clip><event t="0.1" fn="f" int="99999999999"/></clip>)",
         "bad.clip: event 1: attribute 'int' is not an integer: \"99999999999\""},
        {R"(<clip><frame/></clip>)", "bad.clip: unexpected <frame>"},
    };
    for (auto& c : cases) {
        try {
            AnimationClip::Parse(c.xml, "bad.clip");
            // Reached only when Parse accepts the text. An exception of another type passes the
            // catch below and fails the test too.
            ADD_FAILURE() << "accepted: " << c.xml;
        } catch (const ResourceError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.xml;
        }
    }
    // For text that is not well-formed XML only the exception type is checked, not the wording.
    EXPECT_THROW(AnimationClip::Parse("<clip", "bad.clip"), ResourceError);
}

TEST_F(AnimClipTest, LoadsThroughTheSharedCache) {
    Resources::SetOverlay("mot/test/one.clip", R"(<clip length="1"/>)");
    auto a = AnimationClip::Load("mot/test/one");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->length, 1.0f);
    // The first pointer is still held here, so equal addresses mean one shared clip and not a
    // second one that reused freed memory.
    EXPECT_EQ(AnimationClip::Load("mot/test/one").get(), a.get());
    // A missing clip gives null while a broken one throws, so a caller can tell the two apart.
    EXPECT_EQ(AnimationClip::Load("mot/test/none"), nullptr);
    Resources::SetOverlay("mot/test/broken.clip", R"(<clip length="x"/>)");
    EXPECT_THROW(AnimationClip::Load("mot/test/broken"), ResourceError);
}

}  // namespace
