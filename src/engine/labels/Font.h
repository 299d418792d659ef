#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <cstdint>

namespace Engine {

// A TrueType font resource (".ttf"). Metrics come from SDL_ttf; when it is not available,
// from a fixed advance, so layout still works.
class Font {
public:
    static constexpr const char* DEFAULT_PATH = "font/DejaVuSans";

    // The font at a logical path, shared through the resource cache; null when the resource
    // is missing or is not a font.
    static std::shared_ptr<const Font> Load(std::string_view path);
    static std::shared_ptr<const Font> Default();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Path() const { return path_; }

    // Width in pixels of a UTF-8 text on one line.
    int Measure(std::string_view text, int size, bool bold, bool italic) const;
    int LineHeight(int size, bool bold, bool italic) const;
    int Ascent(int size, bool bold, bool italic) const;

    // White glyph coverage of a text: alpha 0..255, width x height, row-major. Empty when
    // nothing can be drawn.
    struct Coverage {
        int width = 0, height = 0;
        std::vector<uint8_t> alpha;
    };
    Coverage Render(std::string_view text, int size, bool bold, bool italic) const;

    // SDL_ttf is up (otherwise metrics are the fixed-advance fallback and nothing is drawn).
    static bool TrueTypeAvailable();
    static void _InitTrueType();

    explicit Font(std::string path, std::string bytes);

private:
    // The face for a style: a sibling resource "<path>-Bold", "-Oblique"/"-Italic",
    // "-BoldOblique"/"-BoldItalic" when there is one, else this face made bold/slanted.
    std::pair<const Font*, int> _Face(bool bold, bool italic) const;
    void* _Open(int size, int ttfStyle) const;

    std::string path_;
    std::string bytes_;
    mutable std::map<std::pair<int, int>, void*> open_;
    mutable std::map<int, std::shared_ptr<const Font>> variants_;  // by bold | italic << 1
    mutable std::map<int, bool> variantLooked_;
};

}  // namespace Engine
