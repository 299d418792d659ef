#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

enum class TextureWrapMode { Repeat, Clamp };

// An RGBA8 image kept on the CPU (the software sampler reads it; the window back end uploads it
// once per version). Row 0 is the top row of the image; texture v = 0 is its bottom edge.
class Texture {
public:
    Texture(int width, int height);  // transparent black
    Texture(int width, int height, std::vector<uint8_t> rgba);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // The shared texture of a logical path ("tex/demo/tile"), cached; nullptr (with a log line)
    // when it is missing, not a readable PNG or over MAX_SIDE a side.
    static std::shared_ptr<const Texture> Load(std::string_view path);
    // Content pictures are at most this many pixels a side.
    static constexpr int MAX_SIDE = 4096;

    // Decodes PNG bytes (downloads, tests); nullptr when they are not a PNG or its header gives a
    // side over maxSide (read before anything is decoded).
    static std::shared_ptr<Texture> FromPngBytes(std::string_view bytes, int maxSide = MAX_SIDE);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    // Wrapping belongs to the image, as an import setting does; shared textures may change it.
    TextureWrapMode WrapMode() const { return wrap_; }
    void SetWrapMode(TextureWrapMode w) const { wrap_ = w; }

    // width * height * 4 bytes, RGBA, straight (not premultiplied) alpha.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    void SetPixels(std::vector<uint8_t> rgba);  // must hold width * height * 4 bytes
    void SetPixel(int x, int y, Color c);        // x, y from the top left
    Color GetPixel(int x, int y) const;          // clamped to the image
    // Nearest texel at (u, v), wrapped or clamped by the wrap mode.
    Color Sample(float u, float v) const;

    // Identity and version for back ends that keep a copy (e.g. on the GPU).
    uint64_t Id() const { return id_; }
    uint64_t Version() const { return version_; }

    bool SavePng(const std::string& file) const;
    // Writes RGBA8 rows (top first) as a PNG; false when the file cannot be written.
    static bool WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba);

    // Called with the id of every texture that goes away (back ends drop their copies).
    static void _SetDestroyHook(void (*hook)(uint64_t id));

private:
    static std::shared_ptr<const Texture> _LoadResolved(std::string_view path);

    int width_, height_;
    std::vector<uint8_t> pixels_;
    std::string name_;
    mutable TextureWrapMode wrap_ = TextureWrapMode::Repeat;
    uint64_t id_;
    uint64_t version_ = 1;
};

}  // namespace Engine
