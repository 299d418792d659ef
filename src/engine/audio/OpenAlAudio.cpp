/*
 * Plays clips on the default sound device, with one OpenAL source per voice and one buffer per
 * clip. Open makes the context current, and the al calls in the other methods depend on that. Play
 * gets the clip's buffer from _BufferOf, attaches it to the voice's source and starts it, while
 * Update changes the source in place. Voices hold their clips strongly and buffers_ holds them
 * weakly, so Tick can tell which uploads to free.
 */
#include "engine/audio/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/core/Log.h"

namespace Engine {
namespace {
void Apply(ALuint src, const VoiceParams& p) {
    alSourcef(src, AL_PITCH, p.pitch);
    alSourcef(src, AL_GAIN, p.gain);
    alSourcei(src, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
}
}  // namespace

std::unique_ptr<OpenAlAudio> OpenAlAudio::Open(std::string& why) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        why = "no audio device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // A failure here must undo the earlier steps by hand, context before device, because no
    // OpenAlAudio exists yet whose destructor would do it.
    if (!context || !alcMakeContextCurrent(context)) {
        why = "no audio context";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<OpenAlAudio> a(new OpenAlAudio());
    a->device_ = device;
    a->context_ = context;
    // A side view: every sound is heard as is, without distance or direction.
    alDistanceModel(AL_NONE);
    return a;
}

// The order matters: OpenAL refuses to delete a buffer still attached to a source, so sources go
// first. Both need the current context, which is then released and destroyed before its device is
// closed.
OpenAlAudio::~OpenAlAudio() {
    for (auto& [id, v] : voices_)
        if (v.source) {
            alSourceStop(v.source);
            alDeleteSources(1, &v.source);
        }
    voices_.clear();
    for (auto& [id, b] : buffers_) alDeleteBuffers(1, &b.id);
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(static_cast<ALCcontext*>(context_));
    if (device_) alcCloseDevice(static_cast<ALCdevice*>(device_));
}

int OpenAlAudio::CreateVoice() {
    Voice v;
    // Clears any older error, so the check below reports on alGenSources alone.
    alGetError();
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) {
        v.source = 0;
        Log::Warning("Audio: out of sound sources");
    } else {
        // Position zero relative to the listener puts the source at the listener itself, so a mono
        // clip is not panned to a side.
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, 0, 0, 0);
    }
    // Stored even without a source, so the caller still gets a number that the other methods
    // accept and treat as silent.
    voices_[next_] = std::move(v);
    return next_++;
}

void OpenAlAudio::DestroyVoice(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (it->second.source) {
        alSourceStop(it->second.source);
        alSourcei(it->second.source, AL_BUFFER, 0);
        alDeleteSources(1, &it->second.source);
    }
    voices_.erase(it);
}

// Returns the clip's buffer, uploading it on first use, or 0 on failure. Failures are not
// remembered, so the next Play of the clip tries again.
unsigned OpenAlAudio::_BufferOf(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip->Id());
    if (it != buffers_.end()) return it->second.id;
    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    const auto& s = clip->Samples();
    // The size is in bytes: 1000 samples are 2000 bytes. A channel count other than 2 is uploaded
    // as mono.
    alBufferData(id, clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.data(),
                 ALsizei(s.size() * sizeof(int16_t)), clip->Frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        Log::Warning("Audio: cannot upload " + clip->Name());
        return 0;
    }
    buffers_[clip->Id()] = Buffer{clip, id};
    return id;
}

void OpenAlAudio::Play(int voice, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !clip || !it->second.source) return;
    ALuint src = it->second.source;
    ALuint buf = _BufferOf(clip);
    // OpenAL rejects a buffer change on a playing source, so the stop comes first; it also makes a
    // replay of the same clip begin at the start.
    alSourceStop(src);
    alSourcei(src, AL_BUFFER, ALint(buf));
    // Holding the clip keeps Tick from deleting the attached buffer. Stop does not let go of it;
    // the next Play or DestroyVoice does.
    it->second.clip = clip;
    if (!buf) return;
    Apply(src, p);
    alSourcePlay(src);
}

void OpenAlAudio::Stop(int voice) {
    auto it = voices_.find(voice);
    if (it != voices_.end() && it->second.source) alSourceStop(it->second.source);
}

void OpenAlAudio::Update(int voice, const VoiceParams& p) {
    auto it = voices_.find(voice);
    if (it != voices_.end() && it->second.source) Apply(it->second.source, p);
}

bool OpenAlAudio::IsPlaying(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.source) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

double OpenAlAudio::Position(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.source) return 0.0;
    ALfloat sec = 0;
    alGetSourcef(it->second.source, AL_SEC_OFFSET, &sec);
    return sec;
}

void OpenAlAudio::SetListenerGain(float gain) { alListenerf(AL_GAIN, gain); }

void OpenAlAudio::Tick(float) {
    // Drop uploads nobody holds any more (a voice playing a clip holds it).
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        // Expiry means that no voice holds the clip either, so the buffer is not attached to a
        // live voice and can be deleted.
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine
