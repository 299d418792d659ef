/*
 * Checks the debug helpers that sit on scene objects: a texture overlay, a character label, fading
 * touch markers and markers that follow fingers. The fixture swaps in a render backend that
 * records GUI images, and the label recorder does the same for text, so a test runs some frames
 * and then reads what was drawn. Textures, clips and models are supplied as resource overlays
 * under logical paths. The finger tests also need GameVar::Init, because marker positions come
 * from its GUI camera.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/anim/Animation.h"
#include "engine/core/SceneObject.h"
#include "engine/input/TouchInjector.h"
#include "engine/labels/Label.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "framework/CameraManager.h"
#include "framework/debug/DebugChr.h"
#include "framework/debug/FingerDebugBehaviourScript.h"
#include "framework/GameVar.h"
#include "framework/debug/TouchTestBehaviourScript.h"
#include "framework/debug/iDEbugBehaviourScript.h"
#include "support/TestFixture.h"

using Engine::Color;
using Engine::Rect;
using Engine::SceneObject;
using Engine::Vector3;

namespace {

// Keeps the GUI images drawn.
class ImageRecorder : public Engine::NullRenderBackend {
public:
    ImageRecorder() : NullRenderBackend(1136, 640) {}
    struct Image {
        const Engine::Texture* tex;
        Rect rect;
        Color tint;
    };
    using RenderBackend::DrawScreenImage;
    void DrawScreenImage(const Engine::Texture& t, Rect r, Color c, Rect) override { images.push_back({&t, r, c}); }
    // Images pile up over all frames until the backend is replaced. The texture is kept as a bare
    // pointer, valid only as long as the texture lives.
    std::vector<Image> images;
};

}  // namespace

class DebugAidsTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        auto rec = std::make_unique<ImageRecorder>();
        // The backend is about to be moved into Render, so the pointer is taken first. It is a
        // borrowed pointer and dangles once TearDown sets another backend.
        images = rec.get();
        Engine::Render::SetBackend(std::move(rec));
        Engine::Label::Recording()->Clear();
    }
    void TearDown() override {
        Engine::Render::SetBackend(std::make_unique<Engine::NullRenderBackend>(1136, 640));
        TessTest::TearDown();
    }
    // A w x h PNG under a logical texture path, from the overlay.
    void PutTexture(const std::string& path, int w, int h) {
        auto file = DataDir() / "t.png";
        // Four bytes of 255 per pixel make an opaque white image. A failed ASSERT leaves only this
        // helper, so the test itself would run on without the texture.
        ASSERT_TRUE(Engine::Texture::WritePng(file.string(), w, h, std::vector<uint8_t>(size_t(w * h * 4), 255)));
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        // The overlay gets the encoded PNG bytes, so the scratch file can be overwritten by the
        // next call.
        Engine::Resources::SetOverlay(path + ".png", s.str());
    }
    ImageRecorder* images = nullptr;
};

TEST_F(DebugAidsTest, TextureOverlayDrawsAtPixelSizeFromTopLeftAndSurvivesSceneSwitches) {
    PutTexture("tex/t_overlay", 32, 16);
    auto* obj = SceneObject::Create("overlay");
    auto* overlay = obj->AddComponent<iDEbugBehaviourScript>();
    Frames(1);
    EXPECT_TRUE(obj->KeptAcrossScenes());
    EXPECT_TRUE(images->images.empty());  // no texture yet
    overlay->Tex = Engine::Texture::Load("tex/t_overlay");
    ASSERT_TRUE(overlay->Tex);
    Frames(1);
    // The frame without a texture recorded nothing, so one entry means one draw per frame.
    ASSERT_EQ(images->images.size(), 1u);
    EXPECT_EQ(images->images[0].rect, Rect(0, 0, 32, 16));
    EXPECT_EQ(images->images[0].tint, Color::White());
}

TEST_F(DebugAidsTest, CharacterLabelDrawsABoxAndTextOnlyWithText) {
    EXPECT_EQ(Chraracter::DebugChr::_Box(400, 120, 30, -20), Rect(370, 200, 200, 100));
    PutTexture("tex/black", 4, 4);
    auto* camObj = SceneObject::Create("cam");
    // The label is placed by projecting the character through the main camera, which is found by
    // this tag.
    camObj->SetTag("MainCamera");
    camObj->AddComponent<Engine::Camera>();
    auto* chr = SceneObject::Create("chr");
    auto* debug = chr->AddComponent<Chraracter::DebugChr>();
    Frames(1);
    EXPECT_TRUE(images->images.empty());
    EXPECT_TRUE(Engine::Label::Recording()->Draws().empty());

    debug->Text = "hp 10";
    Engine::Label::Recording()->Clear();
    Frames(1);
    const Vector3 p = Engine::Camera::Main()->WorldToScreenPoint(chr->transform().Position());
    // The last two arguments are the scene root's offset, zero here because no root was created.
    const Rect box = Chraracter::DebugChr::_Box(p.x, p.y, 0, 0);  // no scene root
    ASSERT_EQ(images->images.size(), 1u);
    EXPECT_EQ(images->images[0].rect, box);
    EXPECT_FLOAT_EQ(images->images[0].tint.a, 0.5f);
    ASSERT_EQ(Engine::Label::Recording()->Draws().size(), 1u);
    // The text starts 10 pixels in from the corner of the box but has the same 200 by 100 size.
    EXPECT_EQ(Engine::Label::Recording()->Draws()[0].layout.rect, Rect(box.x + 10, box.y + 10, 200, 100));
}

TEST_F(DebugAidsTest, TouchMarkersFadeShrinkSinkAndGoAfterOneSecond) {
    auto* host = SceneObject::Create("touch_test");
    auto* test = host->AddComponent<TouchTestBehaviourScript>();
    auto* marker = SceneObject::Create("marker");
    auto* renderer = marker->AddComponent<Engine::MeshRenderer>();
    Engine::Ref<SceneObject> ref(marker);
    test->list.push_back({ref, 0, 3});
    Frames(32);  // half a second at 1/64 s
    ASSERT_EQ(test->list.size(), 1u);
    EXPECT_FLOAT_EQ(test->list[0].Timer, 0.5f);
    // After half of the one-second life the alpha is down to a half and z has moved by 0.5, the
    // same as the timer.
    EXPECT_FLOAT_EQ(renderer->GetMaterial().GetColor().a, 0.5f);
    EXPECT_FLOAT_EQ(marker->transform().LocalScale().x, 0.2f);
    EXPECT_FLOAT_EQ(marker->transform().Position().z, 0.5f);
    Frames(32);
    EXPECT_EQ(test->list.size(), 1u);  // exactly 1 is not past 1
    // Frame 65 takes the timer to 65/64, past 1, and the entry leaves the list. The object is
    // checked one frame later, when the reference must read as empty.
    Frames(1);
    EXPECT_TRUE(test->list.empty());
    Frames(1);
    EXPECT_FALSE(ref);
}

class FingerDebugTest : public DebugAidsTest {
protected:
    void SetUp() override {
        DebugAidsTest::SetUp();
        Core::GameVar::_ResetStatics();
        Core::GameVar::Init(Core::CameraManager::SPEED_MAX_STAGE, nullptr);
        Engine::Resources::SetOverlay("mot/t_finger/finger_idle.clip", R"(<clip length="1" wrap="loop"/>)");
        // The event at the clip's end calls _OnEnd, which is what switches the marker off, so a
        // clip without it would leave the marker visible.
        Engine::Resources::SetOverlay("mot/t_finger/finger_end.clip",
                                      R"(<clip length="0.25"><event t="0.25" fn="_OnEnd" str="" int="0"/></clip>)");
        Engine::Resources::SetOverlay("model/t_finger.model", R"(<model><node name="finger">
            <anim clips="mot/t_finger/finger_idle mot/t_finger/finger_end"/>
            <node name="tip"><quad size="0.1 0.1" pivot="0.5 0.5"/></node></node></model>)");
    }
    void TearDown() override {
        // The scene state goes before the base TearDown, so that its objects are released while
        // the engine fixture is still up.
        Core::GameVar::Dispose();
        Core::GameVar::_ResetStatics();
        DebugAidsTest::TearDown();
    }
    static std::vector<Engine::MeshRenderer*> Renderers(SceneObject& o) {
        std::vector<Engine::MeshRenderer*> out;
        o.GetComponentsInChildren(out);
        return out;
    }
};

TEST_F(FingerDebugTest, MarkersFollowTheFirstSixFingers) {
    auto* host = SceneObject::Create("fingers");
    auto* fingers = host->AddComponent<FingerDebugBehaviourScript>();
    fingers->Instance = "model/t_finger";
    Frames(1);
    EXPECT_TRUE(host->KeptAcrossScenes());
    // The markers are made on the first frame but stay invisible until their finger touches. They
    // sit on layer 8, the layer that GameVar's pause leaves running.
    for (auto& f : fingers->_Fingers) {
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->KeptAcrossScenes());
        for (auto* r : Renderers(*f)) {
            EXPECT_FALSE(r->Enabled());
            EXPECT_EQ(r->Object().Layer(), 8);
        }
    }
    const float w = float(Engine::Screen::Width());
    Engine::TouchInjector::Begin(2, {w * 0.75f, 100});  // right half
    Engine::TouchInjector::Begin(1, {w * 0.25f, 100});
    Engine::TouchInjector::Begin(6, {10, 10});          // no marker for finger 6
    Frames(1);
    // The half of the screen decides the base angle: -45 on the right, 10 on the left.
    EXPECT_FLOAT_EQ(fingers->_FingerInfo[2].Rot, -45);
    EXPECT_FLOAT_EQ(fingers->_FingerInfo[1].Rot, 10);
    SceneObject& marker = *fingers->_Fingers[2];
    for (auto* r : Renderers(marker)) EXPECT_TRUE(r->Enabled());
    for (auto* r : Renderers(*fingers->_Fingers[0])) EXPECT_FALSE(r->Enabled());
    auto* anim = marker.GetComponentInChildren<Engine::Animation>();
    ASSERT_TRUE(anim);
    EXPECT_TRUE(anim->IsPlaying("finger_idle"));
    Engine::Camera* gui = Core::GameVar::Camera->GUICam.Get();
    // The marker is placed 0.1 nearer along z than the projected touch point.
    Vector3 want = gui->ScreenToWorldPoint({w * 0.75f, 100, 0}) - Vector3(0, 0, 0.1f);
    EXPECT_NEAR(marker.transform().Position().x, want.x, 1e-4f);
    EXPECT_NEAR(marker.transform().Position().z, want.z, 1e-4f);
    // The finger's place across the screen adds up to 30 degrees: -45 + 0.75 * 30 = -22.5. Euler
    // angles are read back as positive values, hence 360 is added to give 337.5.
    EXPECT_NEAR(marker.transform().Rotation().EulerAngles().z, -45 + 0.75f * 30 + 360, 1e-2f);

    // Lifting the finger plays the end clip, whose end switches the marker off.
    Engine::TouchInjector::End(2, {w * 0.75f, 100});
    Frames(1);
    EXPECT_TRUE(anim->IsPlaying("finger_end"));
    // The end clip lasts 0.25 s, which is 16 frames at 1/64 s, so 30 more frames run well past its
    // event.
    Frames(30);
    for (auto* r : Renderers(marker)) EXPECT_FALSE(r->Enabled());
}
