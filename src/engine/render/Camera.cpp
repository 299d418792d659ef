/*
 * Keeps a list of live cameras and converts points between world, camera and screen space for an
 * orthographic view. A camera enters the list in its constructor and leaves it in its destructor,
 * which is what Main() searches. WorldToScreenPoint() goes through camera space to a -1..1 range
 * and then into PixelRect(); ScreenToWorldPoint() runs the same steps backwards.
 */
#include "engine/render/Camera.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"

namespace Engine {
namespace {
std::vector<Camera*>& Live() {
    static std::vector<Camera*> v;
    return v;
}
uint64_t g_nextOrder = 0;
}  // namespace

Camera::Camera() : order_(g_nextOrder++), index_(Live().size()) { Live().push_back(this); }

// The last camera takes over the freed slot, so its index_ must be rewritten before the pop.
// Removal therefore costs the same at any list size but shuffles the list.
Camera::~Camera() {
    auto& v = Live();
    v[index_] = v.back();
    v[index_]->index_ = index_;
    v.pop_back();
}

const std::vector<Camera*>& Camera::_All() { return Live(); }

// List order says nothing about age after a removal, so the lowest order_ decides between several
// tagged cameras.
Camera* Camera::Main() {
    Camera* best = nullptr;
    for (auto* c : Live())
        if (c->IsActiveAndEnabled() && c->Object().Tag() == "MainCamera" && (!best || c->order_ < best->order_))
            best = c;
    return best;
}

Rect Camera::PixelRect() const {
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    // Clipped to the screen, as a viewport is.
    float x0 = Mathf::Clamp01(viewport_.xMin()), y0 = Mathf::Clamp01(viewport_.yMin());
    // Edges are clamped, not the width: a viewport with x -0.5 and width 1 covers the left half of
    // the screen.
    float x1 = Mathf::Clamp01(viewport_.xMax()), y1 = Mathf::Clamp01(viewport_.yMax());
    return {x0 * w, y0 * h, std::max(x1 - x0, 0.0f) * w, std::max(y1 - y0, 0.0f) * h};
}

float Camera::Aspect() const {
    Rect r = PixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::CameraToWorldMatrix() const {
    const Transform& t = transform();
    return Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::One());
}

Matrix4x4 Camera::WorldToCameraMatrix() const { return CameraToWorldMatrix().InverseAffine(); }

Vector3 Camera::WorldToCameraPoint(Vector3 world) const { return WorldToCameraMatrix().MultiplyPoint(world); }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToCameraPoint(world);
    Rect r = PixelRect();
    float halfH = size_, halfW = size_ * Aspect();
    // With size 5 on an 800 by 600 screen and a full viewport, a camera-space y of 5 gives ny 1
    // and lands at pixel 600.
    float nx = halfW != 0 ? v.x / halfW : 0, ny = halfH != 0 ? v.y / halfH : 0;
    return {r.x + (nx + 1) * 0.5f * r.width, r.y + (ny + 1) * 0.5f * r.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Rect r = PixelRect();
    float halfH = size_, halfW = size_ * Aspect();
    float nx = r.width > 0 ? (screen.x - r.x) / r.width * 2 - 1 : 0;
    float ny = r.height > 0 ? (screen.y - r.y) / r.height * 2 - 1 : 0;
    return CameraToWorldMatrix().MultiplyPoint({nx * halfW, ny * halfH, screen.z});
}

}  // namespace Engine
