#pragma once
#include "framework/gui/XGUIObj.h"

namespace X2D::XGUI {

// Hit-test order: the largest z first; z values closer than 0.0001 compare equal.
class XGUIObjComparer {
public:
    int Compare(const XGUIObj& a, const XGUIObj& b) const;
};

}  // namespace X2D::XGUI
