/*
 * Draws triangle lists into a resizable window through SDL_Renderer. Draw expands the indexed
 * triangles into a flat vertex list with texture coordinates SDL accepts, picks the GPU copy of
 * the texture that suits the shader, and adds a second, additive pass when a blend colour is mixed
 * in. GPU copies are made on first use, remade when the texture's version changes, and dropped by
 * the destroy hook that Open installs. A frame runs from BeginFrame through Clear and Draw to
 * Present.
 */
#include "engine/render/WindowBackend.h"

#include <SDL.h>

#include <cmath>
#include <unordered_map>

#include "engine/core/FramePacer.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
// The GPU copies made from one Texture, each with the version it was built from, so a copy is
// refreshed only when it is next used. It owns the SDL textures and must go before their renderer
// does.
struct GpuTexture {
    SDL_Texture* plain = nullptr;
    uint64_t plainVersion = 0;
    SDL_Texture* silhouette = nullptr;  // white with the texture's alpha: the added colour pass
    uint64_t silhouetteVersion = 0;
    SDL_Texture* cut = nullptr;  // alpha 0 or 1 by the cut-off
    uint64_t cutVersion = 0;
    float cutValue = -1;
    ~GpuTexture() {
        if (plain) SDL_DestroyTexture(plain);
        if (silhouette) SDL_DestroyTexture(silhouette);
        if (cut) SDL_DestroyTexture(cut);
    }
};

SDL_Color ToSdl(Color c) {
    auto b = [](float v) -> Uint8 { return !(v > 0) ? 0 : v >= 1 ? 255 : static_cast<Uint8>(v * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

SDL_Rect ToSdl(Rect r) {
    auto i = [](float v) { return static_cast<int>(std::lround(std::isfinite(v) ? std::clamp(v, -1e6f, 1e6f) : 0.0f)); };
    int x0 = i(r.xMin()), y0 = i(r.yMin());
    return {x0, y0, std::max(i(r.xMax()) - x0, 0), std::max(i(r.yMax()) - y0, 0)};
}

// The destroy hook is a plain function pointer and can carry no state, so it finds the open back
// end here.
WindowBackend::Impl* g_current = nullptr;
}  // namespace

struct WindowBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unordered_map<uint64_t, std::unique_ptr<GpuTexture>> textures;
    // This and pieces are scratch space, cleared but not freed between uses, so their memory is
    // reused from draw to draw.
    std::vector<SDL_Vertex> verts;
    std::vector<ScreenVertex> pieces;
    FramePacer pacer;  // at the display's refresh: vsync may be missing

    GpuTexture& Entry(const Texture& t) {
        auto& e = textures[t.Id()];
        if (!e) e = std::make_unique<GpuTexture>();
        return *e;
    }
    // Creates the SDL texture the first time and overwrites it afterwards, which works because a
    // Texture never changes size. If creation fails the slot stays null, so the next use tries
    // again.
    SDL_Texture* Upload(SDL_Texture*& slot, const Texture& t, const uint8_t* rgba, SDL_BlendMode mode) {
        if (!slot) {
            slot = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.Width(), t.Height());
            if (!slot) return nullptr;
            SDL_SetTextureScaleMode(slot, SDL_ScaleModeNearest);
        }
        SDL_UpdateTexture(slot, nullptr, rgba, t.Width() * 4);
        SDL_SetTextureBlendMode(slot, mode);
        return slot;
    }
    SDL_Texture* Plain(const Texture& t) {
        auto& e = Entry(t);
        if (!e.plain || e.plainVersion != t.Version()) {
            Upload(e.plain, t, t.Pixels().data(), SDL_BLENDMODE_BLEND);
            e.plainVersion = t.Version();
        }
        return e.plain;
    }
    SDL_Texture* Silhouette(const Texture& t) {
        auto& e = Entry(t);
        if (!e.silhouette || e.silhouetteVersion != t.Version()) {
            std::vector<uint8_t> px = t.Pixels();
            // SDL multiplies texels by the vertex colour, so white lets the added colour through
            // unchanged while alpha still limits it to the texture's shape.
            for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
            Upload(e.silhouette, t, px.data(), SDL_BLENDMODE_ADD);
            e.silhouetteVersion = t.Version();
        }
        return e.silhouette;
    }
    SDL_Texture* Cut(const Texture& t, float cutoff) {
        auto& e = Entry(t);
        // One cut copy is kept per texture, so a different cut-off rebuilds it just as a new
        // version does.
        if (!e.cut || e.cutVersion != t.Version() || e.cutValue != cutoff) {
            std::vector<uint8_t> px = t.Pixels();
            // The comparison is strict: at a cut-off of 0.5, alpha 127 (0.498) is cut and 128
            // (0.502) stays; at 1 even alpha 255 is cut.
            for (size_t i = 3; i < px.size(); i += 4) px[i] = px[i] / 255.0f > cutoff ? 255 : 0;
            Upload(e.cut, t, px.data(), SDL_BLENDMODE_BLEND);
            e.cutVersion = t.Version();
            e.cutValue = cutoff;
        }
        return e.cut;
    }
};

std::unique_ptr<WindowBackend> WindowBackend::Open(int width, int height, const char* title) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning(std::string("cannot start video: ") + SDL_GetError());
        return nullptr;
    }
    // Created only once video has started, because the destructor shuts the subsystem down and
    // must match a successful start.
    std::unique_ptr<WindowBackend> b(new WindowBackend());
    auto& im = *b->impl_;
    im.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (im.window) {
        im.renderer = SDL_CreateRenderer(im.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // Falls back to SDL's software renderer where no accelerated one with vsync can be made.
        if (!im.renderer) im.renderer = SDL_CreateRenderer(im.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!im.window || !im.renderer) {
        Log::Warning(std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;  // the destructor closes what was opened
    }
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(im.window, &mode) == 0) im.pacer = FramePacer(mode.refresh_rate);
    Log::Info("window paced at " + std::to_string(static_cast<int>(im.pacer.Hz())) + " Hz");
    g_current = b->impl_.get();
    // Erasing the entry destroys its SDL textures; an id that was never drawn is not in the map,
    // and nothing happens.
    Texture::_SetDestroyHook([](uint64_t id) {
        if (g_current) g_current->textures.erase(id);
    });
    return b;
}

WindowBackend::WindowBackend() : impl_(std::make_unique<Impl>()) {}

WindowBackend::~WindowBackend() {
    // Unhooks only if this back end is the current one, so closing an older one leaves a newer
    // one's hook in place.
    if (g_current == impl_.get()) {
        Texture::_SetDestroyHook(nullptr);
        g_current = nullptr;
    }
    // Teardown order matters: the copies belong to the renderer and the renderer to the window, so
    // each goes before what it depends on.
    impl_->textures.clear();
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Asks for the size on each call, so resizing shows up at once. This is the output size in pixels,
// which can differ from the window's size on high-density displays.
int WindowBackend::Width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return w;
}

int WindowBackend::Height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return h;
}

void WindowBackend::BeginFrame() {
    SDL_RenderSetClipRect(impl_->renderer, nullptr);
    SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
    SDL_RenderClear(impl_->renderer);
}

void WindowBackend::Clear(Rect r, Color color) {
    SDL_Rect rect = ToSdl(r);
    SDL_Color c = ToSdl(color);
    // The last Draw leaves its clip set, and that would cut this fill short. Blending is turned
    // off so that the colour replaces what is there, alpha included.
    SDL_RenderSetClipRect(impl_->renderer, nullptr);
    SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(impl_->renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(impl_->renderer, &rect);
}

void WindowBackend::Draw(const DrawCall& call) {
    auto& im = *impl_;
    const Texture* tex = call.texture;
    const bool repeat = tex && tex->WrapMode() == TextureWrapMode::Repeat;
    const int n = static_cast<int>(call.vertices.size());
    // "Transparent/ConstantColor" mixes toward _BlendColor by its alpha: the texture pass keeps
    // (1 - mix) of its colour and an additive pass of the texture's shape adds colour x mix.
    const float mix = call.shader == ShaderKind::TransparentConstantColor ? Mathf::Clamp01(call.blendColor.a) : 0;
    // Over an opaque white texel and vertex, a red blend colour with alpha 0.25 gives 0.75 white
    // from the first pass plus 0.25 red, so (1, 0.75, 0.75).
    const Color addColor{Mathf::Clamp01(call.blendColor.r) * mix, Mathf::Clamp01(call.blendColor.g) * mix,
                         Mathf::Clamp01(call.blendColor.b) * mix, 1};
    const bool addPass = addColor.r > 0 || addColor.g > 0 || addColor.b > 0;

    im.verts.clear();
    for (size_t i = 0; i + 2 < call.indices.size(); i += 3) {
        int idx[3] = {call.indices[i], call.indices[i + 1], call.indices[i + 2]};
        // A triangle with an index out of range is skipped whole and the others still draw; the
        // loop condition likewise ignores an incomplete last triple.
        if (idx[0] < 0 || idx[1] < 0 || idx[2] < 0 || idx[0] >= n || idx[1] >= n || idx[2] >= n) continue;
        const ScreenVertex& a = call.vertices[static_cast<size_t>(idx[0])];
        const ScreenVertex& b = call.vertices[static_cast<size_t>(idx[1])];
        const ScreenVertex& c = call.vertices[static_cast<size_t>(idx[2])];
        im.pieces.clear();
        if (repeat) {
            // SDL cannot wrap (and refuses UVs outside 0..1): cut along the cell lines and shift.
            SplitIntoCells(a, b, c, im.pieces);
        } else {
            for (const auto* v : {&a, &b, &c}) {
                ScreenVertex t = *v;
                t.uv = {Mathf::Clamp01(t.uv.x), Mathf::Clamp01(t.uv.y)};
                im.pieces.push_back(t);
            }
        }
        for (const auto& v : im.pieces) {
            SDL_Color col = ToSdl(Color{v.color.r * (1 - mix), v.color.g * (1 - mix), v.color.b * (1 - mix), v.color.a});
            if (call.shader == ShaderKind::Constant) col.a = 255;
            im.verts.push_back({{v.x, v.y}, col, {v.uv.x, 1 - v.uv.y}});  // SDL's v runs down
        }
    }
    if (im.verts.empty()) return;
    SDL_Rect clip = ToSdl(call.clip);
    SDL_RenderSetClipRect(im.renderer, &clip);

    SDL_Texture* t = nullptr;
    SDL_BlendMode mode = call.shader == ShaderKind::Constant ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (tex) {
        t = call.shader == ShaderKind::TransparentCutoff ? im.Cut(*tex, call.cutoff) : im.Plain(*tex);
        // SDL takes the blend mode from the texture when there is one and from the renderer
        // otherwise, so both are set. It is set on every draw because Constant and blended calls
        // can share the same plain copy.
        if (t) SDL_SetTextureBlendMode(t, mode);
    } else if (call.shader == ShaderKind::TransparentCutoff && call.cutoff >= 1) {
        return;  // white has alpha 1: cut away only by a cut-off of 1
    }
    SDL_SetRenderDrawBlendMode(im.renderer, mode);
    // With no index list, SDL takes the vertices three at a time in order.
    SDL_RenderGeometry(im.renderer, t, im.verts.data(), static_cast<int>(im.verts.size()), nullptr, 0);

    if (addPass) {
        SDL_Color add = ToSdl(addColor);
        // Recolours the same vertices, so the second pass covers the same triangles. Their alpha
        // is kept, so the added colour fades along with the first pass; the list is rebuilt by the
        // next Draw.
        for (auto& v : im.verts) {
            v.color.r = add.r;
            v.color.g = add.g;
            v.color.b = add.b;
        }
        SDL_Texture* s = tex ? im.Silhouette(*tex) : nullptr;
        SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_ADD);
        SDL_RenderGeometry(im.renderer, s, im.verts.data(), static_cast<int>(im.verts.size()), nullptr, 0);
    }
}

void WindowBackend::Present() {
    SDL_RenderPresent(impl_->renderer);
    // Waits after presenting, so the finished frame is handed over before the pause.
    impl_->pacer.Wait();
}

std::vector<uint8_t> WindowBackend::ReadPixels() {
    int w = Width(), h = Height();
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    SDL_RenderSetClipRect(impl_->renderer, nullptr);
    // An empty buffer is caught before SDL is called; that case and a failed read both return an
    // empty vector.
    if (px.empty() || SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0)
        return {};
    return px;
}

}  // namespace Engine
