/*
 * Floats short texts upwards and recycles them through one static pool. A creator takes a hidden
 * text from the pool or makes a new one, lays it out for its exact length, then sets its position
 * and speeds. Start records that position, Update moves the text from it, and _Finish hides the
 * text and puts it back, or destroys it when the pool is full.
 */
#include "framework/gui/TextEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/CameraManager.h"
#include "framework/GameVar.h"
#include "framework/XDepth.h"
#include "framework/XLayer.h"

namespace {
// Hidden finished texts. Scenes destroy their objects: a handle then reads as empty and is dropped.
std::vector<Engine::Ref<TextEffect>>& Pool() {
    static std::vector<Engine::Ref<TextEffect>> pool = [] {
        std::vector<Engine::Ref<TextEffect>> p;
        p.reserve(TextEffect::POOL_LIMIT);
        return p;
    }();
    return pool;
}
// Kept by the constructor and destructor, so Reserve can count shown texts, which are not in the
// pool.
size_t g_alive = 0;  // texts that exist, shown or waiting

// The room a reserved text is laid out with: a damage number and its sign.
constexpr int RESERVED_LENGTH = 6;

// Must step through the bytes by the same rules as SpriteText::Decode: the result becomes the slot
// count, and a smaller one would cut the text short.
int CodePoints(std::string_view text) {
    int n = 0;
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= text.size();
        for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        i += ok ? len : 1;  // a stray byte counts as one, as Decode keeps it
        ++n;
    }
    return n;
}
}  // namespace

TextEffect::TextEffect() { ++g_alive; }
TextEffect::~TextEffect() { --g_alive; }

TextEffect* TextEffect::_New() {
    return Engine::SceneObject::Create("SpriteText")->AddComponent<TextEffect>();
}

void TextEffect::Reserve(size_t count) {
    auto* root = Core::GameVar::Root.Get();
    if (!root) return;
    auto& pool = Pool();
    std::erase_if(pool, [](const Engine::Ref<TextEffect>& r) { return !r; });
    count = std::min(count, POOL_LIMIT);
    // Made ones go in front, the first made taken first: after the finished texts they come out
    // in the order new ones would have been made.
    const size_t before = pool.size();
    // _New raises g_alive through the constructor, which ends the loop: with 15 texts alive and a
    // count of 20, five are made.
    while (g_alive < count && pool.size() < POOL_LIMIT) {
        TextEffect* fx = _New();
        fx->_Init(RESERVED_LENGTH, Core::XLayer::GUI, ALIGN_CENTER, 1, Engine::Color::White(), Font::Font1,
                  std::nullopt, GRID_TEXT.w_step, GRID_TEXT.v_start, GRID_TEXT.v_size, GRID_TEXT.start_code);
        fx->transform().SetParent(&root->transform(), false);  // it goes with the stage
        fx->Object().SetActive(false);
        pool.emplace_back(fx);
    }
    // _FromPool takes from the back. With a, b waiting and c, d, e made, the two steps give e, d,
    // c, a, b, so the order of use is b, a, c, d, e.
    std::reverse(pool.begin() + static_cast<std::ptrdiff_t>(before), pool.end());
    std::rotate(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(before), pool.end());
}

TextEffect* TextEffect::_FromPool() {
    auto& pool = Pool();
    while (!pool.empty()) {
        TextEffect* fx = pool.back().Get();
        pool.pop_back();
        if (!fx || fx->Object().IsDestroyed()) continue;
        fx->_Timer = 0;
        // The creator has yet to set the position, so Start has to wait for a later frame to
        // record it.
        fx->_Restart = true;
        fx->_RestartFrame = Engine::Time::FrameCount();
        // CreateGUI sets a local position, so a parent left from the stage has to go first.
        fx->transform().SetParent(nullptr, false);
        fx->Object().SetActive(true);
        return fx;
    }
    return nullptr;
}

void TextEffect::_Finish() {
    auto& pool = Pool();
    std::erase_if(pool, [](const Engine::Ref<TextEffect>& r) { return !r; });
    if (pool.size() >= POOL_LIMIT) {
        Engine::SceneObject::Destroy(&Object());
        return;
    }
    Object().SetActive(false);
    pool.emplace_back(this);
}

TextEffect* TextEffect::_Make(std::string_view text, float scale, Engine::Color color) {
    TextEffect* fx = _FromPool();
    if (!fx) fx = _New();
    const int length = CodePoints(text);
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
        // The point goes through the main camera to the screen and back through the GUI camera, so
        // the text, which is on the GUI layer, appears over the stage point.
        if (cams->MainCam && cams->GUICam) world = cams->GUICam->ScreenToWorldPoint(cams->MainCam->WorldToScreenPoint(world));
    }
    world.z += Core::XDepth::TEXT_EFFECT_DEPTH;
    t.SetPosition(world);
    // Rise per second during the jump, rise per second after it, and the jump's height.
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
    if (_Restart) {
        if (Engine::Time::FrameCount() == _RestartFrame) return;
        _Restart = false;
        Start();
    }
    // The timer and the position stand still outside play; the restart above does not wait for it.
    if (!Core::GameVar::IsPlaying()) return;
    const float t = _Timer;
    const float dt = Engine::Time::DeltaTime();
    auto& tr = transform();
    // The jump is half a sine wave over a base that rises meanwhile: at 0.15 s the offset peaks at
    // _MoveY3, and by 0.3 s a stage text's base has risen about 0.075.
    if (t < JUMP_TIME) {
        const float jump = std::sin(Engine::Mathf::PI * t / JUMP_TIME) * _MoveY3;
        tr.SetLocalPosition(_StartPos + Engine::Vector3{0, jump, 0});
        _StartPos.y += dt * _MoveY1;
    }
    if (t > LITE_TIME) {
        _Finish();
        return;
    }
    if (t > JUMP_TIME) tr.SetLocalPosition(tr.LocalPosition() + Engine::Vector3{0, dt * _MoveY2, 0});
    _Timer += dt;
}
