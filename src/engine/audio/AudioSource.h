#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace Engine {

// One playing sound on a scene object. Stops when the component or its object goes.
class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
    // Takes effect at the next Play.
    void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }

    float Pitch() const { return pitch_; }
    // Any positive value; zero, negative and non-finite values are refused with a log line.
    void SetPitch(float pitch);
    float Volume() const { return gain_; }
    // Clamped to [0, 1]; NaN is ignored.
    void SetVolume(float gain);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);

    // From the start of the clip; restarts a sound already playing. Without a clip: nothing.
    void Play();
    void Stop();
    // False once the clip has ended (and after Stop).
    bool IsPlaying() const;
    // Seconds into the clip.
    double Time() const;

    void OnDestroy() override { _Release(); }

private:
    bool _HasVoice() const;
    void _Push();
    void _Release();

    std::shared_ptr<const AudioClip> clip_;
    float pitch_ = 1;
    float gain_ = 1;
    bool loop_ = false;
    int voice_ = -1;
    int generation_ = -1;
};

}  // namespace Engine
