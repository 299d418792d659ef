#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Decoded sound: 16-bit PCM, interleaved, mono or stereo.
class AudioClip {
public:
    // Longest clip accepted (decoded frames), so a hostile header cannot ask for gigabytes.
    static constexpr int64_t MAX_FRAMES = int64_t(48000) * 60 * 10;

    // The clip of a logical path ("sound/coin02"), shared through the resource cache.
    // nullptr when there is no such resource; throws ResourceError when it cannot be decoded.
    static std::shared_ptr<const AudioClip> Load(std::string_view path);
    // Decodes WAV or OGG bytes; throws ResourceError on bad data.
    static std::shared_ptr<const AudioClip> Decode(std::string name, std::string_view bytes);
    // A clip from samples (tests and generated sounds).
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int frequency, int channels,
                                                        std::vector<int16_t> samples);

    const std::string& Name() const { return name_; }
    int Frequency() const { return frequency_; }
    int Channels() const { return channels_; }
    int64_t Frames() const { return channels_ ? int64_t(samples_.size()) / channels_ : 0; }
    // Seconds at pitch 1.
    double Length() const { return frequency_ ? double(Frames()) / frequency_ : 0.0; }
    const std::vector<int16_t>& Samples() const { return samples_; }
    // Unique for the run: back ends key their uploaded copies by it.
    uint64_t Id() const { return id_; }

private:
    AudioClip() = default;
    std::string name_;
    int frequency_ = 0;
    int channels_ = 0;
    std::vector<int16_t> samples_;
    uint64_t id_ = 0;
};

}  // namespace Engine
