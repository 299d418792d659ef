#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/audio/AudioSource.h"
#include "framework/sound/VolumeItem.h"

namespace Sound {

using Engine::AudioSource;

// One playback: its own source on the sound object, start delay, fade, loop count.
class SoundItem {
public:
    enum class Types { BGM = 1, Eff = 2 };

    SoundItem(std::string id, AudioSource* source, Types type, std::shared_ptr<VolumeItem> volume);

    // nullptr once the playback has ended or its object is gone.
    AudioSource* Source() const { return _Source.Get(); }

    bool IsRemove = false;
    Types Type;
    std::string ID;

    void Play(float delay, float fade_time, int loop_count);
    void Stop(float delay, float fade_time);
    void FadeIn(float time, float delay);
    void FadeOut(float time, float delay);
    void Refresh();
    void Dispose();
    void Update();

private:
    void _Dispose();
    float _SharedVolume() const { return _Volume ? _Volume->Value : 0.0f; }
    void _SetVolume(float volume);

    Engine::Ref<AudioSource> _Source;
    float _Timer = 0;
    float _FadeTime = 0;
    float _FadeSub = 0;
    float _FadeSwitch = 0;
    bool _IsFadeing = false;
    bool _IsStoping = false;
    float _Delay = 0;
    bool _IsPlayed = false;
    std::shared_ptr<VolumeItem> _Volume;
    int _LoopCount = 0;
};

} // namespace Sound
