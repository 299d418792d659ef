#pragma once
#include "engine/core/Math.h"

namespace script::Lib {

class MathHelper {
public:
    // Overlap of two rectangles; touching edges overlap. Negative sizes are not normalised.
    static bool Contains(const Engine::Rect& a, const Engine::Rect& b) {
        if (a.xMax() < b.xMin()) return false;
        if (a.yMax() < b.yMin()) return false;
        if (a.xMin() > b.xMax()) return false;
        if (a.yMin() > b.yMax()) return false;
        return true;
    }
};

}  // namespace script::Lib
