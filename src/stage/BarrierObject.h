#pragma once
#include <string>

#include "actions/model/SenderRef.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Core::Actions {
class IActionSender;
}

// A shield put around an action sender: shoves fighters of other groups out of its circle and
// deletes the projectiles of other groups that enter it. Works on while the game is paused.
class BarrierObject : public Engine::Component {
public:
    void Init(Core::Actions::IActionSender* sender, float radius, float time, bool is_attach, std::string del_eff,
              std::string del_sound);
    void Update() override;
    void OnDestroy() override;

    int GroupID() const { return _GroupID; }
    float Radius() const { return _Radius; }
    float TimeLeft() const { return _Time; }
    Engine::Vector3 Position() const { return _ThrowPos; }

private:
    void _SetPosition(Engine::Vector3 pos);

    int _GroupID = -1;
    float _Radius = 0;
    // A weak hold: the sender may end before the barrier does.
    Core::Actions::SenderRef _Sender;
    bool _IsAttach = false;
    float _Time = 0;
    Engine::Vector3 _ThrowPos;
    std::string _DeleteEff;
    std::string _DeleteSound;
};
