// Milliseconds per frame: drawing through the software surface, and updating many objects.
//
// BM_StageFrame is the figure that matters: one frame of the first stage as the game draws it at
// 1136 x 640 (its clears and draw calls, recorded once from the running stage scene), replayed
// into the software surface and, in the same loop, into SDL2's software renderer with the same
// vertices and textures (the anchor), once fed as the window back end feeds SDL and once with the
// rectangles cut to the screen first (SDL's software renderer scales a whole mirrored quad even when
// most of it is off screen). Reports the median and 99th percentile of the software surface and of
// the faster SDL run, and the ratio of the medians (software surface / SDL2); the same from each
// thread's processor time (cpu_*), which a busy machine disturbs less.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/render/SoftwareSurface.h"
#include "engine/runtime/Runtime.h"
#include "gamedata/DataManager.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "scenes/LoadBehaviourScript.h"
#include "scenes/SceneList.h"

using namespace Engine;

namespace {

// The surfaces, the recorder and both SDL anchors share this size, and the quad benchmarks place
// their camera at half of it, 568 and 320.
constexpr int W = 1136, H = 640;

// A fixed step and a fixed seed go into every run. Whoever calls this owes a Runtime::Shutdown on
// each way out, as the benchmarks below do.
void Start(Backend video) {
    RuntimeOptions opt;
    opt.video = video;
    opt.contentRoot = TESS_CONTENT_DIR;
    opt.dataDir = (std::filesystem::temp_directory_path() / "tess-bench-render").string();
    opt.fixedStep = 1.0f / 60.0f;
    opt.seed = 12345;
    opt.width = W;
    opt.height = H;
    Runtime::Init(opt);
}

// ---- one recorded frame

struct Op {
    // Selects which fields count: a clear uses rect and color and leaves call empty, a draw uses
    // call alone.
    bool clear = false;
    Rect rect;
    Color color;
    // The texture inside is only a pointer, so the textures must outlive the recorded list. That
    // is why the runtime is shut down after the last replay.
    DrawCall call;
};

// Passes everything on to a software surface and keeps a copy of it.
class Recorder : public SoftwareSurface {
public:
    Recorder() : SoftwareSurface(W, H) {}
    bool recording = false;
    std::vector<Op> ops;
    void BeginFrame() override {
        // The base class may clear through the virtual Clear below. With recording left on, that
        // clear would enter the list and every replay would do it twice, once in BeginFrame and
        // once as an operation. The old value is put back, so an idle recorder stays idle.
        const bool was = recording;
        recording = false;  // its own clear is the replay's BeginFrame
        SoftwareSurface::BeginFrame();
        recording = was;
    }
    void Clear(Rect r, Color c) override {
        if (recording) ops.push_back({true, r, c, {}});
        SoftwareSurface::Clear(r, c);
    }
    void Draw(const DrawCall& call) override {
        if (recording) ops.push_back({false, {}, {}, call});
        SoftwareSurface::Draw(call);
    }
};

// Keeps the recorded order, which blending depends on: a later draw lies over what is already
// there. The list is not changed, so one recording serves every pass.
void Replay(RenderBackend& b, const std::vector<Op>& ops) {
    b.BeginFrame();
    for (const auto& op : ops) {
        if (op.clear)
            b.Clear(op.rect, op.color);
        else
            b.Draw(op.call);
    }
}

double TriangleArea(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
    // Half the cross product of two edges. The absolute value makes the winding irrelevant: (0,0),
    // (64,0), (0,64) gives 4096 / 2 = 2048 pixels, and so does the reverse order.
    return std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2.0;
}

// The first stage from the real start-up: the loader, the title, then the stage as character
// select enters it, eight seconds in.
std::vector<Op> RecordStageFrame(Recorder*& recorder) {
    Start(Backend::Software);
    auto rec = std::make_unique<Recorder>();
    // The plain pointer is taken before the move, because SetBackend takes over ownership. It is
    // good only as long as the renderer keeps this back end.
    recorder = rec.get();
    Render::SetBackend(std::move(rec));
    Scenes::RegisterScenes();
    SceneManager::LoadLevelNow(LoadBehaviourScript::SCENE_NAME);
    // Waits for at most 600 frames, ten seconds of game time at the fixed step, and stops as soon
    // as the title is the active scene.
    for (int i = 0; i < 600 && SceneManager::ActiveSceneName() != "title"; ++i) World::Frame();
    World::RunFrames(60 * 3);  // the title's own loading
    auto list = std::make_shared<ChangeSceneBehaviourScript::StepList>();
    // These two steps go in before AddPreloadData gets the list, so they are already there when
    // the stage's own preload data is handled.
    list->push_back("#LoadPlayer:c001");
    list->push_back("#InitVars:none");
    ChangeSceneBehaviourScript::AddPreloadData("data/preload/s01", *list);
    Core::DataManager::GotoStage("s01", list);
    World::RunFrames(60 * 8);
    // The flag is up for exactly one World::Frame, so the hundreds of frames spent loading and
    // playing up to here leave nothing in the list.
    recorder->recording = true;
    World::Frame();
    recorder->recording = false;
    // A member reached through a pointer is not moved by a plain return, so the move is spelled
    // out. It saves copying each recorded call.
    return std::move(recorder->ops);
}

// ---- the anchor: SDL2's software renderer, fed as the window back end feeds SDL

struct SdlOp {
    // A draw call already converted for SDL, so that the timed loop only issues calls. For a
    // clear, rect is the area to fill and color its colour; for a draw, rect is the clip rectangle
    // and the colours sit in the vertices.
    bool clear = false;
    SDL_Rect rect{};
    SDL_Color color{};
    // Borrowed: the anchor's texture map owns it, and several operations may share one.
    SDL_Texture* texture = nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    // A flat list in which each three vertices make one triangle, drawn without indices.
    std::vector<SDL_Vertex> verts;
};

// Written as !(v > 0) so that NaN gives 0 as negatives do. Between the ends it rounds to nearest:
// 0.5 becomes 127.5 + 0.5 = 128.
Uint8 ToByte(float v) { return !(v > 0) ? 0 : v >= 1 ? 255 : static_cast<Uint8>(v * 255.0f + 0.5f); }
SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
// Rounds the edges and takes the size from them, so rectangles that share an edge still meet. From
// 0.4 to 10.6 the edges are 0 and 11 and the width 11, where rounding the width itself would give
// 10.
SDL_Rect ToSdl(Rect r) {
    int x0 = static_cast<int>(std::lround(r.xMin())), y0 = static_cast<int>(std::lround(r.yMin()));
    return {x0, y0, static_cast<int>(std::lround(r.xMax())) - x0, static_cast<int>(std::lround(r.yMax())) - y0};
}

// An upright rectangle of two triangles cut to the clip rectangle, its UVs from the first
// triangle's plane: what a caller that clips before handing quads to SDL would pass. False when
// the triangles are not such a rectangle in one colour.
bool ClipRectangle(const ScreenVertex* t[6], Rect clip, ScreenVertex out[6]) {
    float x0 = t[0]->x, x1 = x0, y0 = t[0]->y, y1 = y0;
    for (int i = 0; i < 6; ++i) {
        x0 = std::min(x0, t[i]->x);
        x1 = std::max(x1, t[i]->x);
        y0 = std::min(y0, t[i]->y);
        y1 = std::max(y1, t[i]->y);
        // One colour is required because the cut corners all take the first vertex's colour; a
        // gradient would be lost.
        if (!(t[i]->color == t[0]->color)) return false;
    }
    // Every vertex has to sit exactly on a corner of the bounds. A turned quad fails here and is
    // left as it was given.
    for (int i = 0; i < 6; ++i)
        if ((t[i]->x != x0 && t[i]->x != x1) || (t[i]->y != y0 && t[i]->y != y1)) return false;
    const ScreenVertex &a = *t[0], &b = *t[1], &c = *t[2];
    // Twice the signed area of the first triangle. The sign follows the winding and cancels out in
    // the weights below, which divide by it.
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    // Guards the division: a first triangle with no area, or with NaN coordinates, is refused, as
    // are bounds without width or height.
    if (!(std::abs(area) > 0) || x0 == x1 || y0 == y1) return false;
    // Weighs the UVs of b and c by barycentric coordinates, and also holds outside the first
    // triangle, so it covers the other half of the rectangle. With a (0,0), b (64,0) and c
    // (64,64), the point (32,0) gets wb = 32 * 64 / 4096 = 0.5 and wc = 0, halfway from a to b.
    auto uvAt = [&](float x, float y) {
        const float wb = ((x - a.x) * (c.y - a.y) - (y - a.y) * (c.x - a.x)) / area;
        const float wc = ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / area;
        return a.uv + (b.uv - a.uv) * wb + (c.uv - a.uv) * wc;
    };
    // SDL copies such a quad as a rectangle of texels: one with no texels draws differently.
    const Vector2 uvMin = uvAt(x0, y0), uvMax = uvAt(x1, y1);
    // Only equality is refused. A mirrored quad, whose U falls from left to right, passes and
    // keeps its direction, since the UVs are worked out by position.
    if (uvMin.x == uvMax.x || uvMin.y == uvMax.y) return false;
    // The overlap with the clip rectangle. A quad from x = -100 to 300 with U from 0 to 1, clipped
    // at 0, keeps 0 to 300 and starts at U = 0.25.
    const float cx0 = std::max(x0, clip.xMin()), cx1 = std::min(x1, clip.xMax());
    const float cy0 = std::max(y0, clip.yMin()), cy1 = std::min(y1, clip.yMax());
    // Merely touching the clip edge counts as outside. The six vertices then fall on one point,
    // which Prepare recognises and drops, and the result is still true so that the caller takes
    // them over.
    if (cx0 >= cx1 || cy0 >= cy1) {
        for (int i = 0; i < 6; ++i) out[i] = {0, 0, {}, Color::Clear()};  // nothing on screen
        return true;
    }
    const ScreenVertex tl{cx0, cy0, uvAt(cx0, cy0), a.color}, tr{cx1, cy0, uvAt(cx1, cy0), a.color};
    const ScreenVertex br{cx1, cy1, uvAt(cx1, cy1), a.color}, bl{cx0, cy1, uvAt(cx0, cy1), a.color};
    // Six vertices again, in two triangles sharing the diagonal from tl to br, so the caller can
    // overwrite the old ones in place.
    const ScreenVertex q[6] = {tl, tr, br, tl, br, bl};
    std::copy(q, q + 6, out);
    return true;
}

// Needs its calls in order: Ok, then Prepare once, then Frame as often as wanted, then Pixels. SDL
// textures belong to the renderer that made them, so each anchor uploads its own set.
class SdlAnchor {
public:
    SdlAnchor() {
        // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, which lets
        // Pixels copy rows out unchanged.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    }
    ~SdlAnchor() {
        // The order matters. Destroying an SDL renderer also frees its textures, so they go first,
        // and the surface goes last because the renderer draws into it.
        for (auto& [_, t] : textures_) SDL_DestroyTexture(t);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool Ok() const { return renderer_ != nullptr; }

    // Textures are uploaded and vertices converted here, outside the timed loop.
    // clipped: rectangles are cut to the screen first.
    void Prepare(const std::vector<Op>& ops, bool clipped) {
        std::vector<ScreenVertex> pieces;
        // Operations are appended to ops_, so a second call would add to the first list instead of
        // replacing it.
        for (const auto& op : ops) {
            SdlOp s;
            s.clear = op.clear;
            if (op.clear) {
                s.rect = ToSdl(op.rect);
                s.color = ToSdl(op.color);
                ops_.push_back(std::move(s));
                continue;
            }
            const DrawCall& call = op.call;
            const Texture* tex = call.texture;
            const bool repeat = tex && tex->WrapMode() == TextureWrapMode::Repeat;
            const int n = static_cast<int>(call.vertices.size());
            std::vector<ScreenVertex> tris;
            // A leftover of one or two indices is ignored, and a triangle with an index outside
            // the vertices is dropped whole: with four vertices, 0, 1, 4 is skipped.
            for (size_t i = 0; i + 2 < call.indices.size(); i += 3) {
                int a = call.indices[i], b = call.indices[i + 1], c = call.indices[i + 2];
                if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
                for (int k : {a, b, c}) tris.push_back(call.vertices[static_cast<size_t>(k)]);
            }
            if (clipped) {
                // Works on pairs of triangles, counted from the start of the call. Pairs that
                // ClipRectangle refuses, and a last odd triangle, stay as given and are left to
                // SDL's own clipping.
                for (size_t i = 0; i + 5 < tris.size(); i += 6) {
                    const ScreenVertex* t[6];
                    for (int k = 0; k < 6; ++k) t[k] = &tris[i + static_cast<size_t>(k)];
                    ScreenVertex out[6];
                    if (ClipRectangle(t, call.clip, out)) std::copy(out, out + 6, tris.begin() + static_cast<long>(i));
                }
            }
            for (size_t i = 0; i + 2 < tris.size(); i += 3) {
                pieces.clear();
                const auto& va = tris[i];
                const auto& vb = tris[i + 1];
                const auto& vc = tris[i + 2];
                // Catches the collapsed triangles that ClipRectangle leaves for quads off the
                // screen, and any such triangle in the recording. If all go, the operation keeps
                // an empty vertex list.
                if (va.x == vb.x && va.x == vc.x && va.y == vb.y && va.y == vc.y) continue;  // cut away
                if (repeat) {
                    SplitIntoCells(va, vb, vc, pieces);
                } else {
                    for (const auto* v : {&va, &vb, &vc}) {
                        ScreenVertex t = *v;
                        // Clamped only after the cut, so that ClipRectangle interpolates between
                        // the UVs as they were given.
                        t.uv = {Mathf::Clamp01(t.uv.x), Mathf::Clamp01(t.uv.y)};
                        pieces.push_back(t);
                    }
                }
                for (const auto& v : pieces) {
                    SDL_Color col = ToSdl(v.color);
                    // This shader is drawn with SDL_BLENDMODE_NONE, which writes the source alpha
                    // to the target as it is; 255 keeps a vertex alpha from ending up there.
                    if (call.shader == ShaderKind::Constant) col.a = 255;
                    // V is turned over because SDL counts it downward from the first row: 0.25
                    // becomes 0.75.
                    s.verts.push_back({{v.x, v.y}, col, {v.uv.x, 1 - v.uv.y}});
                }
            }
            s.rect = ToSdl(call.clip);
            s.mode = call.shader == ShaderKind::Constant ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            s.texture = tex ? Upload(*tex) : nullptr;
            ops_.push_back(std::move(s));
        }
    }

    void Frame() {
        // State outlives a pass, so the clip rectangle left by the last operation is removed and
        // the target starts from opaque black.
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (auto& op : ops_) {
            if (op.clear) {
                // A fill would be cut to the previous draw's clip rectangle and blended with its
                // mode. Both are reset so that the colour replaces the whole area.
                SDL_RenderSetClipRect(renderer_, nullptr);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b, op.color.a);
                SDL_RenderFillRect(renderer_, &op.rect);
                continue;
            }
            if (op.verts.empty()) continue;
            SDL_RenderSetClipRect(renderer_, &op.rect);
            // SDL takes the blend mode from the texture when there is one and from the renderer
            // otherwise, so both are set. It is done for each operation because a texture may be
            // shared by calls with different modes.
            if (op.texture) SDL_SetTextureBlendMode(op.texture, op.mode);
            SDL_SetRenderDrawBlendMode(renderer_, op.mode);
            SDL_RenderGeometry(renderer_, op.texture, op.verts.data(), static_cast<int>(op.verts.size()), nullptr, 0);
        }
        // SDL queues render commands. Flushing here makes the drawing happen inside the measured
        // time and before Pixels reads the surface.
        SDL_RenderFlush(renderer_);
    }

    std::vector<uint8_t> Pixels() const {
        // Four bytes a pixel, 1136 * 640 * 4 = 2,908,160. Rows are copied one by one because the
        // surface's pitch may be wider than 1136 * 4.
        std::vector<uint8_t> px(static_cast<size_t>(W) * H * 4);
        for (int y = 0; y < H; ++y)
            std::copy_n(static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch,
                        W * 4, px.data() + static_cast<size_t>(y) * W * 4);
        return px;
    }

private:
    SDL_Texture* Upload(const Texture& t) {
        // The slot is a reference into the map, so filling it caches the texture under its
        // address. After a failed creation the slot stays null, and the next call with that
        // texture tries again.
        auto& slot = textures_[&t];
        if (slot) return slot;
        slot = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.Width(), t.Height());
        if (!slot) return nullptr;
        SDL_SetTextureScaleMode(slot, SDL_ScaleModeNearest);
        SDL_UpdateTexture(slot, nullptr, t.Pixels().data(), t.Width() * 4);
        return slot;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::map<const Texture*, SDL_Texture*> textures_;
    std::vector<SdlOp> ops_;
};

// This thread's processor time: steadier than the clock on a busy machine.
double CpuMs() {
    // Counts the calling thread alone; work handed to other threads would not show in it.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void BM_StageFrame(benchmark::State& state) {
    constexpr int FRAMES = 600;
    for (auto _ : state) {
        Recorder* recorder = nullptr;
        // This list feeds the software surface and both anchors, so all three get the same frame.
        const std::vector<Op> ops = RecordStageFrame(recorder);
        int draws = 0, clears = 0;
        double area = 0;
        for (const auto& op : ops) {
            if (op.clear) {
                ++clears;
                continue;
            }
            ++draws;
            const auto& v = op.call.vertices;
            for (size_t i = 0; i + 2 < op.call.indices.size(); i += 3)
                area += TriangleArea(v[static_cast<size_t>(op.call.indices[i])],
                                     v[static_cast<size_t>(op.call.indices[i + 1])],
                                     v[static_cast<size_t>(op.call.indices[i + 2])]);
        }
        SoftwareSurface surface(W, H);
        SdlAnchor sdl, sdlClipped;
        if (!sdl.Ok() || !sdlClipped.Ok()) {
            // The runtime was started by RecordStageFrame, so this early way out has to shut it
            // down too.
            state.SkipWithError("no SDL software renderer");
            Runtime::Shutdown();
            return;
        }
        sdl.Prepare(ops, false);
        sdlClipped.Prepare(ops, true);
        std::vector<double> ours, theirs, clippedTimes, oursCpu, theirsCpu, clippedCpu;
        for (int f = 0; f < FRAMES; ++f) {
            // The three runs take turns within each pass, so a change in the machine's load falls
            // on all of them. Neighbours share a reading: t1 ends the software surface's run and
            // starts the first SDL run.
            const double c0 = CpuMs();
            auto t0 = std::chrono::steady_clock::now();
            Replay(surface, ops);
            benchmark::DoNotOptimize(surface.Pixels().data());
            auto t1 = std::chrono::steady_clock::now();
            const double c1 = CpuMs();
            sdl.Frame();
            auto t2 = std::chrono::steady_clock::now();
            const double c2 = CpuMs();
            sdlClipped.Frame();
            auto t3 = std::chrono::steady_clock::now();
            const double c3 = CpuMs();
            ours.push_back(Ms(t0, t1));
            theirs.push_back(Ms(t1, t2));
            clippedTimes.push_back(Ms(t2, t3));
            oursCpu.push_back(c1 - c0);
            theirsCpu.push_back(c2 - c1);
            clippedCpu.push_back(c3 - c2);
        }
        // Done after the timed loop, so writing files costs no frame any time. The pictures show
        // the last pass.
        if (const char* dir = std::getenv("TESS_BENCH_PICTURES")) {
            surface.SavePng(std::string(dir) + "/stage_frame_software.png");
            Texture::WritePng(std::string(dir) + "/stage_frame_sdl.png", W, H, sdl.Pixels());
            Texture::WritePng(std::string(dir) + "/stage_frame_sdl_clipped.png", W, H, sdlClipped.Pixels());
        }
        std::sort(ours.begin(), ours.end());
        std::sort(theirs.begin(), theirs.end());
        std::sort(clippedTimes.begin(), clippedTimes.end());
        for (auto* v : {&oursCpu, &theirsCpu, &clippedCpu}) std::sort(v->begin(), v->end());
        // The anchor is the faster of SDL's two runs.
        const bool clippedFaster = clippedTimes[FRAMES / 2] < theirs[FRAMES / 2];
        // The run is chosen by its median, and its 99th percentile comes along, so sdl_ms_p99 can
        // be higher than that of the run not chosen.
        const std::vector<double>& anchor = clippedFaster ? clippedTimes : theirs;
        const double med = ours[FRAMES / 2], sdlMed = anchor[FRAMES / 2];
        state.counters["ms_median"] = med;
        // With 600 sorted samples this is index 594, leaving five slower ones; the median is index
        // 300.
        state.counters["ms_p99"] = ours[FRAMES * 99 / 100];
        state.counters["sdl_ms_median"] = sdlMed;
        state.counters["sdl_ms_p99"] = anchor[FRAMES * 99 / 100];
        state.counters["sdl_unclipped_ms_median"] = theirs[FRAMES / 2];
        state.counters["sdl_clipped_ms_median"] = clippedTimes[FRAMES / 2];
        // Below 1 the software surface is the faster: 3 ms against 4 ms gives 0.75.
        state.counters["ratio"] = med / sdlMed;
        // The smaller processor time is picked on its own, so it may come from the other SDL run
        // than the one picked by the clock.
        const double cpuMed = oursCpu[FRAMES / 2], sdlCpuMed = std::min(theirsCpu[FRAMES / 2], clippedCpu[FRAMES / 2]);
        state.counters["cpu_ms_median"] = cpuMed;
        state.counters["sdl_cpu_ms_median"] = sdlCpuMed;
        state.counters["cpu_ratio"] = cpuMed / sdlCpuMed;
        state.counters["draws"] = draws;
        state.counters["clears"] = clears;
        state.counters["Mpx_given"] = area / 1e6;  // triangle area as given, much of it off screen
        Runtime::Shutdown();
    }
}
// One iteration is enough because the function loops over its 600 passes itself. The time the
// library prints includes start-up and recording; the counters hold the results.
BENCHMARK(BM_StageFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

std::shared_ptr<Texture> Checker() {
    auto t = std::make_shared<Texture>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            t->SetPixel(x, y, ((x / 8 + y / 8) % 2) ? Color{1, 0.8f, 0.6f, 0.9f} : Color{0.3f, 0.5f, 1, 1});
    return t;
}

// Changes by a fixed amount per frame and not by elapsed time, so every frame brings a new angle
// and position to work out.
class Spin : public Component {
public:
    void Update() override {
        angle_ += 1;
        transform().SetLocalEulerAngles({0, 0, angle_});
        transform().SetLocalPosition(transform().LocalPosition() + Vector3{0.001f, 0, 0});
    }

private:
    float angle_ = 0;
};

// 500 textured 64-pixel quads, alpha blended, at 1136 x 640: one pixel per world unit.
void BM_SoftwareFrame500Quads(benchmark::State& state) {
    Start(Backend::Software);
    auto* cam = SceneObject::Create("cam")->AddComponent<Camera>();
    cam->transform().SetLocalPosition({568, 320, -10});
    // The orthographic size is half the height, so 320 shows 640 units on 640 pixels. With the
    // camera at (568, 320), the view runs from 0 to 1136 and from 0 to 640.
    cam->SetOrthographicSize(320);
    auto mesh = std::make_shared<Mesh>(Mesh::Quad({64, 64}));
    auto mat = std::make_shared<Material>("Transparent/Constant", Checker(), Color{1, 1, 1, 1});
    for (int i = 0; i < 500; ++i) {
        auto* o = SceneObject::Create("quad");
        // Centres go right up to the borders, so some quads are partly cut off.
        o->transform().SetLocalPosition({Random::Range(0.0f, 1136.0f), Random::Range(0.0f, 640.0f), Random::Range(0.0f, 5.0f)});
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetMesh(mesh);
        r->SetSharedMaterial(mat);
    }
    // Only the frames are timed; building the scene lies before the loop.
    for (auto _ : state) World::Frame();
    Runtime::Shutdown();
}
BENCHMARK(BM_SoftwareFrame500Quads)->Unit(benchmark::kMillisecond);

// The same quads turning (the general triangle path).
void BM_SoftwareFrame500TurningQuads(benchmark::State& state) {
    Start(Backend::Software);
    auto* cam = SceneObject::Create("cam")->AddComponent<Camera>();
    cam->transform().SetLocalPosition({568, 320, -10});
    cam->SetOrthographicSize(320);
    auto mesh = std::make_shared<Mesh>(Mesh::Quad({64, 64}));
    auto mat = std::make_shared<Material>("Transparent/Constant", Checker(), Color{1, 1, 1, 1});
    for (int i = 0; i < 500; ++i) {
        auto* o = SceneObject::Create("quad");
        o->transform().SetLocalPosition({Random::Range(0.0f, 1136.0f), Random::Range(0.0f, 640.0f), Random::Range(0.0f, 5.0f)});
        // The one difference from the benchmark above: the quads no longer stand upright, so
        // comparing the two shows what turning costs.
        o->AddComponent<Spin>();
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetMesh(mesh);
        r->SetSharedMaterial(mat);
    }
    for (auto _ : state) World::Frame();
    Runtime::Shutdown();
}
BENCHMARK(BM_SoftwareFrame500TurningQuads)->Unit(benchmark::kMillisecond);

// 10,000 objects whose component moves and turns them every frame (nothing drawn).
void BM_Update10000Objects(benchmark::State& state) {
    Start(Backend::Null);
    auto* root = SceneObject::Create("root");
    // All objects hang under one parent, so the transforms being updated are children and not
    // roots.
    for (int i = 0; i < 10000; ++i) SceneObject::Create("o", &root->transform())->AddComponent<Spin>();
    for (auto _ : state) World::Frame();
    Runtime::Shutdown();
}
BENCHMARK(BM_Update10000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Log::SetQuiet(true);
    benchmark::Initialize(&argc, argv);
    // A mistyped option ends the program before any benchmark has run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
