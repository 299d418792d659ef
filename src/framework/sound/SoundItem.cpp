#include "framework/sound/SoundItem.h"

#include "framework/sound/SoundController.h"

#include "engine/core/Time.h"

namespace Sound {

SoundItem::SoundItem(std::string id, AudioSource* source, Types type, std::shared_ptr<VolumeItem> volume)
    : Type(type), ID(std::move(id)), _Source(source), _Volume(std::move(volume))
{
    // Engine sources never start by themselves, so only the loop is set here.
    if (AudioSource* s = Source(); s && Type == Types::BGM)
        s->SetLoop(true);
}

void SoundItem::Play(float delay, float fade_time, int loop_count)
{
    FadeIn(fade_time, delay);
    _IsStoping = false;
    _LoopCount = loop_count;
    if (loop_count < 0)
        if (AudioSource* s = Source())
            s->SetLoop(true);
}

void SoundItem::Stop(float delay, float fade_time)
{
    FadeOut(fade_time, delay);
    _IsStoping = true;
}

void SoundItem::FadeIn(float time, float delay)
{
    _SetVolume(0);
    _Timer = 0;
    _Delay = delay;
    _FadeTime = time;
    _FadeSub = 0;
    _FadeSwitch = -1;
    _IsFadeing = true;
}

void SoundItem::FadeOut(float time, float delay)
{
    _SetVolume(_SharedVolume());
    _Timer = 0;
    _Delay = delay;
    _FadeTime = time;
    _FadeSub = 1;
    _FadeSwitch = 1;
    _IsFadeing = true;
}

void SoundItem::Refresh()
{
    _SetVolume(_SharedVolume());
}

void SoundItem::_SetVolume(float volume)
{
    if (AudioSource* s = Source())
        s->SetVolume(volume);
}

void SoundItem::_Dispose()
{
    IsRemove = true;
    if (AudioSource* s = Source()) {
        s->Stop();
        SoundController::_Recycle(s);
    }
}

void SoundItem::Dispose()
{
    _Source.Reset();
    _Volume.reset();
}

void SoundItem::Update()
{
    if (IsRemove)
        return;
    _Timer += Engine::Time::UnscaledDeltaTime();
    if (!(_Delay < _Timer))
        return;

    AudioSource* source = Source();
    if (!source) { // the sound object went away under us
        _Dispose();
        return;
    }

    if (_IsPlayed && !source->IsPlaying()) {
        // One play of the clip has ended. Compared before counting down, so an
        // extreme loop count from a script cannot overflow.
        if (_LoopCount <= 1) {
            _Dispose();
            return;
        }
        --_LoopCount;
        source->Play();
        return;
    }
    if (!_IsPlayed && !_IsStoping && !source->IsPlaying()) {
        source->Play();
        _IsPlayed = true;
    }

    // The volume is written only while a fade runs (its last frame included), so that
    // Mute holds between fades.
    if (!_IsFadeing)
        return;
    float a = _Timer - _Delay;
    if (a > _FadeTime) {
        _IsFadeing = false;
        if (_IsStoping) {
            _Dispose();
            return;
        }
        a = 1;
    } else {
        a = a / _FadeTime;
    }
    _SetVolume((_FadeSub - a * _FadeSwitch) * _SharedVolume());
}

} // namespace Sound
