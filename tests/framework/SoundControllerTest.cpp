/*
 * Plays short silent clips through the sound controller and checks volume, timing and lifetime
 * over simulated frames. A play call returns an item that stays in the controller's list until it
 * ends or is stopped; it then loses its audio source, which a later play can take over. The
 * controller's state is static, so the fixture resets it around each test. How often a clip really
 * started is read from the event log of the audio back end, not from the items.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/content/Resources.h"
#include "engine/core/Time.h"
#include "framework/GameException.h"
#include "framework/sound/SoundController.h"
#include "support/TestFixture.h"

namespace {

using Sound::SoundController;
using Sound::SoundItem;

// A silent 8-bit mono WAV of the given length; 6400 Hz keeps lengths that are whole
// frames of the 1/64 s test step exact.
std::string Wav(float seconds)
{
    // 6400 samples per second at 64 frames per second is 100 samples a frame, so the 0.25 s clip
    // has 1600 samples and lasts exactly 16 frames.
    const std::uint32_t rate = 6400;
    const auto n = static_cast<std::uint32_t>(seconds * rate);
    std::string b;
    // WAV numbers are little-endian; shifting writes the bytes in that order whatever the host
    // uses.
    auto u32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&b](std::uint16_t v) {
        b.push_back(static_cast<char>(v & 0xFF));
        b.push_back(static_cast<char>(v >> 8));
    };
    b += "RIFF";
    // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8
    // for the data header, then the samples.
    u32(36 + n);
    b += "WAVEfmt ";
    u32(16);
    u16(1);    // PCM
    u16(1);    // mono
    u32(rate);
    u32(rate); // byte rate
    // Block align: one channel times one byte per sample.
    u16(1);
    u16(8);
    b += "data";
    u32(n);
    // 8-bit WAV samples are unsigned, so silence is the middle value 128 and not 0.
    b.append(n, static_cast<char>(128));
    return b;
}

class SoundTest : public TessTest {
protected:
    void SetUp() override
    {
        TessTest::SetUp();
        // Clears what an earlier test may have left in the static controller before this test's
        // clips are put in place.
        SoundController::Reset();
        Engine::Resources::SetOverlay("sound/quarter.wav", Wav(0.25f));
        Engine::Resources::SetOverlay("sound/long.wav", Wav(4.0f));
        SoundController::Init();
    }
    void TearDown() override
    {
        SoundController::Reset();
        TessTest::TearDown();
    }

    // An item that has left the list has no source any more, so call this only while it is still
    // listed.
    static float Volume(const std::shared_ptr<SoundItem>& item) { return item->Source()->Volume(); }
    // Plays of a clip the null back end heard.
    static int Plays(const std::string& clip)
    {
        // Counts since the last ClearEvents. The clip name includes the folder but not the
        // extension, as in sound/quarter.
        int n = 0;
        for (const Engine::AudioEvent& e : Engine::Audio::Events())
            if (e.kind == Engine::AudioEvent::Kind::Play && e.clip == clip)
                ++n;
        return n;
    }
    static bool Listed(const std::shared_ptr<SoundItem>& item)
    {
        // Compares the pointers and not the ids, as two items may share an id.
        for (const auto& i : SoundController::Items())
            if (i == item)
                return true;
        return false;
    }
    // 1/64 s frames.
    void FramesOf(float seconds) { Frames(static_cast<int>(seconds * 64 + 0.5f)); }
};

TEST_F(SoundTest, SameIdEffectStopsEarlierCopyWhenNewOneStarts)
{
    // The arguments are id, start delay, fade-in time, loop count and pitch.
    auto first = SoundController::EffPlay("long", 0, 1, 0, 1);
    FramesOf(0.25f);
    EXPECT_NEAR(Volume(first), 0.25f, 0.02f);

    // The new play ends the fade-in of the first copy, which then sounds on at full volume until
    // the delay of the second has passed.
    auto second = SoundController::EffPlay("long", 0.5f, 0, 0, 1);
    EXPECT_FLOAT_EQ(Volume(first), 1.0f); // jumps to full volume at once
    EXPECT_FLOAT_EQ(Volume(second), 0.0f);

    FramesOf(0.5f); // exactly 0.5 s: the delay has not passed yet
    EXPECT_TRUE(Listed(first));
    EXPECT_FLOAT_EQ(Volume(first), 1.0f);
    EXPECT_FALSE(second->Source()->IsPlaying());

    // The first frame beyond the delay makes the change in one go: the old copy leaves the list
    // and the new one starts, with no silent frame between.
    Frames(1);
    EXPECT_FALSE(Listed(first));
    EXPECT_EQ(first->Source(), nullptr);
    ASSERT_TRUE(Listed(second));
    EXPECT_TRUE(second->Source()->IsPlaying());
    EXPECT_FLOAT_EQ(Volume(second), 1.0f); // fade 0: full volume in its first frame
}

TEST_F(SoundTest, LoopCountGivesNumberOfPlays)
{
    struct Case { int loop; int plays; };
    // Loop counts 0 and 1 both mean a single play. Three plays of 16 frames take 48, and one frame
    // per play plus one is allowed on top.
    for (const Case c : {Case{3, 3}, Case{2, 2}, Case{1, 1}, Case{0, 1}}) {
        Engine::Audio::ClearEvents();
        auto item = SoundController::EffPlay("quarter", 0, 0, c.loop, 1);
        int frames = 0;
        // The limit of 320 frames keeps a sound that does not end from hanging the test.
        while (Listed(item) && frames < 64 * 5) {
            Frames(1);
            ++frames;
        }
        EXPECT_FALSE(Listed(item)) << "loop " << c.loop;
        EXPECT_EQ(Plays("sound/quarter"), c.plays) << "loop " << c.loop;
        // n plays of a 0.25 s clip, back to back, plus the frames that notice each end.
        EXPECT_NEAR(frames, c.plays * 16, c.plays + 1) << "loop " << c.loop;
    }
}

TEST_F(SoundTest, NegativeLoopCountLoopsUntilStopped)
{
    auto item = SoundController::EffPlay("quarter", 0, 0, -1, 1);
    // Three seconds are twelve lengths of the clip, so a play that did not loop would be long
    // gone.
    FramesOf(3);
    ASSERT_TRUE(Listed(item));
    EXPECT_TRUE(item->Source()->IsPlaying());
    SoundController::EffStop("quarter", 0, 0);
    Frames(1);
    EXPECT_FALSE(Listed(item));
    EXPECT_FALSE(SoundController::IsPlaying("quarter"));
}

TEST_F(SoundTest, EffStopKeepsVolumeForDelayThenFadesLinearly)
{
    auto item = SoundController::EffPlay("long", 0, 0, 0, 1);
    Frames(2);
    SoundController::EffStop("long", 1, 0.5f);

    struct Point { float at; float volume; };
    float now = 0;
    // The stop waits 1 s and then fades over 0.5 s, so 0.125 s into the fade a quarter is gone and
    // 0.75 is left. At 1.5 s the volume is 0 but the item is still listed; the next frame removes
    // it.
    for (const Point p : {Point{0.5f, 1}, Point{1.0f, 1}, Point{1.125f, 0.75f}, Point{1.25f, 0.5f},
                          Point{1.375f, 0.25f}, Point{1.5f, 0}}) {
        FramesOf(p.at - now);
        now = p.at;
        ASSERT_TRUE(Listed(item)) << "at " << p.at;
        EXPECT_TRUE(SoundController::IsPlaying("long")) << "at " << p.at;
        EXPECT_NEAR(Volume(item), p.volume, 1e-4f) << "at " << p.at;
    }
    Frames(1);
    EXPECT_FALSE(Listed(item));
    EXPECT_FALSE(SoundController::IsPlaying("long"));
}

TEST_F(SoundTest, FinishedEffectsSourceIsReusedFreshByTheNextPlay)
{
    // A looping, pitched play ends by a stop; the next play takes its source back as a new one.
    auto first = SoundController::EffPlay("quarter", 0, 0, -1, 1.5f);
    ASSERT_TRUE(first && first->Source());
    // Keeps hold of the source itself, because the item gives it up when it is removed.
    Engine::Ref<Engine::AudioSource> source = first->Source();
    first->Stop(0, 0);
    first.reset();
    Frames(2);
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->IsPlaying());
    Engine::Audio::ClearEvents();
    auto second = SoundController::EffPlay("quarter", 0, 0, 0, 1);
    EXPECT_EQ(second->Source(), source.Get());
    EXPECT_EQ(second->ID, "quarter");
    EXPECT_FALSE(second->IsRemove);
    // The earlier play left a pitch of 1.5 and an endless loop on this source. Both must be set
    // anew, or the next sound would inherit them.
    EXPECT_EQ(source->Pitch(), 1.0f);
    int frames = 0;
    while (Listed(second) && frames < 64 * 3) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(Plays("sound/quarter"), 1);  // played once: the old loop did not stick
    // A single component on the sound object shows that the source was reused and not added a
    // second time.
    EXPECT_EQ(SoundController::GetSoundObject()->GetComponents<Engine::AudioSource>().size(), 1u);
}

TEST_F(SoundTest, StopDuringStartDelayIsNeverHeard)
{
    auto item = SoundController::EffPlay("quarter", 1, 0, 0, 1);
    // By id, a sound that still waits for its start counts as playing.
    EXPECT_TRUE(SoundController::IsPlaying("quarter"));
    FramesOf(0.5f);
    item->Stop(0, 0.25f);
    // Runs to 1.5 s, past the planned start at 1 s, so a stop that failed to cancel the start
    // would show up as a play event.
    FramesOf(1);
    EXPECT_FALSE(Listed(item));
    EXPECT_EQ(Plays("sound/quarter"), 0);
}

TEST_F(SoundTest, MissingClipRaisesAndCreatesNothing)
{
    for (const std::string id : {"no_such_sound", "../CMakeLists", "SwordClanks missing"}) {
        try {
            SoundController::EffPlay(id, 0, 0, 0, 1);
            ADD_FAILURE() << id << " did not raise";
        } catch (const Core::GameException& e) {
            EXPECT_EQ(std::string(e.what()), "Sound " + id + " not found!");
        }
        EXPECT_THROW(SoundController::BGMPlay(id, 0, 0, 1), Core::GameException);
    }
    EXPECT_TRUE(SoundController::Items().empty());
    // The failed calls must not leave an unused source behind either.
    EXPECT_TRUE(SoundController::GetSoundObject()->GetComponents<Sound::AudioSource>().empty());

    // No id at all is not an error: the call returns null, while an unknown name raises.
    EXPECT_EQ(SoundController::EffPlay(std::nullopt, 0, 0, 0, 1), nullptr);
    EXPECT_TRUE(SoundController::Items().empty());
}

TEST_F(SoundTest, IdsWithSpacesAndShippedClipsLoad)
{
    auto item = SoundController::EffPlay("SwordClanksLightSi FS030905", 0, 0, 0, 1.1f);
    ASSERT_NE(item, nullptr);
    EXPECT_FLOAT_EQ(item->Source()->Pitch(), 1.1f);
    EXPECT_GT(item->Source()->Clip()->Length(), 0.0);
}

TEST_F(SoundTest, MuteHoldsBetweenFadesButNotForLaterSounds)
{
    auto steady = SoundController::EffPlay("long", 0, 0, 0, 1);
    Frames(2);
    SoundController::Mute(true);
    FramesOf(0.5f);
    EXPECT_FLOAT_EQ(Volume(steady), 0.0f);

    auto later = SoundController::EffPlay("quarter", 0, 0, -1, 1);
    Frames(2);
    // Mute acts on the sounds that exist when it is called; one started later keeps its full
    // volume.
    EXPECT_FLOAT_EQ(Volume(later), 1.0f);
    EXPECT_FLOAT_EQ(Volume(steady), 0.0f);

    // A fade that starts after the mute overrides it.
    SoundController::EffStop("long", 0, 1);
    FramesOf(0.5f);
    // The fade works its volume out from full, not from the muted 0, so halfway through it sets
    // 0.5.
    EXPECT_NEAR(Volume(steady), 0.5f, 0.02f);

    SoundController::Mute(false);
    EXPECT_FLOAT_EQ(Volume(later), 1.0f);
}

TEST_F(SoundTest, MusicLoopsAndBGMStopFadesEveryTrack)
{
    Engine::Resources::SetOverlay("sound/track_a.wav", Wav(0.25f));
    Engine::Resources::SetOverlay("sound/track_b.wav", Wav(0.25f));
    auto a = SoundController::BGMPlay("track_a", 0, 0, 1);
    auto b = SoundController::BGMPlay("track_b", 0, 0, 1);
    EXPECT_EQ(SoundController::LastPlayBGM(), "track_b");
    // One second is four lengths of the tracks. BGMPlay takes no loop count; the source itself
    // loops.
    FramesOf(1);
    ASSERT_TRUE(Listed(a));
    ASSERT_TRUE(Listed(b));
    EXPECT_TRUE(a->Source()->Loop());
    EXPECT_TRUE(a->Source()->IsPlaying());

    SoundController::BGMStop(0, 0.5f);
    FramesOf(0.25f);
    EXPECT_NEAR(Volume(a), 0.5f, 0.02f);
    EXPECT_NEAR(Volume(b), 0.5f, 0.02f);
    // The fade ends after 32 frames. 16 and 19 make 35, which leaves room for the frame that
    // removes the items.
    FramesOf(0.3f);
    EXPECT_FALSE(Listed(a));
    EXPECT_FALSE(Listed(b));
    EXPECT_EQ(SoundController::LastPlayBGM(), "track_b");
}

TEST_F(SoundTest, DelaysCountRealTime)
{
    // If the delay followed the time scale, 1 s would last 20 s here, or 1280 frames instead of
    // 64.
    Engine::Time::SetTimeScale(0.05f);
    auto item = SoundController::EffPlay("long", 1, 0, 0, 1);
    FramesOf(1);
    EXPECT_FALSE(item->Source()->IsPlaying());
    Frames(1);
    EXPECT_TRUE(item->Source()->IsPlaying());
}

TEST_F(SoundTest, SceneEndDropsItemsButKeepsCacheAndLastMusic)
{
    auto music = SoundController::BGMPlay("long", 0, 0, 1);
    SoundController::EffPlay("quarter", 0, 0, -1, 1);
    Frames(1);
    // Destroying the sound object stands for the end of a scene. The items go with it, but the
    // name of the last music stays.
    Engine::SceneObject::Destroy(SoundController::GetSoundObject());
    Frames(1);
    EXPECT_TRUE(SoundController::Items().empty());
    EXPECT_EQ(music->Source(), nullptr);
    EXPECT_EQ(SoundController::LastPlayBGM(), "long");

    // The clip stays cached: it plays even after its file is gone.
    Engine::Resources::RemoveOverlay("sound/quarter.wav");
    SoundController::Init();
    ASSERT_NE(SoundController::GetSoundObject(), nullptr);
    auto again = SoundController::EffPlay("quarter", 0, 0, 0, 1);
    ASSERT_NE(again, nullptr);
    Frames(1);
    EXPECT_TRUE(again->Source()->IsPlaying());
}

TEST_F(SoundTest, InitTwiceKeepsOneSoundObject)
{
    Engine::SceneObject* first = SoundController::GetSoundObject();
    SoundController::Init();
    EXPECT_EQ(SoundController::GetSoundObject(), first);
    EXPECT_NE(first->GetComponent<Engine::AudioListener>(), nullptr);
}

} // namespace

namespace {

// The generated clips under content/sound must all decode; ids with spaces included.
TEST_F(TessTest, ShippedSoundClipsDecode)
{
    const std::vector<std::string> clips = Engine::Resources::List("sound");
    // A lower bound, so that an empty listing cannot pass by skipping the loop.
    EXPECT_GE(clips.size(), 30u);
    for (const std::string& path : clips) {
        auto clip = Engine::AudioClip::Load(path);
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_GT(clip->Length(), 0.0) << path;
        EXPECT_LT(clip->Length(), 10.0) << path;
    }
    EXPECT_TRUE(Engine::Resources::Exists("sound/SwordClanksMediumS FS031001"));
}

} // namespace
