/*
 * Compares scaled depths, negative when a has the larger one.
 */
#include "framework/gui/XGUIObjComparer.h"

namespace X2D::XGUI {

int XGUIObjComparer::Compare(const XGUIObj& a, const XGUIObj& b) const {
    const float d = b.GetDepth() * 10000.0f - a.GetDepth() * 10000.0f;
    // NaN counts as equal, since casting it to int is undefined.
    if (!(d == d)) return 0;
    if (d >= 2147483647.0f) return 2147483647;
    if (d <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(d);
}

}  // namespace X2D::XGUI
