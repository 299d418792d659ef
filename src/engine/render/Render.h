#pragma once
#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

namespace Engine {

struct RuntimeOptions;
class Camera;

// The render module: owns the back end and hooks the camera pass and the present into the frame.
class Render {
public:
    // Picks the back end by options.video (a window that cannot open falls back to the software
    // surface) and adds the Render and Present phases.
    static void Init(const RuntimeOptions& options);
    static void Shutdown();

    static RenderBackend& Backend();  // a null back end when not initialised
    // Replaces the back end (tests: a SoftwareSurface over the null one).
    static void SetBackend(std::unique_ptr<RenderBackend> backend);

    // Every enabled camera by depth, each clearing and drawing its renderers back to front.
    static void RenderCameras();
    static void RenderCamera(const Camera& camera);

    // Writes the frame being drawn to a PNG at this frame's Present (and logs the outcome).
    static void RequestScreenshot(std::string file);
    static bool ScreenshotPending();
    static bool ScreenshotWritten();  // the last requested one
};

}  // namespace Engine
