#pragma once
#include <string_view>

namespace Engine {

// A picture's size from its header alone, before any decoder sees it: a small file claiming a
// huge picture is refused without allocating it.
class ImageHeader {
public:
    // PNG (the IHDR chunk) or baseline/progressive JPEG (the first frame header); false for
    // anything else or a header cut short.
    static bool Size(std::string_view bytes, int& width, int& height);
    // As Size, PNG only.
    static bool PngSize(std::string_view bytes, int& width, int& height);
};

}  // namespace Engine
