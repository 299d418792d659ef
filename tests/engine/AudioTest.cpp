/*
 * Checks audio playback through a source component: clip loading, pitch, gain, looping, stopping
 * and the events these leave behind. The fixture overlays a generated WAV and puts a listener and
 * a source on one object, so a test only has to set a clip, play and step frames. Frames advance
 * by 1/64 s, which lets playback positions and end times be worked out exactly. Most tests compare
 * the recorded event kinds in order; the device test at the end switches audio on at run time and
 * finds no events recorded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// A mono 16-bit PCM WAV file of the given length, written here so no binary is committed.
std::string MakeWav(double seconds, int rate = 8000) {
    int frames = int(seconds * rate);
    std::string out;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff)); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(char((v >> (8 * i)) & 0xff)); };
    // Two bytes per mono sample: 1.0 s at 8000 Hz is 8000 frames and 16000 data bytes. The RIFF
    // size counts what follows its own field, 36 header bytes plus the data, here 16036.
    uint32_t data = uint32_t(frames) * 2;
    out += "RIFF";
    u32(36 + data);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(rate));
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(data);
    for (int i = 0; i < frames; ++i) u16(uint16_t(int16_t(8000 * std::sin(i * 0.3))));
    return out;
}

class AudioTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Resources::SetOverlay("sound/one_second.wav", MakeWav(1.0));
        Resources::SetOverlay("sound/broken.wav", "RIFF\x10\0\0\0WAVEjunkjunk");
        obj = SceneObject::Create("SoundController");
        obj->AddComponent<AudioListener>();
        src = obj->AddComponent<AudioSource>();
    }
    SceneObject* obj = nullptr;
    AudioSource* src = nullptr;

    // Reduces the recorded events to their kinds, so a test can compare the whole sequence at once
    // and an extra event fails it too.
    std::vector<AudioEvent::Kind> Kinds() const {
        std::vector<AudioEvent::Kind> k;
        for (auto& e : Audio::Events()) k.push_back(e.kind);
        return k;
    }
};

using K = AudioEvent::Kind;

TEST_F(AudioTest, ClipsDecodeAndAreSharedByPath) {
    auto clip = AudioClip::Load("sound/one_second");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "sound/one_second");
    EXPECT_EQ(clip->Frequency(), 8000);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_DOUBLE_EQ(clip->Length(), 1.0);
    EXPECT_EQ(AudioClip::Load("sound/one_second"), clip);

    EXPECT_EQ(AudioClip::Load("sound/nothing_here"), nullptr);
    EXPECT_THROW(AudioClip::Load("sound/broken"), ResourceError);

    // A shipped clip decodes too.
    auto shipped = AudioClip::Load("sound/apply");
    ASSERT_TRUE(shipped);
    EXPECT_GT(shipped->Length(), 0.0);
}

TEST_F(AudioTest, NullClockEndsAfterLengthOverPitch) {
    EXPECT_TRUE(Audio::IsNull());
    src->SetClip(AudioClip::Load("sound/one_second"));
    src->SetPitch(2);
    src->SetVolume(0.5f);
    src->Play();
    EXPECT_TRUE(src->IsPlaying());

    Frames(31);  // 31/64 s × 2 < 1 s of clip
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_NEAR(src->Time(), 62.0 / 64.0, 1e-9);
    Frames(1);  // 0.5 s of real time
    EXPECT_FALSE(src->IsPlaying());

    ASSERT_EQ(Kinds(), (std::vector<K>{K::Play, K::End}));
    const auto& play = Audio::Events()[0];
    EXPECT_EQ(play.clip, "sound/one_second");
    EXPECT_FLOAT_EQ(play.pitch, 2);
    EXPECT_FLOAT_EQ(play.gain, 0.5f);
    EXPECT_FALSE(play.loop);
    // At pitch 2 the 1 s clip lasts 0.5 s, which is 32 frames of 1/64 s.
    EXPECT_EQ(Audio::Events()[1].frame, 32);
}

TEST_F(AudioTest, NullClockIgnoresTimeScale) {
    // With scaled time frozen, the clip can reach its end only if playback runs on unscaled time.
    Time::SetTimeScale(0);
    src->SetClip(AudioClip::Load("sound/one_second"));
    src->Play();
    RunSeconds(1.0f);
    EXPECT_FALSE(src->IsPlaying());
}

TEST_F(AudioTest, LoopsCountAndKeepPlayingUntilStopped) {
    src->SetClip(AudioClip::Load("sound/one_second"));
    src->SetLoop(true);
    src->SetPitch(0.5f);
    src->Play();
    RunSeconds(5.0f);  // 2.5 clip lengths
    EXPECT_TRUE(src->IsPlaying());
    // 5 s at pitch 0.5 covers 2.5 s of clip: two wraps, hence two Loop events, and a position 0.5
    // s into the third pass.
    EXPECT_NEAR(src->Time(), 0.5, 1e-6);
    EXPECT_EQ(Kinds(), (std::vector<K>{K::Play, K::Loop, K::Loop}));

    src->Stop();
    EXPECT_FALSE(src->IsPlaying());
    Frames(1);
    EXPECT_EQ(Kinds(), (std::vector<K>{K::Play, K::Loop, K::Loop, K::Stop}));
}

TEST_F(AudioTest, PlayAgainRestartsFromTheBeginning) {
    src->SetClip(AudioClip::Load("sound/one_second"));
    src->Play();
    RunSeconds(0.75f);
    // Without a restart the clip would run out, as 0.75 s plus 0.5 s exceeds its length of 1 s.
    src->Play();
    RunSeconds(0.5f);
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_NEAR(src->Time(), 0.5, 1e-6);
    src->SetClip(nullptr);
    src->Play();  // no clip: nothing happens, the old sound goes on
    EXPECT_TRUE(src->IsPlaying());
}

TEST_F(AudioTest, GainIsClampedAndOnlyPositivePitchIsTaken) {
    struct Case {
        float in, gain;
    } gains[] = {{-1, 0}, {0.25f, 0.25f}, {7, 1}, {NAN, 1}};
    for (auto c : gains) {
        // Each case starts from full volume, so the result does not depend on the row before.
        src->SetVolume(1);
        src->SetVolume(c.in);
        EXPECT_FLOAT_EQ(src->Volume(), c.gain) << c.in;
    }
    src->SetPitch(3.5f);
    // A refused pitch leaves the former 3.5 in place; it is not clamped to some nearest valid
    // value.
    for (float bad : {0.0f, -1.0f, NAN, INFINITY}) src->SetPitch(bad);
    EXPECT_FLOAT_EQ(src->Pitch(), 3.5f);
    src->SetPitch(0.7f);
    EXPECT_FLOAT_EQ(src->Pitch(), 0.7f);

    AudioListener::SetVolume(3);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 1);
}

TEST_F(AudioTest, DestroyingTheObjectStopsItsSound) {
    src->SetClip(AudioClip::Load("sound/one_second"));
    src->Play();
    Frames(2);
    SceneObject::Destroy(obj);
    // Only two frames of the clip have played, so the sound is cut off and the log shows Stop, not
    // End.
    Frames(1);
    EXPECT_EQ(Kinds(), (std::vector<K>{K::Play, K::Stop}));
}

// The OpenAL path on OpenAL Soft's silent output, so it runs without a sound card.
class AudioDeviceTest : public EngineTest {};

TEST_F(AudioDeviceTest, OpenAlPlaysAndStops) {
    // Must be set before Runtime::Init, because OpenAL Soft reads the variable when it starts up.
    setenv("ALSOFT_DRIVERS", "null", 1);
    RuntimeOptions opt = Runtime::Options();
    opt.audio = true;
    Runtime::Init(opt);
    if (Audio::IsNull()) GTEST_SKIP() << "OpenAL has no null output here";
    auto* o = SceneObject::Create("s");
    auto* s = o->AddComponent<AudioSource>();
    // 80000 samples at 8000 Hz are 10 s, or 4 s at pitch 2.5, so the tone is meant to be still
    // running when Stop is called.
    s->SetClip(AudioClip::FromSamples("tone", 8000, 1, std::vector<int16_t>(80000, 1000)));
    s->SetPitch(2.5f);
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    Frames(2);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(Audio::Events().empty());  // only the null back end records
}

}  // namespace
