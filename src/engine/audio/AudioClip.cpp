/*
 * Decodes sound bytes held in memory into 16-bit samples and wraps them in immutable, shared
 * clips. Load resolves a path and passes its bytes to Decode, which reads them through the
 * libsndfile callbacks and ends in FromSamples, where the clip is built and numbered.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/content/Resources.h"

namespace Engine {
namespace {

// Atomic, so clips made on different threads still get different ids; counting starts at 1,
// leaving 0 for a clip not yet numbered.
std::atomic<uint64_t> g_nextId{1};

// libsndfile reads from memory through these callbacks.
struct MemoryFile {
    std::string_view bytes;
    sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) { return sf_count_t(static_cast<MemoryFile*>(user)->bytes.size()); }

// Positions from 0 up to and including the size are valid; a refused seek leaves the position
// where it was.
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t size = sf_count_t(f->bytes.size());
    sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? size : 0;
    sf_count_t next = base + offset;
    if (next < 0 || next > size) return -1;
    f->pos = next;
    return f->pos;
}

sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t left = sf_count_t(f->bytes.size()) - f->pos;
    // A read near the end is cut short: with 10 bytes left, a request for 64 copies 10, and the
    // next one returns 0.
    sf_count_t n = std::clamp<sf_count_t>(count, 0, left);
    if (n > 0) std::memcpy(ptr, f->bytes.data() + f->pos, size_t(n));
    f->pos += n;
    return n;
}

// The callback table has a write slot, but the file is opened for reading only.
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int frequency, int channels,
                                                        std::vector<int16_t> samples) {
    if (frequency <= 0 || channels < 1 || channels > 2)
        throw ResourceError("audio clip " + name + ": unsupported format");
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->frequency_ = frequency;
    clip->channels_ = channels;
    clip->samples_ = std::move(samples);
    // Drops an incomplete last frame: 5 stereo samples become 4, so the count stays a multiple of
    // the channels.
    clip->samples_.resize(clip->samples_.size() - clip->samples_.size() % size_t(channels));
    clip->id_ = g_nextId++;
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Decode(std::string name, std::string_view bytes) {
    // Must outlive the decoder, which holds a pointer to it; being declared before the closer, it
    // is destroyed after sf_close has run.
    MemoryFile mem{bytes};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &mem);
    if (!sf) throw ResourceError("cannot decode audio " + name + ": " + sf_strerror(nullptr));
    // Closes the decoder on each way out, including the throws below.
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{sf};
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0)
        throw ResourceError("audio clip " + name + ": unsupported format");
    // Checked before the buffer is sized from the header: the limit is 28,800,000 frames, at most
    // about 115 MB in stereo.
    if (info.frames < 0 || info.frames > MAX_FRAMES) throw ResourceError("audio clip " + name + ": too long");

    std::vector<int16_t> samples(size_t(info.frames) * size_t(info.channels));
    sf_count_t got = samples.empty() ? 0 : sf_readf_short(sf, samples.data(), info.frames);
    if (got < 0) got = 0;
    // The header may promise more frames than the data yields, so the buffer shrinks to those
    // really decoded.
    samples.resize(size_t(got) * size_t(info.channels));
    return FromSamples(std::move(name), info.samplerate, info.channels, std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view path) {
    return Resources::Cached<AudioClip>(path, [&]() -> std::shared_ptr<const AudioClip> {
        auto res = Resources::Resolve(path);
        // Other resource types count as no clip, giving nullptr, not an error.
        if (!res || (res->extension != "wav" && res->extension != "ogg")) return nullptr;
        auto bytes = Resources::LoadBytes(path);
        if (!bytes) return nullptr;
        return Decode(res->logicalPath, *bytes);
    });
}

}  // namespace Engine
