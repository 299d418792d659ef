#pragma once
#include <string>

#include "engine/core/Math.h"

namespace X2D::XGUI {

// Base of every object of the GUI registry.
class XGUIObj {
public:
    XGUIObj() = default;
    virtual ~XGUIObj() = default;
    XGUIObj(const XGUIObj&) = delete;
    XGUIObj& operator=(const XGUIObj&) = delete;

    Engine::Rect Rect;  // hit rectangle, GUI world units
    std::string Key;
    bool IsEnabled = true;
    bool IsVisible = true;

    virtual void MouseUp() {}
    virtual void MouseDown() {}
    virtual void Refresh() {}
    virtual void SetEnabled(bool is_enabled) { IsEnabled = is_enabled; }
    // A kind without depth cannot be hit-tested.
    virtual float GetDepth() const;
    virtual void SetVisible(bool flag) { IsVisible = flag; }
    virtual void Dispose() { IsEnabled = false; }
};

}  // namespace X2D::XGUI
