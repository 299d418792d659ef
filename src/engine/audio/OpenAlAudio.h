#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace Engine {

// The sound device through OpenAL Soft. Clips are uploaded once and kept while anyone holds them.
class OpenAlAudio : public AudioBackend {
public:
    // nullptr (and the reason in `why`) when no device opens.
    static std::unique_ptr<OpenAlAudio> Open(std::string& why);
    ~OpenAlAudio() override;

    bool IsNull() const override { return false; }
    int CreateVoice() override;
    void DestroyVoice(int voice) override;
    void Play(int voice, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p) override;
    void Stop(int voice) override;
    void Update(int voice, const VoiceParams& p) override;
    bool IsPlaying(int voice) const override;
    double Position(int voice) const override;
    void SetListenerGain(float gain) override;
    void Tick(float unscaledDelta) override;

private:
    OpenAlAudio() = default;
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned id = 0;
    };
    struct Voice {
        unsigned source = 0;  // 0: the device had no source left; the voice stays silent
        std::shared_ptr<const AudioClip> clip;  // keeps its buffer alive while attached
    };
    unsigned _BufferOf(const std::shared_ptr<const AudioClip>& clip);
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::map<uint64_t, Buffer> buffers_;
    std::map<int, Voice> voices_;
    int next_ = 0;
};

}  // namespace Engine
