#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// A coloured frame of four bands along the screen edges (tutorials).
class ScreenBorder : public Engine::Component {
public:
    static constexpr Engine::Color TutorialColor{0.5f, 0.87f, 0, 0.5f};
    // Band thickness: screen width x 0.01 x size pixels.
    static ScreenBorder* Create(Engine::Color color, float size);
};
