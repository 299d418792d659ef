#pragma once
#include <cmath>
#include <memory>
#include <string>

#include "engine/content/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Render.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SoftwareSurface.h"
#include "framework/CameraManager.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "framework/gui/DScreen.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GUIStyles.h"
#include "gamedata/DataManager.h"
#include "gamedata/records/ChrStatus.h"
#include "support/TestFixture.h"

// A running scene with its GUI registry on a 1136 x 640 screen, the data layer up and a player
// with a status record; the owner's page buttons and worn markers of the equipment list exist.
class ShopTest : public TessTest {
protected:
    class SceneComponent : public Engine::Component {};

    void SetUp() override {
        TessTest::SetUp();
        ResetStatics();
        Core::DataManager::Init();
        Sound::SoundController::Init();
        if (Surface()) {
            // half size, the GUI camera's own aspect: pictures for golden images
            auto surface = std::make_unique<Engine::SoftwareSurface>(568, 320);
            surface_ = surface.get();
            Engine::Render::SetBackend(std::move(surface));
        } else {
            Engine::Render::SetBackend(std::make_unique<Engine::NullRenderBackend>(1136, 640));
        }
        auto* obj = Engine::SceneObject::Create("scene");
        mono = obj->AddComponent<SceneComponent>();
        Core::GameVar::Init(10, mono);
        Core::DataManager::PlayerStatus = std::make_shared<Chraracter::ChrStatus>("player");
    }
    void TearDown() override {
        if (Core::GameVar::GUICon) Core::GameVar::Dispose();
        ResetStatics();
        TessTest::TearDown();
    }
    static void ResetStatics() {
        Core::GameVar::_ResetStatics();
        Core::DataManager::_ResetStatics();
        X2D::XGUI::DScreen::_Reset();
        X2D::XGUI::GUIStyles::_Reset();
    }

    // The buttons an owner of the list registers under prefix id.
    void RegisterOwnerGui(const std::string& id) {
        auto& gui = Gui();
        gui.AddSprite(id + "_next_bt", "skill_icon", {0.2f, 0}, 21, true);
        gui.AddSprite(id + "_prew_bt", "skill_icon", {-0.2f, 0}, 21, true);
        gui.AddSprite(id + "_type_blade_bt", "skill_icon", {0.2f, 0.1f}, 21, true);
        gui.AddSprite(id + "_type_bullet_bt", "skill_icon", {0.2f, -0.1f}, 21, true);
    }
    // The six worn markers, shared by every owner.
    void RegisterMarkers() {
        auto& gui = Gui();
        for (int n = 1; n <= 6; ++n)
            gui.AddSprite("equip_equip_ico" + std::to_string(n), "equip_ico", {0, 0}, 23, false);
    }

    static void Put(const std::string& path, const std::string& text) { Engine::Resources::SetOverlay(path, text); }
    // An equipment record of a type word ("weapon", "helmet", ...) and a price.
    static void PutEquip(const std::string& key, const std::string& type, int gold) {
        Put("data/equip/" + key + ".xml", "<equip><Name>" + key + "</Name><Type>" + type + "</Type><Gold>" +
                                              std::to_string(gold) + "</Gold></equip>");
        // its shop icon: any picture will do
        static const std::string png = *Engine::Resources::LoadBytes("tex/shop/wood_sword");
        Put("tex/shop/" + key + ".png", png);
    }
    static void Own(const std::string& key) { Core::DataManager::PlayerData->EquipItems.push_back({key, true}); }

    X2D::XGUI::GUIController& Gui() { return *Core::GameVar::GUICon; }
    bool Has(const std::string& key) { return Gui().ContainsKey(key); }
    // Screen pixel (lower left origin) of a registered sprite's point.
    Engine::Vector3 ScreenOfSprite(const std::string& key) {
        auto* sprite = Gui().Get<X2D::XGUI::GUISprite>(key);
        return Core::GameVar::Camera->GUICam->WorldToScreenPoint(sprite->GameObject->transform().Position());
    }

    // The characters a text shows, read back from its glyph cells (empty cells and spaces dropped
    // at both ends, kept as spaces inside).
    static std::string Shown(X2D::XGUI::GUISpriteText* text) {
        const std::string out = Slots(text);
        const auto b = out.find_first_not_of(' ');
        if (b == std::string::npos) return "";
        return out.substr(b, out.find_last_not_of(' ') - b + 1);
    }
    // Every slot's character, an empty cell or a space as ' '.
    static std::string Slots(X2D::XGUI::GUISpriteText* text) {
        const auto g = SpriteText::GRID_TEXT;
        const auto& uv = text->GetSpriteText()->Renderer()->GetMesh()->UV;
        std::string out;
        for (size_t k = 0; k + 5 < uv.size(); k += 6) {
            const float u0 = uv[k + 2].x, vt = uv[k + 2].y;
            char shown = ' ';
            if (uv[k + 2] == Engine::Vector2{} && uv[k] == Engine::Vector2{}) {
                out += shown;  // never written
                continue;
            }
            for (int c = 33; c < 127; ++c) {
                const auto cell = SpriteText::GlyphCell(SpriteText::GlyphCode(static_cast<char32_t>(c), g.start_code),
                                                        g.w_step, g.v_start, g.v_size);
                if (std::abs(cell.u0 - u0) < 1e-6f && std::abs(cell.vt - vt) < 1e-6f) {
                    shown = static_cast<char>(c);
                    break;
                }
            }
            out += shown;
        }
        return out;
    }

    // Fixtures that draw say so: the screen is then a 568 x 320 software surface.
    virtual bool Surface() const { return false; }
    Engine::SoftwareSurface* surface_ = nullptr;

    SceneComponent* mono = nullptr;
};
