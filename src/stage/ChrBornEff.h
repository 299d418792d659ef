#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Engine {
class AnimationEvents;
}
namespace Chraracter {
class Chr;
class MotionStatus;
}  // namespace Chraracter

// The animated effect an enemy emerges from: waits, plays its clips, and the clips' events create
// the enemy, play sounds and run the effect's motion actions.
// Clip events: fn="AnimEventFunc", str = the event name, or "sound:<sound id>" for a sound.
class ChrBornEff : public Engine::Component {
public:
    std::string ChrID;

    // Instantiates "model/chr/eff/" + bornID with this component and starts it (the script
    // functions' way in); null when there is no such model.
    static ChrBornEff* Create(const std::string& bornID, const std::string& chrID, Engine::Vector3 pos, float delay);

    // pos: x, height (unused), depth.
    void Init(const std::string& bornID, const std::string& chrID, Engine::Vector3 pos, float delay);
    // objectName: the event's object reference (the sound id of "sound").
    void AnimEventFunc(const std::string& name, int index, const std::string& objectName = "");

    const std::shared_ptr<Chraracter::Chr>& GetChr() const { return _Chr; }
    const std::shared_ptr<const Chraracter::MotionStatus>& GetMotionStatus() const { return _MotionStatus; }

    void OnDestroy() override;

private:
    Engine::Routine _Sequence(float delay);
    void _Listen();
    void _RunMotion(const std::string& name, int index, bool with_chr);

    std::shared_ptr<const Chraracter::MotionStatus> _MotionStatus;
    std::shared_ptr<Chraracter::Chr> _Chr;
    struct Listener {
        Engine::Ref<Engine::AnimationEvents> relay;
        Engine::Event<const std::string&, const std::string&, int>::Id id;
    };
    std::vector<Listener> _Listeners;
};
