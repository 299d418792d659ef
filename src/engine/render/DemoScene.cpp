/*
 * Builds a small scene of textured quads in front of one camera and keeps three of them moving.
 * Register() hands Build() to the SceneManager under NAME; Build() then makes the camera and adds
 * quads through AddQuad(). Move() attaches a DemoMover, whose Update() rewrites the object's local
 * position from the elapsed time.
 */
#include "engine/render/DemoScene.h"

#include <cmath>

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {
namespace {
// Each quad gets a mesh and material of its own, centred on pos; the texture is shared.
SceneObject* AddQuad(const char* name, Vector3 pos, Vector2 size, Rect uv, const std::shared_ptr<const Texture>& tex,
                     Color color, const char* shader = Material::DEFAULT_SHADER) {
    auto* obj = SceneObject::Create(name);
    obj->transform().SetLocalPosition(pos);
    auto* r = obj->AddComponent<MeshRenderer>();
    r->SetMesh(std::make_shared<Mesh>(Mesh::Quad(size, {0.5f, 0.5f}, uv)));
    r->SetSharedMaterial(std::make_shared<Material>(shader, tex, color));
    return obj;
}

// The present local position becomes the centre, so the object must be placed before this call.
DemoMover* Move(SceneObject* obj, float radius, float speed, float phase) {
    auto* m = obj->AddComponent<DemoMover>();
    m->Centre = obj->transform().LocalPosition();
    m->Radius = radius;
    m->Speed = speed;
    m->Phase = phase;
    return m;
}
}  // namespace

void DemoMover::Update() {
    t_ += Time::DeltaTime();
    float a = Phase + Speed * t_;
    // The vertical swing is half the horizontal one, so the path is an ellipse: Radius 0.3 moves
    // 0.3 sideways and 0.15 up or down. With Phase 0 the motion starts near Centre plus Radius in
    // x, not at Centre.
    transform().SetLocalPosition(Centre + Vector3{std::cos(a) * Radius, std::sin(a) * Radius * 0.5f, 0});
}

void DemoScene::Register() { SceneManager::Register(NAME, [] { Build(); }); }

void DemoScene::Build() {
    // The camera the game uses: at z 3 turned half a turn, so world +x is the screen's left.
    auto* camObj = SceneObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetLocalPosition({0, 0, 3});
    camObj->transform().SetLocalEulerAngles({0, 180, 0});
    auto* cam = camObj->AddComponent<Camera>();
    cam->SetOrthographicSize(1);
    cam->SetNearClipPlane(0.01f);
    // Looking toward -z from z 3, the far plane lies at z -1. The quads sit at z -0.5 to 0.4,
    // which is 3.5 to 2.6 in front of the camera, so a larger z is nearer.
    cam->SetFarClipPlane(4);
    cam->SetBackgroundColor({0.10f, 0.12f, 0.20f, 1});

    auto tex = Texture::Load(TEXTURE);
    // A repeat-wrapped floor behind everything, four cells wide.
    AddQuad("floor", {0, -0.55f, -0.5f}, {3.6f, 0.9f}, {0, 0, 4, 1}, tex, {0.45f, 0.5f, 0.6f, 1}, "Constant");
    Move(AddQuad("back", {0.6f, 0.2f, 0}, {0.8f, 0.8f}, {0, 0, 1, 1}, tex, {0.6f, 0.8f, 1, 1}), 0.3f, 0.7f, 0);
    auto* mirrored = AddQuad("mirrored", {-0.1f, 0.05f, 0.2f}, {0.8f, 0.8f}, {0, 0, 1, 1}, tex, {1, 0.85f, 0.5f, 1});
    // The mover writes only the position, so this flip lasts while the quad moves.
    mirrored->transform().SetLocalScale({-1, 1, 1});
    Move(mirrored, 0.25f, -0.9f, 1);
    Move(AddQuad("front", {-0.7f, -0.1f, 0.4f}, {0.6f, 0.6f}, {0, 0, 1, 1}, tex, {1, 1, 1, 0.8f}), 0.35f, 1.1f, 2);
    auto* flash = AddQuad("flash", {-1.2f, 0.55f, 0.3f}, {0.4f, 0.4f}, {0, 0, 1, 1}, tex, {0.8f, 0.3f, 0.3f, 1},
                          "Transparent/ConstantColor");
    // GetMaterial() first copies the material AddQuad() set, and the property goes on that copy.
    // Alpha 0.5 mixes the colour halfway to white.
    flash->GetComponent<MeshRenderer>()->GetMaterial().SetColor("_BlendColor", {1, 1, 1, 0.5f});
    auto* wipe = AddQuad("wipe", {1.3f, 0.6f, 0.3f}, {0.4f, 0.4f}, {0, 0, 1, 1}, Texture::Load(WIPE_TEXTURE), {0.3f, 1, 0.4f, 1},
                         "Transparent/Cutoff");
    wipe->GetComponent<MeshRenderer>()->GetMaterial().SetFloat("_Cutoff", 0.3f);
}

}  // namespace Engine
