#include "framework/gui/TextEffect.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/CameraManager.h"
#include "framework/GameVar.h"
#include "framework/XDepth.h"
#include "framework/XLayer.h"

TextEffect* TextEffect::_Make(std::string_view text, float scale, Engine::Color color) {
    auto* obj = Engine::SceneObject::Create("SpriteText");
    auto* fx = obj->AddComponent<TextEffect>();
    const int length = static_cast<int>(Decode(text).size());
    fx->_Init(length, Core::XLayer::GUI, ALIGN_CENTER, scale, color, Font::Font1, std::nullopt, GRID_TEXT.w_step,
              GRID_TEXT.v_start, GRID_TEXT.v_size, GRID_TEXT.start_code);
    fx->SetText(text);
    return fx;
}

TextEffect* TextEffect::Create(std::string_view text, Engine::Vector3 pos, float scale, Engine::Color color) {
    auto* fx = _Make(text, scale, color);
    auto& t = fx->transform();
    Engine::Vector3 world = pos;
    if (auto* root = Core::GameVar::Root.Get()) {
        world = pos + root->transform().Position();
        t.SetParent(&root->transform(), false);
    }
    if (auto* cams = Core::GameVar::Camera.get()) {
        if (cams->MainCam && cams->GUICam) world = cams->GUICam->ScreenToWorldPoint(cams->MainCam->WorldToScreenPoint(world));
    }
    world.z += Core::XDepth::TEXT_EFFECT_DEPTH;
    t.SetPosition(world);
    fx->_MoveY1 = 0.25f;
    fx->_MoveY2 = 0.01f;
    fx->_MoveY3 = 0.05f;
    return fx;
}

TextEffect* TextEffect::Create(int value, Engine::Vector3 pos, float scale, Engine::Color color) {
    return Create(std::to_string(value), pos, scale, color);
}

TextEffect* TextEffect::CreateGUI(std::string_view text, Engine::Vector3 pos, float scale, Engine::Color color) {
    auto* fx = _Make(text, scale, color);
    fx->transform().SetLocalPosition(pos);
    fx->_MoveY1 = 0.025f;
    fx->_MoveY2 = 0.01f;
    fx->_MoveY3 = 0.01f;
    return fx;
}

TextEffect* TextEffect::CreateGUI(int value, Engine::Vector3 pos, float scale, Engine::Color color) {
    return CreateGUI(std::to_string(value), pos, scale, color);
}

void TextEffect::Start() { _StartPos = transform().LocalPosition(); }

void TextEffect::Update() {
    if (!Core::GameVar::IsPlaying()) return;
    const float t = _Timer;
    const float dt = Engine::Time::DeltaTime();
    auto& tr = transform();
    if (t < JUMP_TIME) {
        const float jump = std::sin(Engine::Mathf::PI * t / JUMP_TIME) * _MoveY3;
        tr.SetLocalPosition(_StartPos + Engine::Vector3{0, jump, 0});
        _StartPos.y += dt * _MoveY1;
    }
    if (t > LITE_TIME) Engine::SceneObject::Destroy(&Object());
    if (t > JUMP_TIME) tr.SetLocalPosition(tr.LocalPosition() + Engine::Vector3{0, dt * _MoveY2, 0});
    _Timer += dt;
}
