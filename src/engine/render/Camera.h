#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

enum class CameraClearFlags {
    SolidColor,  // fill the pixel rect with the background colour
    Depth,       // keep the colour (there is no depth buffer: draw order does the work)
    Nothing,
};

// Orthographic camera. It looks along its local +z from its object's world position and rotation
// (scale is ignored); screen right is its local +x, so a camera turned half a turn about y shows
// world +x toward the screen's left. Screen points are pixels from the lower left of the screen;
// the z of a screen point is the distance in front of the camera.
class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float OrthographicSize() const { return size_; }  // half the visible height, world units
    void SetOrthographicSize(float s) { size_ = s; }
    float NearClipPlane() const { return near_; }
    void SetNearClipPlane(float d) { near_ = d; }
    float FarClipPlane() const { return far_; }
    void SetFarClipPlane(float d) { far_ = d; }
    // Bit n set: objects on layer n are drawn.
    uint32_t CullingMask() const { return mask_; }
    void SetCullingMask(uint32_t m) { mask_ = m; }
    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (mask_ >> layer & 1u); }
    // Cameras draw in increasing depth (later ones on top); ties by creation order.
    float Depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }
    CameraClearFlags ClearFlags() const { return clear_; }
    void SetClearFlags(CameraClearFlags f) { clear_ = f; }
    Color BackgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }
    // Normalised viewport (0..1 of the screen, from the lower left); default the whole screen.
    Rect ViewportRect() const { return viewport_; }
    void SetViewportRect(Rect r) { viewport_ = r; }
    // The viewport in pixels of the current screen, from the lower left.
    Rect PixelRect() const;
    float Aspect() const;  // pixel width / height of the viewport

    // Screen point (pixels, z = distance in front) to world, and back.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // World to camera space: x right, y up, z forward (distance).
    Vector3 WorldToCameraPoint(Vector3 world) const;
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 CameraToWorldMatrix() const;

    uint64_t CreationOrder() const { return order_; }
    // The first enabled camera whose object is tagged "MainCamera", or nullptr.
    static Camera* Main();
    // Every live camera, in no particular order (engine internal).
    static const std::vector<Camera*>& _All();

private:
    float size_ = 5;
    float near_ = 0.3f;
    float far_ = 1000;
    uint32_t mask_ = 0xffffffffu;
    float depth_ = 0;
    CameraClearFlags clear_ = CameraClearFlags::SolidColor;
    Color background_{0, 0, 0, 1};
    Rect viewport_{0, 0, 1, 1};
    uint64_t order_;
    size_t index_;  // in _All()
};

}  // namespace Engine
