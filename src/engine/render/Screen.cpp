/*
 * Keeps the current drawing size, raised to at least 1 by 1 when set.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace Engine {
namespace {
int g_w = 1136, g_h = 640;
}

int Screen::Width() { return g_w; }
int Screen::Height() { return g_h; }
void Screen::_SetSize(int width, int height) {
    g_w = std::max(width, 1);
    g_h = std::max(height, 1);
}

}  // namespace Engine
