#pragma once
#include <memory>

#include "engine/render/RenderBackend.h"

namespace Engine {

// A resizable SDL window drawn through SDL_Renderer and SDL_RenderGeometry. Owns SDL's video
// subsystem; the input module pumps its events.
class WindowBackend : public RenderBackend {
public:
    // nullptr (with a log line) when no window can be opened (no display).
    static std::unique_ptr<WindowBackend> Open(int width, int height, const char* title);
    ~WindowBackend() override;

    const char* Name() const override { return "window"; }
    int Width() const override;
    int Height() const override;
    void BeginFrame() override;
    void Clear(Rect pixelsTopLeft, Color color) override;
    void Draw(const DrawCall& call) override;
    void Present() override;
    // Reads the back buffer: call before Present.
    std::vector<uint8_t> ReadPixels() override;

    struct Impl;

private:
    WindowBackend();
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
