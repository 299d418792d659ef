#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "framework/CameraManager.h"
#include "framework/GameVar.h"
#include "framework/XDepth.h"
#include "framework/gui/TextEffect.h"

// The characters a bitmap-font text shows (fonts 1 to 3), read back from its glyph cells; empty
// slots read as nothing.
inline std::string Shown(const SpriteText& text) {
    constexpr auto g = SpriteText::GRID_TEXT;
    std::string out;
    auto* renderer = text.Renderer();
    if (!renderer || !renderer->GetMesh()) return out;
    const auto& uv = renderer->GetMesh()->UV;
    for (size_t j = 0; j + 6 <= uv.size(); j += 6) {
        const int row = static_cast<int>(std::lround(uv[j + 2].y / g.v_start));
        const int code = static_cast<int>(std::lround((uv[j + 2].x + static_cast<float>(row)) * g.w_step));
        if (code != SpriteText::CODE_EMPTY) out += static_cast<char>(code + g.start_code);
    }
    return out;
}

// A floating text as TextEffect::Create was asked for it.
struct FloatingText {
    std::string text;
    Engine::Vector3 pos;  // the stage point
    float scale;
    Engine::Color color;
};

// The floating texts showing, oldest first; fresh_only: those made since the last frame (a text
// ages from its first frame on).
inline std::vector<FloatingText> FloatingTexts(bool fresh_only = false) {
    std::vector<FloatingText> out;
    for (auto* obj : Engine::World::Objects()) {
        auto* fx = obj->GetComponent<TextEffect>();
        if (!fx || obj->IsDestroyed() || !obj->ActiveSelf()) continue;
        if (fresh_only && fx->_Timer > 0) continue;
        // The stage point: back from the GUI camera through the stage camera, less the text depth.
        Engine::Vector3 at = fx->transform().Position();
        at.z -= Core::XDepth::TEXT_EFFECT_DEPTH;
        if (auto* cams = Core::GameVar::Camera.get(); cams && cams->MainCam && cams->GUICam)
            at = cams->MainCam->ScreenToWorldPoint(cams->GUICam->WorldToScreenPoint(at));
        if (auto* root = Core::GameVar::Root.Get()) at = at - root->transform().Position();
        const float scale = fx->Renderer()->GetMesh()->Vertices[0].y / SpriteText::SIZE_H;
        out.push_back({Shown(*fx), at, scale, fx->GetMaterial().GetColor()});
    }
    return out;
}
