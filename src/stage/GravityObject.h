#pragma once
#include "actions/model/SenderRef.h"
#include "engine/core/Component.h"

namespace Core::Actions {
class IActionSender;
}

// A field on an action sender's own object that pushes fighters of other groups away (positive
// strength) or pulls them in (negative). Works on while the game is paused.
class GravityObject : public Engine::Component {
public:
    void Init(Core::Actions::IActionSender* sender, float radius, float pow, float time);
    void Update() override;

    int GroupID() const { return _GroupID; }
    float TimeLeft() const { return _Time; }

private:
    // A weak hold: the field ends when its sender does.
    Core::Actions::SenderRef _Sender;
    float _Radius = 0;
    float _Pow = 0;
    float _Time = 0;
    int _GroupID = -1;
};
