#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"

namespace Engine {

// What a source asks of the sound device. Voices are numbered by the back end.
struct VoiceParams {
    float pitch = 1;
    float gain = 1;  // the source's own; the listener volume applies on top
    bool loop = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool IsNull() const = 0;
    virtual int CreateVoice() = 0;
    virtual void DestroyVoice(int voice) = 0;
    // Starts the clip from its beginning (restarts it when already playing).
    virtual void Play(int voice, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p) = 0;
    virtual void Stop(int voice) = 0;
    // Pitch, gain and loop while playing.
    virtual void Update(int voice, const VoiceParams& p) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    // Seconds into the clip.
    virtual double Position(int voice) const = 0;
    virtual void SetListenerGain(float gain) = 0;
    // Once a frame, with the frame's real time.
    virtual void Tick(float unscaledDelta) = 0;
};

}  // namespace Engine
