#pragma once
#include <map>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"

namespace Engine {

// No device: a logical clock per voice (position += real frame time × pitch) and, when asked
// for, a record of what played (it grows with every sound, so a long run keeps none).
class NullAudio : public AudioBackend {
public:
    explicit NullAudio(bool record = false) : record_(record) {}
    bool IsNull() const override { return true; }
    int CreateVoice() override;
    void DestroyVoice(int voice) override;
    void Play(int voice, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p) override;
    void Stop(int voice) override;
    void Update(int voice, const VoiceParams& p) override;
    bool IsPlaying(int voice) const override;
    double Position(int voice) const override;
    void SetListenerGain(float) override {}
    void Tick(float unscaledDelta) override;

    std::vector<AudioEvent> events;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        double position = 0;
        bool playing = false;
    };
    void _Record(AudioEvent::Kind kind, const Voice& v);
    bool record_;
    std::map<int, Voice> voices_;
    int next_ = 0;
};

}  // namespace Engine
