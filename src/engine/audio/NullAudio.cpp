/*
 * Imitates playback with arithmetic: Play sets a voice's position to zero, Tick advances it and
 * wraps or ends it at the clip's length, and IsPlaying and Position read what Tick left. Unknown
 * voice numbers are ignored or read as stopped at 0. Starts, stops, wraps and ends pass through
 * _Record, which appends to events when recording is on.
 */
#include "engine/audio/NullAudio.h"

#include <cmath>

#include "engine/core/Time.h"

namespace Engine {

int NullAudio::CreateVoice() {
    voices_[next_] = Voice{};
    return next_++;
}

void NullAudio::DestroyVoice(int voice) { voices_.erase(voice); }

void NullAudio::Play(int voice, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !clip) return;
    // Replaces the whole voice, so a restart begins at 0 and the sound it cuts off leaves no Stop
    // event.
    it->second = Voice{clip, p, 0.0, true};
    _Record(AudioEvent::Kind::Play, it->second);
}

void NullAudio::Stop(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.playing) return;
    it->second.playing = false;
    _Record(AudioEvent::Kind::Stop, it->second);
}

void NullAudio::Update(int voice, const VoiceParams& p) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.params = p;
}

bool NullAudio::IsPlaying(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.playing;
}

double NullAudio::Position(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0 : it->second.position;
}

void NullAudio::Tick(float unscaledDelta) {
    for (auto& [id, v] : voices_) {
        if (!v.playing) continue;
        double length = v.clip->Length();
        v.position += double(unscaledDelta) * v.params.pitch;
        if (v.position < length) continue;
        if (v.params.loop && length > 0) {
            // A 2 s clip at position 5 gives 2 wraps and goes on from 1, with two Loop events. The
            // length test above keeps this from dividing by zero; an empty looping clip ends
            // instead.
            double wraps = std::floor(v.position / length);
            v.position -= wraps * length;
            // Caps the events of one voice in one tick; the position has already been wrapped in
            // full.
            for (int i = 0; i < int(wraps) && i < 1000; ++i) _Record(AudioEvent::Kind::Loop, v);
        } else {
            v.position = length;
            v.playing = false;
            _Record(AudioEvent::Kind::End, v);
        }
    }
}

void NullAudio::_Record(AudioEvent::Kind kind, const Voice& v) {
    if (!record_) return;
    events.push_back({kind, v.clip->Name(), v.params.pitch, v.params.gain, v.params.loop, Time::FrameCount()});
}

}  // namespace Engine
