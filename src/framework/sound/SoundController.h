#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/sound/SoundItem.h"
#include "framework/sound/VolumeItem.h"

namespace Sound {

// The game's one sound facade: music and effects by id ("sound/" + id). As a
// component on the scene object "SoundController" it drives every playback each frame.
class SoundController : public Engine::Component {
public:
    // Creates this scene's sound object when there is none; every scene start calls it.
    static void Init();

    static std::shared_ptr<SoundItem> EffPlay(const std::optional<std::string>& id, float delay = 0,
                                              float fade_time = 0, int loop_count = 0, float pitch = 1);
    // Running music is not stopped: callers that change tracks call BGMStop first.
    static std::shared_ptr<SoundItem> BGMPlay(const std::optional<std::string>& id, float delay = 0,
                                              float fade_time = 0, float pitch = 1);
    static void BGMStop(float delay, float fade_time);
    static void BGMStop(const std::string& id, float delay, float fade_time);
    static void EffStop(const std::string& id, float delay, float fade_time);
    static void Mute(bool is_mute);
    // From the play call until the item is removed (start delay and fade-out included).
    static bool IsPlaying(const std::string& id);
    static void PreLoad(const std::string& key);
    static Engine::SceneObject* GetSoundObject() { return _SoundObject.Get(); }

    static const std::optional<std::string>& LastPlayBGM() { return _LastPlayBGM; }
    static const std::shared_ptr<VolumeItem>& BGMVolume() { return _BGMVolume; }
    static const std::shared_ptr<VolumeItem>& EffVolume() { return _EffVolume; }
    static const std::vector<std::shared_ptr<SoundItem>>& Items() { return _SoundItemList; }

    // Back to the state before the first Init of the run (test fixtures).
    static void Reset();
    // A finished item's source: kept for reuse or destroyed.
    static void _Recycle(AudioSource* source);

    void Update() override;
    void OnDestroy() override;

private:
    static std::shared_ptr<SoundItem> _Play(const std::optional<std::string>& id, SoundItem::Types type,
                                            float delay, float fade_time,
                                            const std::shared_ptr<VolumeItem>& volume, int loop_count,
                                            float pitch);
    static void _StopAll(SoundItem::Types type, const std::string* id, float delay, float fade_time);

    static bool _Inited;
    static Engine::Ref<Engine::SceneObject> _SoundObject;
    static std::map<std::string, std::shared_ptr<const Engine::AudioClip>> _Clips;
    static std::vector<std::shared_ptr<SoundItem>> _SoundItemList;
    static std::shared_ptr<VolumeItem> _BGMVolume;
    static std::shared_ptr<VolumeItem> _EffVolume;
    static std::optional<std::string> _LastPlayBGM;
    // Finished sources and items, reused by the next play.
    static constexpr size_t POOL_LIMIT = 256;
    static std::vector<Engine::Ref<AudioSource>> _IdleSources;
    static std::vector<std::shared_ptr<SoundItem>> _IdleItems;
};

} // namespace Sound
