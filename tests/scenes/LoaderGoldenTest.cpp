/*
 * Draws the loading screen in the middle of its work and compares it with a stored picture. The
 * step list is made of harmless text resources, and frames run only until the first batch of steps
 * is done.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/render/Render.h"
#include "engine/render/SoftwareSurface.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "gamedata/DataManager.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "support/Golden.h"
#include "support/TestFixture.h"

namespace {

// Stands in for the scene being loaded; the loader needs one to call, but nothing here depends on
// the calls.
class QuietScene : public Engine::Component, public Scenes::ILoadBase {
public:
    void Init() override {}
    void OnLoaded() override {}
};

class LoaderGoldenTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        auto s = std::make_unique<Engine::SoftwareSurface>(1136, 640);
        // Render takes ownership of the surface; this pointer is only for reading and is dead once
        // TearDown replaces the backend.
        surface = s.get();
        Engine::Render::SetBackend(std::move(s));
        Core::DataManager::_ResetStatics();
        X2D::XGUI::GUIController::InstallSceneSeams();
        scene = Engine::SceneObject::Create("scene")->AddComponent<QuietScene>();
        Core::GameVar::Init(10, scene);
    }
    void TearDown() override {
        Core::GameVar::Dispose();
        Core::DataManager::_ResetStatics();
        Engine::Render::SetBackend(nullptr);
        TessTest::TearDown();
    }
    Engine::SoftwareSurface* surface = nullptr;
    QuietScene* scene = nullptr;
};

// The mask, the bar after six steps of twelve and the counter.
TEST_F(LoaderGoldenTest, ProgressAfterTheFirstTick) {
    std::vector<std::string> steps;
    for (int i = 0; i < 10; ++i) {
        std::string path = "data/test_golden" + std::to_string(i);
        Engine::Resources::SetOverlay(path + ".txt", "x");
        steps.push_back(path);
    }
    // With the ten resources this makes twelve steps, so the six of the first batch fill half of
    // the bar.
    steps.insert(steps.end(), {"#Init", "#OnLoaded"});
    auto* loader = Engine::SceneObject::Create("loader")->AddComponent<ChangeSceneBehaviourScript>();
    loader->_Queue.clear();
    loader->Init(scene, steps, true);
    int guard = 0;
    while (loader->_Loaded == 0 && guard++ < 100) Frames(1);
    ASSERT_EQ(loader->_Loaded, 6);
    // One more frame, so that the new bar and counter are drawn before the comparison.
    Frames(1);
    ExpectGolden(*surface, "loader_progress");
}

}  // namespace
