#pragma once
#include <string>
#include <vector>

#include "engine/labels/LabelLayout.h"

namespace Engine {

// Where labels go once laid out.
class LabelBackend {
public:
    virtual ~LabelBackend() = default;
    virtual void Draw(const LabelLayout& layout, Color tint) = 0;
    // After the GUI pass of a frame (drop what was not drawn).
    virtual void EndFrame() {}
};

// Keeps every draw for tests: the resolved rectangles and the text runs with their style.
class RecordingLabelBackend : public LabelBackend {
public:
    struct DrawCall {
        LabelLayout layout;
        Color tint;
    };
    void Draw(const LabelLayout& layout, Color tint) override { draws_.push_back({layout, tint}); }
    const std::vector<DrawCall>& Draws() const { return draws_; }
    void Clear() { draws_.clear(); }

private:
    std::vector<DrawCall> draws_;
};

}  // namespace Engine
