/*
 * Keeps a source's clip settings and plays them through a voice borrowed from the current back
 * end. The voice is created at the first Play and reused until the source releases it or the back
 * end changes; setters store their value and push it to the voice if there is one.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"

namespace Engine {

AudioSource::~AudioSource() { _Release(); }

void AudioSource::SetPitch(float pitch) {
    // Written as a negation so that NaN is refused too.
    if (!(pitch > 0) || !std::isfinite(pitch)) {
        Log::Warning("AudioSource: pitch " + std::to_string(pitch) + " refused");
        return;
    }
    pitch_ = pitch;
    _Push();
}

void AudioSource::SetVolume(float gain) {
    if (std::isnan(gain)) return;
    gain_ = std::clamp(gain, 0.0f, 1.0f);
    _Push();
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    _Push();
}

// A number from an earlier back end could name some other source's voice in the present one, so
// the generation must match as well.
bool AudioSource::_HasVoice() const { return voice_ >= 0 && generation_ == Audio::_Generation(); }

void AudioSource::_Push() {
    if (_HasVoice()) Audio::_Backend().Update(voice_, {pitch_, gain_, loop_});
}

void AudioSource::Play() {
    if (!clip_) return;
    auto& backend = Audio::_Backend();
    if (!_HasVoice()) {
        voice_ = backend.CreateVoice();
        generation_ = Audio::_Generation();
    }
    backend.Play(voice_, clip_, {pitch_, gain_, loop_});
}

void AudioSource::Stop() {
    if (_HasVoice()) Audio::_Backend().Stop(voice_);
}

bool AudioSource::IsPlaying() const { return _HasVoice() && Audio::_Backend().IsPlaying(voice_); }

double AudioSource::Time() const { return _HasVoice() ? Audio::_Backend().Position(voice_) : 0.0; }

// A voice of a replaced back end is simply forgotten, as it went with its owner.
void AudioSource::_Release() {
    if (_HasVoice()) {
        auto& backend = Audio::_Backend();
        backend.Stop(voice_);
        backend.DestroyVoice(voice_);
    }
    voice_ = -1;
}

}  // namespace Engine
