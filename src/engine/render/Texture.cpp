/*
 * Keeps images as RGBA8 bytes in memory, and loads, samples and writes them. A load by path first
 * tries a weak map keyed by the path asked for, then the resource cache keyed by logical path,
 * where the file is read and decoded with SDL_image. Accepted pixel writes raise the version, and
 * destruction reports the id through one process-wide hook, so a back end can keep its own copies
 * in step.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstring>
#include <map>

#include "engine/content/ImageHeader.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {
// Counts up from 1 and is atomic, so textures made on different threads still get different ids,
// and a copy kept under an old id is not taken for a newer texture's.
std::atomic<uint64_t> g_nextId{1};
void (*g_destroyHook)(uint64_t) = nullptr;

// Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Both ends are handled before the cast,
// because converting an out-of-range float to an integer is undefined.
uint8_t ToByte(float v) {
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 1) return 255;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

// Wraps a texture coordinate to a texel index.
int TexelIndex(float t, int size, TextureWrapMode wrap) {
    float f = t * static_cast<float>(size);
    if (!std::isfinite(f)) return 0;
    if (wrap == TextureWrapMode::Repeat) {
        // fmod keeps the sign of its input, so negatives need one more size added: with size 4, t
        // = -0.25 gives -1, then 3, while t = 1.25 gives 5, then 1.
        f = std::fmod(f, static_cast<float>(size));
        if (f < 0) f += static_cast<float>(size);
    }
    // Clamp reaches size at t = 1 and must give the last texel. Repeat can get there too, when a
    // tiny negative remainder plus size rounds up to size.
    int i = f >= static_cast<float>(size) ? size - 1 : (f < 0 ? 0 : static_cast<int>(f));
    return i >= size ? size - 1 : i;
}
}  // namespace

// Sides below 1 become 1, so the buffer is never empty and the clamping in GetPixel always has a
// valid range.
Texture::Texture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), id_(g_nextId++) {
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba) : Texture(width, height) { SetPixels(std::move(rgba)); }

Texture::~Texture() {
    if (g_destroyHook) g_destroyHook(id_);
}

void Texture::_SetDestroyHook(void (*hook)(uint64_t)) { g_destroyHook = hook; }

// The dimensions are fixed for the texture's life, so the byte count must match exactly; otherwise
// the old pixels and version stay.
void Texture::SetPixels(std::vector<uint8_t> rgba) {
    if (rgba.size() != pixels_.size()) {
        Log::Error("Texture::SetPixels: " + std::to_string(rgba.size()) + " bytes for a " + std::to_string(width_) +
                   "x" + std::to_string(height_) + " texture");
        return;
    }
    pixels_ = std::move(rgba);
    ++version_;
}

void Texture::SetPixel(int x, int y, Color c) {
    // Writes outside the image are dropped without raising the version, whereas GetPixel clamps to
    // the border.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    ++version_;
}

Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    constexpr float k = 1.0f / 255.0f;
    return {p[0] * k, p[1] * k, p[2] * k, p[3] * k};
}

Color Texture::Sample(float u, float v) const {
    int x = TexelIndex(u, width_, wrap_);
    // With height 4, v = 0 gives index 0 and row 3, the bottom one; v = 0.9 gives index 3 and row
    // 0.
    int y = height_ - 1 - TexelIndex(v, height_, wrap_);  // v runs up, rows run down
    return GetPixel(x, y);
}

std::shared_ptr<Texture> Texture::FromPngBytes(std::string_view bytes, int maxSide) {
    int w = 0, h = 0;
    if (!ImageHeader::PngSize(bytes, w, h) || w <= 0 || h <= 0 || w > maxSide || h > maxSide) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    // The 1 hands rw over to SDL_image, which closes it on failure as well, so it is not closed
    // here.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return nullptr;
    // The side limit was checked against the header, so the decoded image must have that same size
    // for the limit to hold.
    if (rgba->w != w || rgba->h != h) {
        SDL_FreeSurface(rgba);
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(rgba->w, rgba->h);
    std::vector<uint8_t> px(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // Copied row by row, since SDL may pad rows and make pitch larger than width * 4.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&px[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    tex->SetPixels(std::move(px));
    return tex;
}

namespace {
// Textures by the path they were asked for, so a repeated load (a font, an icon set on every
// hit) skips resolving the file; weak, so unloading unused resources still frees them.
struct LoadedByPath {
    std::map<std::string, std::weak_ptr<const Texture>, std::less<>> byPath;
    unsigned long long generation = 0;
};
LoadedByPath& Loaded() {
    static LoadedByPath l;
    return l;
}
}  // namespace

std::shared_ptr<const Texture> Texture::Load(std::string_view path) {
    auto& loaded = Loaded();
    // A new cache generation drops all remembered paths, so each is resolved again rather than
    // answered from before the change.
    if (loaded.generation != Resources::CacheGeneration()) {
        loaded.byPath.clear();
        loaded.generation = Resources::CacheGeneration();
    }
    if (auto it = loaded.byPath.find(path); it != loaded.byPath.end()) {
        // An expired entry falls through to a full load, which then overwrites it.
        if (auto tex = it->second.lock()) return tex;
    }
    auto tex = _LoadResolved(path);
    if (tex) loaded.byPath[std::string(path)] = tex;
    return tex;
}

std::shared_ptr<const Texture> Texture::_LoadResolved(std::string_view path) {
    const ResolvedResource* found = Resources::Lookup(path);
    if (!found || found->extension != "png") {
        Log::Error("texture not found: " + std::string(path));
        return nullptr;
    }
    return Resources::Cached<Texture>(found->logicalPath, [&]() -> std::shared_ptr<const Texture> {
        auto bytes = Resources::LoadBytes(found->fileName);
        int w = 0, h = 0;
        // FromPngBytes refuses this size as well; testing it first lets the log give the real
        // reason instead of calling the file unreadable.
        if (bytes && ImageHeader::PngSize(*bytes, w, h) && (w > MAX_SIDE || h > MAX_SIDE)) {
            Log::Error("texture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, over " +
                       std::to_string(MAX_SIDE) + " a side: " + found->fileName);
            return nullptr;
        }
        std::shared_ptr<Texture> tex = bytes ? FromPngBytes(*bytes) : nullptr;
        if (!tex) {
            Log::Error("texture is not a readable PNG: " + found->fileName);
            return nullptr;
        }
        tex->SetName(found->logicalPath);
        return tex;
    });
}

bool Texture::WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    // The surface borrows the vector's memory without copying it, so rgba must outlive it, and
    // freeing the surface leaves the bytes alone. Saving only reads them, which is why the
    // const_cast is acceptable.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

bool Texture::SavePng(const std::string& file) const { return WritePng(file, width_, height_, pixels_); }

}  // namespace Engine
