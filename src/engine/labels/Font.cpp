/*
 * Loads TrueType fonts through the resource cache and answers size questions about text, or
 * renders it to an alpha mask. Each call first picks a face for bold and italic with _Face, then
 * gets an SDL_ttf handle for the size and style from _Open. A null handle leads to computed
 * metrics or an empty mask rather than an error. Handles and variants are kept in mutable maps, so
 * even const methods change the object and must not run on two threads at once.
 */
#include "engine/labels/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <set>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/labels/Utf8.h"

namespace Engine {
namespace {

bool g_ttf = false;
// Separate from g_ttf so that a failed start is neither repeated nor logged again.
bool g_ttfTried = false;

// True only the first time a given text is passed.
bool ReportOnce(const std::string& what) {
    static std::set<std::string> reported;
    return reported.insert(what).second;
}

int TtfStyle(bool bold, bool italic) { return (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0); }

}  // namespace

void Font::_InitTrueType() {
    if (g_ttfTried) return;
    g_ttfTried = true;
    // Kept up for the whole process: fonts in the resource cache may outlive a runtime.
    g_ttf = TTF_Init() == 0;
    if (!g_ttf) Log::Warning(std::string("labels: no TrueType rendering (") + TTF_GetError() + "), fixed-advance layout");
}

bool Font::TrueTypeAvailable() { return g_ttf; }

Font::Font(std::string path, std::string bytes) : path_(std::move(path)), bytes_(std::move(bytes)) {}

Font::~Font() {
    for (auto& [key, f] : open_)
        if (f && g_ttf) TTF_CloseFont(static_cast<TTF_Font*>(f));
}

std::shared_ptr<const Font> Font::Load(std::string_view path) {
    auto resolved = Resources::Resolve(path);
    if (!resolved || resolved->extension != "ttf") return nullptr;
    return Resources::Cached<Font>(resolved->logicalPath, [&]() -> std::shared_ptr<const Font> {
        auto bytes = Resources::LoadBytes(resolved->logicalPath);
        std::shared_ptr<Font> font;
        if (bytes && !bytes->empty()) {
            font = std::make_shared<Font>(resolved->logicalPath, std::move(*bytes));
            _InitTrueType();
            // Opening at size 12 is the test that the bytes are a font. Without SDL_ttf this check
            // is skipped and any non-empty file is accepted, as only its path is needed for the
            // computed metrics.
            if (g_ttf && !font->_Open(12, 0)) font.reset();
        }
        // A failed load is not cached and is asked again at every layout: say it once.
        if (!font && ReportOnce(resolved->fileName))
            Log::Warning("font is not a readable TrueType file (" + std::string(g_ttf ? TTF_GetError() : "empty") +
                         "): " + resolved->fileName);
        return font;
    });
}

std::shared_ptr<const Font> Font::Default() {
    auto font = Load(DEFAULT_PATH);
    // Speaks only when the resource does not exist. Load has already reported one that is there
    // but unreadable.
    if (!font && !Resources::Resolve(DEFAULT_PATH) && ReportOnce(DEFAULT_PATH))
        Log::Warning(std::string("default font not found: ") + DEFAULT_PATH + " (fixed-advance layout)");
    return font;
}

void* Font::_Open(int size, int ttfStyle) const {
    if (!g_ttf) return nullptr;
    auto key = std::make_pair(size, ttfStyle);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    // SDL reads from bytes_ without copying it, so the string must stay unchanged until the
    // destructor has closed the handles.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    // The 1 hands the stream to SDL_ttf, which closes it together with the font.
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (f) TTF_SetFontStyle(f, ttfStyle);
    // A failure is stored as null too, so the same size and style is not tried at every call.
    open_[key] = f;
    return f;
}

std::pair<const Font*, int> Font::_Face(bool bold, bool italic) const {
    // Bold is 1 and italic is 2, so both give 3, which tries "-BoldOblique" and then
    // "-BoldItalic".
    int which = (bold ? 1 : 0) | (italic ? 2 : 0);
    if (which == 0) return {this, 0};
    if (!variantLooked_[which]) {
        // Marks the search as done even if nothing turns up, so a missing variant costs one lookup
        // per font object.
        variantLooked_[which] = true;
        static const char* const suffixes[4][2] = {{"", ""}, {"-Bold", "-Bold"}, {"-Oblique", "-Italic"},
                                                   {"-BoldOblique", "-BoldItalic"}};
        for (const char* suffix : suffixes[which])
            if (auto v = Load(path_ + suffix)) {
                variants_[which] = v;
                break;
            }
    }
    // A variant is drawn with style 0 because its glyphs already have the look; adding the style
    // would embolden or slant them twice. The raw pointer stays good while this font lives, since
    // variants_ shares ownership.
    if (auto it = variants_.find(which); it != variants_.end() && it->second) return {it->second.get(), 0};
    return {this, TtfStyle(bold, italic)};
}

int Font::Measure(std::string_view text, int size, bool bold, bool italic) const {
    if (text.empty()) return 0;
    auto [face, style] = _Face(bold, italic);
    if (auto* f = static_cast<TTF_Font*>(face->_Open(size, style))) {
        // SDL_ttf wants a terminated string, which a string_view does not promise.
        std::string s(text);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0) return w;
    }
    // About 0.6 of the size per character, rounded: size 12 gives 77 / 10 = 7, so five characters
    // measure 35.
    return Utf8::Count(text) * ((size * 6 + 5) / 10);
}

int Font::LineHeight(int size, bool bold, bool italic) const {
    auto [face, style] = _Face(bold, italic);
    if (auto* f = static_cast<TTF_Font*>(face->_Open(size, style))) return TTF_FontLineSkip(f);
    // 1.2 times the size, rounded: 12 gives 149 / 10 = 14.
    return (size * 12 + 5) / 10;
}

int Font::Ascent(int size, bool bold, bool italic) const {
    auto [face, style] = _Face(bold, italic);
    if (auto* f = static_cast<TTF_Font*>(face->_Open(size, style))) return TTF_FontAscent(f);
    // 0.9 times the size, rounded: 12 gives 113 / 10 = 11.
    return (size * 9 + 5) / 10;
}

Font::Coverage Font::Render(std::string_view text, int size, bool bold, bool italic) const {
    Coverage out;
    if (text.empty()) return out;
    auto [face, style] = _Face(bold, italic);
    auto* f = static_cast<TTF_Font*>(face->_Open(size, style));
    if (!f) return out;
    std::string s(text);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return out;
    // Fixes the byte order as R, G, B, A on every platform, which is why alpha is byte 3 of each
    // pixel below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.alpha.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    SDL_LockSurface(rgba);
    for (int y = 0; y < out.height; ++y) {
        // Rows are stepped by pitch because SDL may pad them beyond width * 4 bytes.
        auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < out.width; ++x)
            out.alpha[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace Engine
