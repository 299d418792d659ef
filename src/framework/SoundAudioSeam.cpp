/*
 * Loads clips by reading only their playing time from the WAV header, and lets sources keep a
 * clock against that time. Play starts the clock, Update advances it and either wraps it or ends
 * playback.
 */
#include "framework/SoundAudioSeam.h"

#include <cstdint>

#include "engine/content/Resources.h"
#include "engine/core/Time.h"

namespace Sound::Seam {

namespace {
// Little-endian; the caller ensures that four bytes exist at this position.
std::uint32_t U32(const std::string& b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

float WavLength(const std::string& b)
{
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return 0;
    std::uint32_t byteRate = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = U32(b, at + 4);
        if (b.compare(at, 4, "fmt ") == 0 && at + 20 <= b.size())
            byteRate = U32(b, at + 16);
        // Needs the format chunk first: 176400 bytes at 88200 per second give 2 seconds.
        if (b.compare(at, 4, "data") == 0 && byteRate > 0)
            return static_cast<float>(size) / static_cast<float>(byteRate);
        // Chunks are padded to even length: size 5 advances by 14.
        at += 8 + size + (size & 1);
    }
    return 0;
}
} // namespace

std::shared_ptr<const AudioClip> LoadClip(const std::string& path)
{
    if (!Engine::Resources::IsValidPath(path))
        return nullptr;
    auto bytes = Engine::Resources::LoadBytes(path);
    if (!bytes)
        return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->Path = path;
    clip->Length = WavLength(*bytes);
    return clip;
}

void AudioSource::Play()
{
    _Playing = Clip != nullptr;
    _Position = 0;
    if (_Playing)
        ++_PlayCount;
}

void AudioSource::Stop()
{
    _Playing = false;
    _Position = 0;
}

void AudioSource::Update()
{
    if (!_Playing || !Clip)
        return;
    // Unscaled time keeps sound running when game time is slowed.
    _Position += Engine::Time::UnscaledDeltaTime() * Pitch;
    if (_Position < Clip->Length)
        return;
    // A zero length would never leave the loop below, so such a clip simply ends.
    if (Loop && Clip->Length > 0) {
        while (_Position >= Clip->Length)
            _Position -= Clip->Length;
    } else {
        _Playing = false;
    }
}

} // namespace Sound::Seam
