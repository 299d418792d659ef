/*
 * Plays music and effects through one static list of items, which the component on the sound
 * object updates every frame. Init has to come first, since it makes that object and the two
 * volumes. A play loads its clip if needed, pairs a pooled or new source with an item and lists
 * it; Update later takes finished items out and may pool them. Lists and clips are static and can
 * outlast a scene, while sources belong to one scene's object, hence the owner checks.
 */
#include "framework/sound/SoundController.h"

#include "engine/audio/AudioListener.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "framework/GameException.h"

namespace Sound {

bool SoundController::_Inited = false;
Engine::Ref<Engine::SceneObject> SoundController::_SoundObject;
std::map<std::string, std::shared_ptr<const Engine::AudioClip>> SoundController::_Clips;
std::vector<std::shared_ptr<SoundItem>> SoundController::_SoundItemList;
std::shared_ptr<VolumeItem> SoundController::_BGMVolume;
std::shared_ptr<VolumeItem> SoundController::_EffVolume;
std::optional<std::string> SoundController::_LastPlayBGM;
std::vector<Engine::Ref<AudioSource>> SoundController::_IdleSources;
std::vector<std::shared_ptr<SoundItem>> SoundController::_IdleItems;

namespace {
const char* const OBJECT_NAME = "SoundController";
}

void SoundController::Init()
{
    // An object found by name is adopted only when none is held and it carries this component, so
    // repeated calls in one scene add nothing.
    if (Engine::SceneObject* found = Engine::SceneObject::Find(OBJECT_NAME)) {
        if (!_SoundObject && found->GetComponent<SoundController>())
            _SoundObject = found;
    } else {
        Engine::SceneObject* obj = Engine::SceneObject::Create(OBJECT_NAME);
        obj->AddComponent<SoundController>();
        obj->AddComponent<Engine::AudioListener>();
        _SoundObject = obj;
    }
    // Done once until Reset: a later scene's Init keeps the loaded clips and both volume objects.
    if (!_Inited) {
        _Inited = true;
        _Clips.clear();
        _BGMVolume = std::make_shared<VolumeItem>(1.0f);
        _EffVolume = std::make_shared<VolumeItem>(1.0f);
    }
}

std::shared_ptr<SoundItem> SoundController::EffPlay(const std::optional<std::string>& id, float delay,
                                                    float fade_time, int loop_count, float pitch)
{
    // Running effects with the same id get the new sound's delay as their stop delay, without a
    // fade. The type test spares music that has the same id.
    if (id)
        for (const auto& item : _SoundItemList)
            if (item->Type == SoundItem::Types::Eff && item->ID == *id)
                item->Stop(delay, 0);
    return _Play(id, SoundItem::Types::Eff, delay, fade_time, _EffVolume, loop_count, pitch);
}

std::shared_ptr<SoundItem> SoundController::BGMPlay(const std::optional<std::string>& id, float delay,
                                                    float fade_time, float pitch)
{
    // Records the request, not the success: it is set even for an empty id or when _Play returns
    // null or throws.
    _LastPlayBGM = id;
    return _Play(id, SoundItem::Types::BGM, delay, fade_time, _BGMVolume, -1, pitch);
}

// A null id matches every item of the type.
void SoundController::_StopAll(SoundItem::Types type, const std::string* id, float delay, float fade_time)
{
    for (const auto& item : _SoundItemList)
        if (item->Type == type && (!id || item->ID == *id))
            item->Stop(delay, fade_time);
}

void SoundController::BGMStop(float delay, float fade_time)
{
    _StopAll(SoundItem::Types::BGM, nullptr, delay, fade_time);
}

void SoundController::BGMStop(const std::string& id, float delay, float fade_time)
{
    _StopAll(SoundItem::Types::BGM, &id, delay, fade_time);
}

void SoundController::EffStop(const std::string& id, float delay, float fade_time)
{
    _StopAll(SoundItem::Types::Eff, &id, delay, fade_time);
}

void SoundController::Mute(bool is_mute)
{
    for (const auto& item : _SoundItemList)
        if (AudioSource* s = item->Source())
            s->SetVolume(is_mute ? 0.0f : 1.0f);
}

bool SoundController::IsPlaying(const std::string& id)
{
    for (const auto& item : _SoundItemList)
        if (item->ID == id)
            return true;
    return false;
}

void SoundController::PreLoad(const std::string& key)
{
    // An id that is no valid resource path (scripts name ids) is simply not there.
    const std::string path = "sound/" + key;
    auto clip = Engine::Resources::IsValidPath(path) ? Engine::AudioClip::Load(path) : nullptr;
    // Throwing before the map is written leaves no empty entry that _Play would take for a loaded
    // clip.
    if (!clip)
        throw Core::GameException("Sound " + key + " not found!");
    _Clips[key] = std::move(clip);
}

std::shared_ptr<SoundItem> SoundController::_Play(const std::optional<std::string>& id, SoundItem::Types type,
                                                  float delay, float fade_time,
                                                  const std::shared_ptr<VolumeItem>& volume, int loop_count,
                                                  float pitch)
{
    if (!id)
        return nullptr;
    // The first play of an id loads it here, so an unknown id throws out of the play call.
    if (!_Clips.contains(*id))
        PreLoad(*id);
    Engine::SceneObject* obj = _SoundObject.Get();
    if (!obj) {
        // Between a scene's end and the next scene's Init there is nowhere to play.
        Engine::Log::Warning("Sound " + *id + " played without a sound object");
        return nullptr;
    }
    AudioSource* source = nullptr;
    // Pooled references may be dead or belong to another scene's object. Those are dropped one by
    // one until a usable source turns up or the pool is empty.
    while (!source && !_IdleSources.empty()) {
        AudioSource* idle = _IdleSources.back().Get();
        _IdleSources.pop_back();
        if (idle && idle->ObjectPtr() == obj) source = idle;
    }
    if (!source) source = obj->AddComponent<AudioSource>();
    source->SetPitch(pitch);
    source->SetClip(_Clips[*id]);
    std::shared_ptr<SoundItem> item;
    if (!_IdleItems.empty()) {
        // The old item is overwritten whole, so nothing of its last playback carries over.
        item = std::move(_IdleItems.back());
        _IdleItems.pop_back();
        *item = SoundItem(*id, source, type, volume);
    } else {
        item = std::make_shared<SoundItem>(*id, source, type, volume);
    }
    // The list and the caller share the item; while a caller holds on to it, Update will not pool
    // it.
    _SoundItemList.push_back(item);
    item->Play(delay, fade_time, loop_count);
    return item;
}

// Sources on another object cannot serve this scene, and beyond POOL_LIMIT waiting ones are not
// worth keeping; both are destroyed.
void SoundController::_Recycle(AudioSource* source)
{
    // An effect sound every hit: a finished source waits, silent, for the next one.
    if (source->ObjectPtr() != _SoundObject.Get() || _IdleSources.size() >= POOL_LIMIT) {
        Engine::Component::Destroy(source);
        return;
    }
    // _Play itself sets only pitch and clip, so loop and volume must be back at their defaults
    // here.
    source->SetClip(nullptr);
    source->SetLoop(false);
    source->SetPitch(1);
    source->SetVolume(1);
    _IdleSources.emplace_back(source);
}

void SoundController::Reset()
{
    // Items go before the idle lists are cleared, so a source that _Recycle pools meanwhile is
    // dropped too.
    for (const auto& item : _SoundItemList)
        item->Dispose();
    _SoundItemList.clear();
    _IdleSources.clear();
    _IdleItems.clear();
    _SoundObject.Reset();
    _Clips.clear();
    _BGMVolume.reset();
    _EffVolume.reset();
    _LastPlayBGM.reset();
    _Inited = false;
}

void SoundController::Update()
{
    // By index, re-reading the length: items started from within an Update are reached.
    for (std::size_t i = 0; i < _SoundItemList.size(); ++i) {
        // This copy keeps the item alive through the erase and through list growth during its
        // Update. After the erase it is the only owner unless someone else kept the item, which
        // the use_count test relies on.
        std::shared_ptr<SoundItem> item = _SoundItemList[i];
        item->Update();
        if (item->IsRemove) {
            item->Dispose();
            _SoundItemList.erase(_SoundItemList.begin() + static_cast<std::ptrdiff_t>(i));
            // The next item has moved into slot i. At i = 0 the unsigned index wraps to its
            // maximum and ++i brings it back to 0.
            --i;
            // nobody else holds it: kept for the next play
            if (item.use_count() == 1 && _IdleItems.size() < POOL_LIMIT) _IdleItems.push_back(std::move(item));
        }
    }
}

void SoundController::OnDestroy()
{
    // A new scene may already have made its own sound object; keep that scene's items.
    Engine::SceneObject* mine = ObjectPtr();
    // Items without a source are disposed of as well; only those whose source sits on another
    // object stay.
    std::erase_if(_SoundItemList, [mine](const std::shared_ptr<SoundItem>& item) {
        AudioSource* s = item->Source();
        if (s && s->ObjectPtr() != mine)
            return false;
        item->Dispose();
        return true;
    });
    // The reference may already name the next scene's object, which must survive this one's end.
    if (_SoundObject.Get() == mine)
        _SoundObject.Reset();
}

} // namespace Sound
