#pragma once
#include <string>

namespace X2D::Eff {

// One part of a visual effect.
struct EffectStatus {
    std::string Key;  // model path, "eff/" + the part's key
    float Delay = 0;
    float Time = 0;
    bool Attach = false;
    float Scale = 0;
    float AnimSpeed = 0;
};

}  // namespace X2D::Eff
