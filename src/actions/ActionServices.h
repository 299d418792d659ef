#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "gamedata/records/EffectStatus.h"

namespace Engine {
class SceneObject;
}
namespace Chraracter {
class Chr;
class ChrStatus;
}  // namespace Chraracter
namespace Core::Stage::StageItem {
class ThrowObjectStatus;
class GameItemStatus;
}  // namespace Core::Stage::StageItem

namespace Core::Actions {

class IActionSender;

// What the commands reach in modules that land on their own (GUI layer, stage objects, script
// host). Each owner installs its entry at start-up; an entry left empty does nothing.
class ActionServices {
public:
    ActionServices() = delete;

    // ---- GUI layer
    // A floating text at a stage position (TextEffect.Create).
    static std::function<void(const std::string& text, Engine::Vector3 pos, float scale, Engine::Color color)>
        _TextEffect;
    // GUIController.Get(key): SetVisible / GUISpriteText.SetText; a missing key is skipped.
    static std::function<void(const std::string& key, bool visible)> _SetGUIVisible;
    static std::function<void(const std::string& key, const std::string& text)> _SetGUIText;

    // ---- script host
    // Scripter.Exec on ScriptEvent.CurrentScript; false when there is no current script.
    // args: none, or the argument list.
    static std::function<bool(const std::string& name, const std::vector<std::string>* args)> _ScriptExec;

    // ---- stage objects
    // Effect.Create(part, parent, dir).
    static std::function<void(const X2D::Eff::EffectStatus& part, Engine::SceneObject* parent, Engine::Vector2 dir)>
        _CreateEffect;
    // A Follower component on obj, Follower.Init(target, vecY, gravity, rot, time, fadeTime, offset).
    static std::function<void(Engine::SceneObject* obj, Engine::SceneObject* target, float vecY, float gravity,
                              float rot, float time, float fadeTime, Engine::Vector3 offset)>
        _Follow;
    // A BarrierObject component on obj, BarrierObject.Init(sender, radius, time, is_attach, del_eff, del_sound).
    static std::function<void(Engine::SceneObject* obj, IActionSender* sender, float radius, float time,
                              bool is_attach, const std::string& del_eff, const std::string& del_sound)>
        _InitBarrier;
    // A GravityObject component on obj, GravityObject.Init(sender, radius, pow, time).
    static std::function<void(Engine::SceneObject* obj, IActionSender* sender, float radius, float pow, float time)>
        _InitGravity;

    using ThrowRecord = std::shared_ptr<const Stage::StageItem::ThrowObjectStatus>;
    using ChrPtr = std::shared_ptr<Chraracter::Chr>;
    // A new projectile object launched by one of the ThrowObject.Init forms.
    static std::function<void(const ThrowRecord&, const ChrPtr& actor, Engine::Vector2 vec)> _ThrowFromActor;
    static std::function<void(const ThrowRecord&, Engine::Vector3 pos, Engine::Vector2 vec, const ChrPtr& actor)>
        _ThrowFromPos;
    static std::function<void(const ThrowRecord&, const ChrPtr& actor, Engine::Vector3 target_pos)> _ThrowAt;
    static std::function<void(const ThrowRecord&, const ChrPtr& actor, Engine::Vector2 vec, Engine::Vector3 offset)>
        _ThrowWithOffset;

    // GameItem.Create(pos, status, vec).
    static std::function<void(Engine::Vector3 pos,
                              const std::shared_ptr<const Stage::StageItem::GameItemStatus>& status,
                              Engine::Vector3 vec)>
        _CreateGameItem;

    // Builds a computer-controlled fighter under GameVar.Root: with timer > 0 a timed one of that
    // group, else a plain one of its status's group.
    static std::function<ChrPtr(const std::string& name, std::shared_ptr<Chraracter::ChrStatus> status,
                                Engine::Vector3 pos, int group, float timer)>
        _NewAIChr;

    // Every entry back to empty (test fixtures).
    static void _Reset();
};

}  // namespace Core::Actions
