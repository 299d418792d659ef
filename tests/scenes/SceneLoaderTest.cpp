/*
 * Tests the loader in two halves: how it builds its step queue from scene files, lists and
 * handed-over steps, and how it works through that queue. A recording scene notes the Init and
 * OnLoaded calls it receives. Some tests let frames run to follow the timing; others call _RunStep
 * directly and look at what one command does to DataManager or the loader. Requests between scenes
 * travel through static fields, which TearDown resets. GameVar has to be initialised with the
 * scene before a loader starts.
 */
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "framework/CameraManager.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "gamedata/DataManager.h"
#include "gamedata/PreLoadDataCreater.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "scenes/LoaderSeams.h"
#include "script/host/ScriptEvent.h"
#include "engine/audio/AudioSource.h"
#include "support/TestFixture.h"

using Core::DataManager;
using Core::GameVar;
using Steps = std::vector<std::string>;

namespace {

// A scene component that only notes the loader's calls.
class RecordingScene : public Engine::Component, public Scenes::ILoadBase {
public:
    void Init() override { Calls->push_back("Init"); }
    void OnLoaded() override { Calls->push_back("OnLoaded"); }
    // Kept by the test, so that it can be read after the scene is gone.
    std::vector<std::string>* Calls = nullptr;
};

// Overlays replace or add content files by name, so the tests can shape the lists without touching
// the shipped content.
void Put(const std::string& file, const std::string& text) { Engine::Resources::SetOverlay(file, text); }

}  // namespace

class SceneLoaderTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        DataManager::_ResetStatics();
        X2D::XGUI::GUIController::InstallSceneSeams();
        auto* obj = Engine::SceneObject::Create("scene");
        scene = obj->AddComponent<RecordingScene>();
        // The notes live in the fixture, since the scene object can be destroyed in the course of
        // a test.
        scene->Calls = &calls;
        // The component starts disabled; the loader calls it through ILoadBase, which works
        // regardless of that.
        scene->SetEnabled(false);
        GameVar::Init(10, scene);
    }
    void TearDown() override {
        GameVar::Dispose();
        // These three fields are static and outlive the scene; a list left behind would replace
        // the next test's own steps.
        ChangeSceneBehaviourScript::_TempQueue.reset();
        ChangeSceneBehaviourScript::_NextLevel.reset();
        ChangeSceneBehaviourScript::_TitleMessage.reset();
        Core::ScriptEvent::_ResetStatics();
        DataManager::_ResetStatics();
        TessTest::TearDown();
    }

    ChangeSceneBehaviourScript* NewLoader() {
        return Engine::SceneObject::Create("loader")->AddComponent<ChangeSceneBehaviourScript>();
    }
    // Hands over a finished list, to which this form of Init adds no fixed steps, so a test has to
    // put "#Init" and "#OnLoaded" in itself when it wants them.
    ChangeSceneBehaviourScript* Start(Steps steps, bool show = true) {
        auto* loader = NewLoader();
        loader->Init(scene, std::move(steps), show);
        return loader;
    }
    // Plain text resources: a step that loads them does nothing more.
    static Steps Plain(int n) {
        Steps s;
        for (int i = 0; i < n; ++i) {
            std::string path = "data/test_plain" + std::to_string(i);
            Put(path + ".txt", "x");
            s.push_back(path);
        }
        return s;
    }
    // Runs frames until the loader has taken its first tick (the 0.5 s wait).
    void PastStartWait() { RunSeconds(ChangeSceneBehaviourScript::START_WAIT + STEP / 2); }

    RecordingScene* scene = nullptr;
    std::vector<std::string> calls;
};

// ---- building the step list

TEST_F(SceneLoaderTest, PreloadFileStepsComeBetweenTheFixedOnes) {
    // Covers the splitting of a preload element: CRLF and a lone CR both end a line, the leading
    // tab and the empty line go, and the repeated model/a stays twice. DATA_STAGE:s01 becomes
    // data/stage/s01. An element with a namespace prefix counts as preload too, while "other" is
    // ignored.
    Put("data/sys/t_scene.xml",
        "<r><preload>\tmodel/a\r\nmodel/a\r\n\r\n#Script:x\rDATA_STAGE:s01</preload><other>tex/no</other>"
        "<x:preload xmlns:x=\"u\">tex/b\n</x:preload></r>");
    auto* loader = NewLoader();
    loader->Init(scene, "data/sys/t_scene", true, std::nullopt);
    EXPECT_EQ(loader->_Queue,
              (Steps{"#TextEffet", "model/a", "model/a", "#Script:x", "data/stage/s01", "tex/b", "#Init", "#OnLoaded"}));
    // The five steps from the file plus the one before them and the two after them.
    EXPECT_EQ(loader->_LoadTotal, 8);
}

TEST_F(SceneLoaderTest, HandedOverListReplacesTheSceneFileOnce) {
    Put("data/sys/t_scene.xml", "<r><preload>model/own</preload></r>");
    Put("data/preload/t_id.txt", "model/listed\n");
    // The list is shared, so the test can see what the loader does to it.
    auto handed = std::make_shared<Steps>(Steps{"#LoadSaveData:1", "model/h"});
    ChangeSceneBehaviourScript::LoadLevel("nowhere", handed);
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, "nowhere");

    auto* first = NewLoader();
    first->Init(scene, "data/sys/t_scene", false, std::string("t_id"));
    // The handed-over steps win over both files: neither model/own nor model/listed appears.
    EXPECT_EQ(first->_Queue, (Steps{"#TextEffet", "#LoadSaveData:1", "model/h", "#Init", "#OnLoaded"}));
    EXPECT_EQ(ChangeSceneBehaviourScript::_TempQueue, nullptr);
    // The loader empties the shared list itself as well as the static field, so a caller must not
    // count on its contents afterwards.
    EXPECT_TRUE(handed->empty());

    // A null list hands over nothing, so the next loader falls back to the scene's own file.
    ChangeSceneBehaviourScript::LoadLevel("nowhere", nullptr);
    auto* second = NewLoader();
    second->Init(scene, "data/sys/t_scene", false, std::nullopt);
    EXPECT_EQ(second->_Queue, (Steps{"#TextEffet", "model/own", "#Init", "#OnLoaded"}));
}

TEST_F(SceneLoaderTest, StageListAddsItsPreloadListThePlayersPathsAndTheBattleList) {
    DataManager::Init();
    // The player must be loaded first, because the expected paths are collected from its status.
    DataManager::LoadPlayerStatus("c001");
    Core::PreLoadDataCreater collector;
    collector.AddChr(*DataManager::PlayerStatus);
    Steps collected = *collector.GetDataPathList();
    collector.Dispose();
    ASSERT_GE(collected.size(), 2u);

    // The stage file already names the first collected path; the preload list repeats a line.
    Put("data/stage/t_s.xml", "<stage><preload>" + collected[0] + "</preload></stage>");
    Put("data/preload/t_s.txt", "model/p1\r\n\tmodel/p1\r\nmodel/p2\rDATA_STAGE:x\n");
    Put("data/sys/preload_battle.txt", "DATA_STAGE:b\n");
    auto* loader = NewLoader();
    loader->Init(scene, "data/stage/t_s", true, std::string("t_s"));

    // Text lists keep tabs, tokens and lone CRs.
    Steps want{"#TextEffet", collected[0], "model/p1", "\tmodel/p1", "model/p2\rDATA_STAGE:x"};
    // Builds the expectation by the loader's rule: a path already in the queue is not added again.
    // Index 0 is skipped because the stage file has supplied it. The comparison is by exact text,
    // which is why "\tmodel/p1" counts as different from "model/p1".
    for (size_t i = 1; i < collected.size(); ++i)
        if (std::find(want.begin(), want.end(), collected[i]) == want.end()) want.push_back(collected[i]);
    // The token from the battle list stays as written; it is expanded in XML preload elements, not
    // in text lists.
    want.insert(want.end(), {"DATA_STAGE:b", "#Init", "#OnLoaded"});
    EXPECT_EQ(loader->_Queue, want);
}

TEST_F(SceneLoaderTest, MissingPreloadFilesLeaveTheFixedSteps) {
    Put("data/sys/preload_battle.txt", "");  // the shipped battle list, emptied
    auto* loader = NewLoader();
    loader->Init(scene, "data/sys/t_none", true, std::string("t_none"));
    EXPECT_EQ(loader->_Queue, (Steps{"#TextEffet", "#Init", "#OnLoaded"}));
}

// ---- running the steps

TEST_F(SceneLoaderTest, TicksTakeSixStepsAfterTheStartWait) {
    Steps steps = Plain(8);
    // Ten steps in all, which the counter texts below rely on.
    steps.insert(steps.end(), {"#Init", "#OnLoaded"});
    auto* loader = Start(steps);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1);
    // Stops one frame short of the wait, so nothing may have been loaded yet.
    RunSeconds(ChangeSceneBehaviourScript::START_WAIT - STEP);
    EXPECT_EQ(loader->_Loaded, 0);
    int frames = 0;
    while (loader->_Loaded == 0 && frames < 10) {
        Frames(1);
        ++frames;
    }
    EXPECT_LE(frames, 3);
    // The whole first batch is taken within one tick, so the count goes from 0 to 6 without values
    // in between.
    EXPECT_EQ(loader->_Loaded, 6);
    // The counter runs one ahead of the steps done: after six it shows 007.
    EXPECT_EQ(loader->_InfoText, "007/010");
    // The next tick, at least 0.01 s later, takes the rest up to "#Init", which ends it.
    Frames(2);
    // Nine of the ten steps are done and "#OnLoaded" is still queued, yet the count already stands
    // at the total, so the display is full while the loader waits.
    EXPECT_EQ(loader->_Loaded, 10);
    EXPECT_EQ(loader->_InfoText, "010/010");
    EXPECT_EQ(loader->_Queue, (Steps{"#OnLoaded"}));
    EXPECT_TRUE(calls.empty());

    // "#Init" ends the tick but does not call the scene at once; the call follows after INIT_WAIT,
    // and the margins here allow for frame rounding.
    RunSeconds(ChangeSceneBehaviourScript::INIT_WAIT - 2 * STEP);
    EXPECT_TRUE(calls.empty());
    RunSeconds(5 * STEP);
    EXPECT_EQ(calls, (Steps{"Init", "OnLoaded"}));
    Frames(3);
    // Further frames must not repeat the calls.
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(Engine::SceneObject::Find("loader"), nullptr);
}

TEST_F(SceneLoaderTest, CounterAfterTheFirstStepOfTen) {
    Steps steps = Plain(8);
    steps.insert(steps.begin(), "#TextEffet");
    steps.push_back("#OnLoaded");
    auto* loader = Start(steps);
    // Skips the start wait. The total stays at ten when the queue is cut to one below, as it was
    // counted in Init.
    loader->_StepTimer = 0;
    // One step at a time: the first step's counter.
    loader->_Queue.resize(1);
    loader->Update();
    EXPECT_EQ(loader->_InfoText, "002/010");
    // Numbers are padded to three digits but not cut, so 1234 keeps its four.
    EXPECT_EQ(ChangeSceneBehaviourScript::CounterText(1234, 5), "1234/005");
}

TEST_F(SceneLoaderTest, OnLoadedRestoresTheCamerasAndRemovesTheLoadingScreen) {
    auto* main = GameVar::Camera->MainCam.Get();
    auto* gui = GameVar::Camera->GUICam.Get();
    ASSERT_TRUE(main && gui);
    // An unusual value, so that its return at the end can only be a restore and not a default.
    main->SetFarClipPlane(123);
    auto* loader = Start({"#Init", "#OnLoaded"});
    // While loading, the GUI camera is off and the main camera sees just the near range, with the
    // mask at z -1.
    EXPECT_FALSE(gui->Enabled());
    EXPECT_FLOAT_EQ(main->FarClipPlane(), 10);
    EXPECT_TRUE(GameVar::GUICon->ContainsKey(ChangeSceneBehaviourScript::INFO_MSG));
    auto* mask = loader->_BlackMask.Get();
    ASSERT_NE(mask, nullptr);
    EXPECT_FLOAT_EQ(mask->transform().Position().z, -1);
    auto* maskRenderer = mask->GetComponentInChildren<Engine::MeshRenderer>();
    ASSERT_NE(maskRenderer, nullptr);
    EXPECT_FLOAT_EQ(maskRenderer->GetMaterial().GetColor().a, 1);
    GameVar::Camera->SetPos(Engine::Vector3{3, 4, 0});
    // The two waits plus a margin cover the whole run, since both steps are trivial.
    RunSeconds(ChangeSceneBehaviourScript::START_WAIT + ChangeSceneBehaviourScript::INIT_WAIT + 0.1f);
    EXPECT_EQ(calls, (Steps{"Init", "OnLoaded"}));
    EXPECT_TRUE(gui->Enabled());
    EXPECT_FLOAT_EQ(main->FarClipPlane(), 123);
    EXPECT_FALSE(GameVar::GUICon->ContainsKey(ChangeSceneBehaviourScript::INFO_MSG));
    EXPECT_EQ(Engine::SceneObject::Find("loader"), nullptr);
    EXPECT_EQ(Engine::SceneObject::Find("black_mask"), nullptr);
}

TEST_F(SceneLoaderTest, WithoutTheLoadingScreenNoCounterAndTheCameraStays) {
    // Away from the origin, so that a loader which reset the camera would be noticed.
    GameVar::Camera->SetPos(Engine::Vector3{3, 4, 0});
    auto before = GameVar::Camera->GetPos();
    auto* loader = Start({"#TextEffet", "#Init", "#OnLoaded"}, false);
    EXPECT_FALSE(GameVar::GUICon->ContainsKey(ChangeSceneBehaviourScript::INFO_MSG));
    PastStartWait();
    EXPECT_EQ(loader->_InfoText, "");
    RunSeconds(1);
    EXPECT_EQ(calls, (Steps{"Init", "OnLoaded"}));
    auto after = GameVar::Camera->GetPos();
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
}

TEST_F(SceneLoaderTest, UnknownCommandsRaiseWithTheirName) {
    // No frames run in this test, so the queue stays untouched and the steps come from the direct
    // calls alone.
    auto* loader = Start({"#OnLoaded"});
    for (auto [step, name] : std::vector<std::pair<std::string, std::string>>{
             {"#Nope", "#Nope"}, {"#Nope:1", "#Nope"}, {"#Nope:1:2", "#Nope"}, {"#", "#"}}) {
        try {
            loader->_RunStep(step);
            ADD_FAILURE() << step;
        } catch (const Core::GameException& e) {
            // The message names the command without its arguments: everything from the first colon
            // on is dropped, and a bare "#" is its own name.
            EXPECT_EQ(std::string(e.what()), "ChangeSceneBehaviourScript.Update -> queue [" + name + "] unknown");
        }
    }
}

TEST_F(SceneLoaderTest, CommandArgumentIsThePieceAfterTheFirstColon) {
    DataManager::Init();
    auto* loader = Start({"#OnLoaded"});
    // Only "c001" reaches the command; the third piece is ignored and does not become part of the
    // id.
    EXPECT_TRUE(loader->_RunStep("#LoadPlayer:c001:ignored"));
    ASSERT_TRUE(DataManager::PlayerStatus);
}

TEST_F(SceneLoaderTest, InitVarsStartsANewGame) {
    DataManager::Init();
    // The values differ from those of a new game, so that each check below proves a reset.
    DataManager::StageIndex->Set(7);
    DataManager::CurrentStageOnMap = "s09";
    DataManager::PlayerData->Level.Set(12);
    auto* loader = Start({"#OnLoaded"});
    EXPECT_TRUE(loader->_RunStep("#InitVars:none"));
    EXPECT_EQ(DataManager::StageIndex->Get(), 1);
    EXPECT_EQ(DataManager::CurrentStageOnMap, "s01");
    EXPECT_EQ(DataManager::PlayerData->Level.Get(), 1);
    ASSERT_TRUE(DataManager::Vars);
    EXPECT_TRUE(DataManager::Vars->ContainsKey("s00_unlocked"));
    // presence marks a map position cleared: a new game has cleared nothing
    EXPECT_FALSE(DataManager::Vars->ContainsKey("s30_cleared"));
}

TEST_F(SceneLoaderTest, LoadSaveDataLoadsTheChosenSlotNotItsArgument) {
    DataManager::Init();
    DataManager::SaveSlot = 0;
    // The level is 9 in slot 0 and 2 in memory, while the step names slot 2. Reading 9 afterwards
    // shows that SaveSlot decides and the argument does not.
    DataManager::PlayerData->Level.Set(9);
    ASSERT_TRUE(DataManager::SaveGame());
    DataManager::PlayerData->Level.Set(2);
    auto* loader = Start({"#LoadSaveData:2", "#OnLoaded"});
    EXPECT_TRUE(loader->_RunStep("#LoadSaveData:2"));
    EXPECT_EQ(DataManager::PlayerData->Level.Get(), 9);
}

TEST_F(SceneLoaderTest, UnreadableSaveGoesBackToTheTitleWithAMessage) {
    DataManager::Init();
    DataManager::SaveSlot = 1;
    {
        std::ofstream f(DataManager::GetSavePath(1), std::ios::binary);
        f << "not a save at all";
    }
    // The registered function can outlive this test, so the flag is static and not a captured
    // local. It is set to false again on the next line because a static keeps its value over
    // repeated runs.
    static bool titleBuilt;
    titleBuilt = false;
    Engine::SceneManager::Register("title", [] { titleBuilt = true; });
    auto* loader = Start({"#TextEffet", "#LoadSaveData:1", "#Init", "#OnLoaded"});
    (void)loader;
    PastStartWait();
    Frames(1);
    EXPECT_TRUE(titleBuilt);
    EXPECT_EQ(Engine::SceneManager::ActiveSceneName(), "title");
    // The failed step ends the loading: the steps behind it do not run and the scene is not
    // called.
    EXPECT_TRUE(calls.empty());
    auto msg = ChangeSceneBehaviourScript::TakeTitleMessage();
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, DataManager::GetMsg(ChangeSceneBehaviourScript::LOAD_FAILED_MSG));
    // Taking the message also clears it, so the title shows it once.
    EXPECT_FALSE(ChangeSceneBehaviourScript::TakeTitleMessage());
}

TEST_F(SceneLoaderTest, MissingResourceIsTracedAndLoadingGoesOn) {
    // The error has to be announced beforehand, or the fixture would count the logged line as a
    // failure.
    ExpectError("[E]model/t_missing");
    auto* loader = Start({"model/t_missing", "#Init", "#OnLoaded"});
    (void)loader;
    RunSeconds(2);
    EXPECT_EQ(calls, (Steps{"Init", "OnLoaded"}));
}

TEST_F(SceneLoaderTest, WarmUpModelsAreStillAndGoWithTheLoader) {
    auto* loader = Start({"model/chr/c001", "#Init", "#OnLoaded"});
    PastStartWait();
    // The model hangs under the loader, named by the last part of its path, which is why it
    // disappears together with it.
    auto* model = loader->transform().Find("c001");
    ASSERT_NE(model, nullptr);
    EXPECT_FLOAT_EQ(model->Position().z, -3);
    RunSeconds(1);
    EXPECT_EQ(Engine::SceneObject::Find("c001"), nullptr);
}

TEST_F(SceneLoaderTest, ScriptStepMakesTheCurrentScriptOnACopyOfTheVariables) {
    DataManager::Init();
    Engine::Resources::SetOverlay("data/script/t_loader.txt", "function onStart(){\n}\n");
    auto* loader = Start({"#OnLoaded"});
    EXPECT_TRUE(loader->_RunStep("#Script:t_loader"));
    auto* host = Core::ScriptEvent::CurrentHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->Key(), "t_loader");
    EXPECT_EQ(Core::ScriptEvent::CurrentScript(), host->Script());
    // The script gets a variable object of its own, so what it sets does not write straight into
    // DataManager's.
    EXPECT_NE(host->Vars(), DataManager::Vars);
}

TEST_F(SceneLoaderTest, TexturesAndSoundsAreWarmedUpOnTheLoader) {
    auto* loader = Start({"tex/chr/shadow", "sound/Spell_misc4_mono", "#Init", "#OnLoaded"});
    auto* mesh = loader->_MeshModel.Get();
    ASSERT_NE(mesh, nullptr);
    // The helper mesh exists from the start; the texture steps then put their texture on its
    // material.
    EXPECT_FLOAT_EQ(mesh->transform().Position().z, -2);
    PastStartWait();
    auto* r = mesh->GetComponentInChildren<Engine::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->GetMaterial().MainTexture(), nullptr);
    auto* source = loader->Object().GetComponent<Engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    // Volume 0 keeps the warmed-up sound from being heard.
    EXPECT_FLOAT_EQ(source->Volume(), 0);
    EXPECT_NE(source->Clip(), nullptr);
}

TEST_F(SceneLoaderTest, MapGraphStepBuildsUnderTheLoader) {
    std::string key;
    Engine::SceneObject* root = nullptr;
    // The hook captures locals by reference, so it has to be cleared before the test returns,
    // which is done right after the step.
    Scenes::LoaderSeams::BuildMapPosLinkData = [&](const std::string& k, Engine::SceneObject* r) {
        key = k;
        root = r;
    };
    auto* loader = Start({"#OnLoaded"});
    EXPECT_TRUE(loader->_RunStep("#MapPosLinkData:m01"));
    Scenes::LoaderSeams::BuildMapPosLinkData = nullptr;
    EXPECT_EQ(key, "m01");
    // The graph is built under the loader's own object and so shares its lifetime.
    EXPECT_EQ(root, &loader->Object());
}

TEST_F(SceneLoaderTest, SceneThatEndedDuringLoadingIsNotCalled) {
    auto* loader = Start({"#Init", "#OnLoaded"});
    (void)loader;
    Engine::SceneObject::Destroy(&scene->Object());
    // The pointer would dangle once the object is gone, so it is dropped at once.
    scene = nullptr;
    RunSeconds(2);
    // The loader still runs to its end and removes itself, but leaves out the calls to the scene
    // that no longer exists.
    EXPECT_EQ(Engine::SceneObject::Find("loader"), nullptr);
    EXPECT_TRUE(calls.empty());
}
