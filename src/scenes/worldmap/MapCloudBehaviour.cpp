/*
 * Gives each cloud a random size, heading and speed at start, then every frame advances a private
 * drift position and draws the cloud there plus a share of the map root's offset.
 */
#include "scenes/worldmap/MapCloudBehaviour.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/GameVar.h"

void MapCloudBehaviour::Register() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::ComponentRegistry::Register<MapCloudBehaviour>("MapCloudBehaviour");
}

float MapCloudBehaviour::WrapX(float x) {
    // The window is 3.7 wide, so a cloud leaving one edge reappears at the other: 0.7 becomes
    // -3.0.
    if (x > 0.6f) return x - 3.7f;
    if (x < -3.1f) return x + 3.7f;
    return x;
}

float MapCloudBehaviour::WrapY(float y) {
    if (y > 0.55f) return y - 1.5f;
    if (y < -1.05f) return y + 1.5f;
    return y;
}

void MapCloudBehaviour::Start() {
    const float r = Engine::Random::Range(2.0f, 3.0f);
    const float s = (r - 1) * 2;
    transform().SetLocalScale({s, s, s});
    // Larger clouds follow panning less: r = 2 gives scale 2 and parallax 1.25, r = 3 gives scale
    // 4 and 0.25.
    const float p = 1 - (r - 2);
    _Parallax = p + 0.25f;
    const float a = static_cast<float>(Engine::Random::Range(15, 20)) * 0.017453292f;
    _Vec3 = {std::cos(a), std::sin(a), p};
    _Speed = Engine::Random::Range(0.02f, 0.05f);
    _Pos = transform().LocalPosition();
}

void MapCloudBehaviour::Update() {
    _Pos = _Pos + _Vec3 * (_Speed * Engine::Time::DeltaTime());
    _Pos.x = WrapX(_Pos.x);
    _Pos.y = WrapY(_Pos.y);
    Engine::Vector3 root;
    if (Engine::SceneObject* r = Core::GameVar::Root.Get()) root = r->transform().Position();
    transform().SetLocalPosition({WrapX(_Pos.x + root.x * _Parallax), WrapY(_Pos.y + root.y * _Parallax), _Pos.z});
}
