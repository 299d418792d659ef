/*
 * Shifts the fighters inside the radius whose group differs from the sender's, a little each
 * frame, until the time runs out or the sender is gone. Init has to come before the first Update,
 * which removes a component that has no sender.
 */
#include "stage/GravityObject.h"

#include <cmath>

#include "actions/model/IActionSender.h"
#include "engine/core/Time.h"
#include "framework/GameVar.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"

using Engine::Vector3;

void GravityObject::Init(Core::Actions::IActionSender* sender, float radius, float pow, float time) {
    _Sender = Core::Actions::SenderRef(sender);
    _Radius = radius;
    _Pow = pow;
    _Time = time;
    auto actor = sender ? sender->GetActor() : nullptr;
    // Read once: a sender that changes group later still spares the group it had here.
    _GroupID = actor && actor->Status ? actor->Status->Group : Chraracter::ChrStatus::GROUP_EMPTY;
}

void GravityObject::Update() {
    auto* sender = _Sender.Get();
    if (!sender) {
        Engine::Component::Destroy(this);
        return;
    }
    const float dt = Engine::Time::DeltaTime();
    const Vector3 p = sender->GetPosition();
    const auto chrs = Core::GameVar::Chrs;
    for (const auto& chr : chrs) {
        if (!chr) continue;
        const int group = chr->Status ? chr->Status->Group : Chraracter::ChrStatus::GROUP_EMPTY;
        if (group == _GroupID) continue;
        const Vector3 q = chr->GetPosition();
        const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Written as a negation so that a NaN distance is skipped too. A radius of 0 lets nobody
        // through, so the division below never meets it.
        if (!(d < _Radius)) continue;
        // 1 is a fixed distance, not the radius: beyond it a positive strength pulls in.
        const float k = (1 - d) / _Radius * _Pow * dt;
        const float a = std::atan2(q.z - p.z, q.x - p.x);
        chr->localPosition.x += k * std::cos(a);
        chr->localPosition.y += k * std::sin(a);
    }
    // A time of 0 or less given to Init is not counted down: such a field lasts as long as its
    // sender.
    if (_Time > 0) {
        _Time -= dt;
        if (_Time < 0) Engine::Component::Destroy(this);
    }
}
