/*
 * Turns the scene's cameras and mesh renderers into sorted, projected DrawCalls for one back end
 * held in shared state. Init hooks two steps into the frame: the Render phase begins the back
 * end's frame, refreshes Screen and, if the back end draws, runs the active cameras; the Present
 * phase saves a requested screenshot and then presents. Init and SetBackend copy the new back
 * end's size to Screen, whose height the camera pass uses to flip y. The back end is dereferenced
 * unchecked, so replacing it must leave one in place.
 */
#include "engine/render/Render.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareSurface.h"
#include "engine/render/WindowBackend.h"
#include "engine/runtime/Runtime.h"

namespace Engine {
namespace {
struct RenderState {
    std::unique_ptr<RenderBackend> backend = std::make_unique<NullRenderBackend>(1136, 640);
    std::string screenshot;
    bool screenshotPending = false;
    bool screenshotWritten = false;
};
RenderState& R() {
    static RenderState r;
    return r;
}

struct Item {
    MeshRenderer* renderer;
    Matrix4x4 toView;
    float depth;
};

void Present() {
    auto& r = R();
    if (r.screenshotPending) {
        // Cleared before the write, so a failed save is not tried again on the next frame.
        r.screenshotPending = false;
        r.screenshotWritten = r.backend->SavePng(r.screenshot);
        if (r.screenshotWritten) Log::Info("screenshot written to " + r.screenshot);
    }
    r.backend->Present();
}

void SyncScreen() { Screen::_SetSize(R().backend->Width(), R().backend->Height()); }
}  // namespace

void Render::Init(const RuntimeOptions& options) {
    auto& r = R();
    // The old back end is destroyed before the next is built, so the two never coexist.
    r.backend.reset();
    r.screenshotPending = false;
    switch (options.video) {
        case Engine::Backend::Null:
            r.backend = std::make_unique<NullRenderBackend>(options.width, options.height);
            break;
        case Engine::Backend::Software:
            r.backend = std::make_unique<SoftwareSurface>(options.width, options.height);
            break;
        case Engine::Backend::Window:
            r.backend = WindowBackend::Open(options.width, options.height, "tessaline");
            if (!r.backend) {
                Log::Warning("no window: drawing into a software surface instead");
                r.backend = std::make_unique<SoftwareSurface>(options.width, options.height);
            }
            break;
    }
    SyncScreen();
    World::AddPhase(FramePhase::Render, [] { RenderCameras(); });
    World::AddPhase(FramePhase::Present, [] { Present(); });
}

void Render::Shutdown() {
    auto& r = R();
    // The new size is read from the old back end before the assignment destroys it.
    r.backend = std::make_unique<NullRenderBackend>(r.backend->Width(), r.backend->Height());
    r.screenshotPending = false;
}

RenderBackend& Render::Backend() { return *R().backend; }

void Render::SetBackend(std::unique_ptr<RenderBackend> backend) {
    if (!backend) backend = std::make_unique<NullRenderBackend>(Screen::Width(), Screen::Height());
    R().backend = std::move(backend);
    SyncScreen();
}

void Render::RequestScreenshot(std::string file) {
    R().screenshot = std::move(file);
    R().screenshotPending = true;
    R().screenshotWritten = false;
}

bool Render::ScreenshotPending() { return R().screenshotPending; }
bool Render::ScreenshotWritten() { return R().screenshotWritten; }

void Render::RenderCameras() {
    auto& backend = *R().backend;
    backend.BeginFrame();
    // Repeated each frame, and before the early return, so Screen follows a size change even when
    // nothing is drawn.
    SyncScreen();
    if (!backend.Draws()) return;
    thread_local std::vector<Camera*> cams;  // kept: a frame allocates nothing here
    cams.clear();
    for (auto* c : Camera::_All())
        if (c->IsActiveAndEnabled()) cams.push_back(c);
    // Higher depths draw later and so land on top. Creation order settles ties, because std::sort
    // alone may reorder equal elements.
    std::sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
        return a->Depth() != b->Depth() ? a->Depth() < b->Depth() : a->CreationOrder() < b->CreationOrder();
    });
    for (auto* c : cams) RenderCamera(*c);
}

void Render::RenderCamera(const Camera& cam) {
    auto& backend = *R().backend;
    const float screenH = static_cast<float>(Screen::Height());
    const Rect pr = cam.PixelRect();
    if (pr.width <= 0 || pr.height <= 0) return;
    // The camera's rectangle counts y up from the bottom. On a 640 pixel high screen, y 0 with
    // height 320 gives a clip top of 640 - 320 = 320, the lower half.
    const Rect clip{pr.x, screenH - pr.yMax(), pr.width, pr.height};
    if (cam.ClearFlags() == CameraClearFlags::SolidColor) backend.Clear(clip, cam.BackgroundColor());

    const Matrix4x4 worldToCam = cam.WorldToCameraMatrix();
    thread_local std::vector<Item> items;
    items.clear();
    for (auto* r : MeshRenderer::_All()) {
        const auto& mesh = r->GetMesh();
        if (!mesh || mesh->Triangles.empty() || !r->IsActiveAndEnabled() || !cam.DrawsLayer(r->Object().Layer()))
            continue;
        Matrix4x4 toView = worldToCam * r->transform().LocalToWorld();
        // The view depth of the mesh's centre decides order and near/far culling.
        float depth = toView.MultiplyPoint(mesh->GetBounds().center).z;
        // The whole mesh is kept or dropped here; its triangles are not cut at the planes.
        if (depth < cam.NearClipPlane() || depth > cam.FarClipPlane()) continue;
        items.push_back({r, toView, depth});
    }
    // Farthest first, so nearer meshes blend over what lies behind them; at equal depth the later
    // created one ends on top.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.renderer->CreationOrder() < b.renderer->CreationOrder();
    });

    const float halfH = cam.OrthographicSize(), halfW = halfH * cam.Aspect();
    // Either half size is a divisor below. The clear above has already happened by now.
    if (halfH == 0 || halfW == 0) return;
    // view (x, y) -> pixels from the top left
    const float sx = pr.width / (2 * halfW), ox = pr.x + pr.width / 2;
    // Negative because view y runs up and pixels run down. With a 640 pixel high rectangle at y 0
    // and halfH 5, sy is -64 and oy 320, so view y 5 lands on row 0 and -5 on 640.
    const float sy = -pr.height / (2 * halfH), oy = screenH - (pr.y + pr.height / 2);
    // Reused to keep the vectors' capacity, so each field must be set again for every item or the
    // previous mesh's value leaks in.
    thread_local DrawCall call;
    for (auto& it : items) {
        const Mesh& mesh = *it.renderer->GetMesh();
        const auto& mat = it.renderer->SharedMaterial();
        const Color tint = mat ? mat->GetColor() : Color::White();
        call.texture = mat ? mat->MainTexture().get() : nullptr;
        call.shader = mat ? mat->Kind() : ShaderKind::TransparentConstant;
        call.blendColor = mat ? mat->GetColor("_BlendColor") : Color::Clear();
        call.cutoff = mat ? mat->GetFloat("_Cutoff") : 0;
        call.clip = clip;
        const size_t n = mesh.Vertices.size();
        call.vertices.resize(n);
        const Matrix4x4& m = it.toView;
        for (size_t i = 0; i < n; ++i) {
            Vector3 p = m.MultiplyPoint(mesh.Vertices[i]);
            ScreenVertex& v = call.vertices[i];
            v.x = ox + p.x * sx;
            v.y = oy + p.y * sy;
            // UV and Colors may be shorter than Vertices; the missing entries become zero and
            // white.
            v.uv = i < mesh.UV.size() ? mesh.UV[i] : Vector2{};
            v.color = (i < mesh.Colors.size() ? mesh.Colors[i] : Color::White()) * tint;
        }
        call.indices = mesh.Triangles;
        backend.Draw(call);
    }
}

}  // namespace Engine
