#include "PlayFixture.h"

#include <set>

#include "engine/core/SceneObject.h"
#include "framework/GameVar.h"
#include "gamedata/DataManager.h"
#include "scenes/worldmap/MapBehaviourScript.h"
#include "scenes/worldmap/MapController.h"
#include "scenes/worldmap/MapPosLinkData.h"
#include "scenes/worldmap/MapStageData.h"
#include "engine/render/Camera.h"
#include "framework/CameraManager.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/TapFinger.h"
#include "tutorials/HowtoLevelUpBehaviour.h"
#include "tutorials/HowtoMapControlBehaviour.h"
#include "gamedata/records/ChrStatus.h"
#include "gamedata/records/PlayerData.h"

namespace {

using Core::DataManager;
using Core::GameVar;

class LessonPlayTest : public PlayTest {
protected:
    static bool Exists(const char* name) { return Engine::SceneObject::Find(name) != nullptr; }
    static bool MapOn() {
        auto* obj = Engine::SceneObject::Find(MapBehaviourScript::OBJECT_NAME);
        auto* map = obj ? obj->GetComponent<MapBehaviourScript>() : nullptr;
        return map && map->Enabled();
    }
    static bool HasVar(const char* name) { return DataManager::Vars && DataManager::Vars->ContainsKey(name); }
    static HowtoMapControlBehaviour* MapLesson() {
        auto* obj = Engine::SceneObject::Find("HowtoMapControlBehaviour");
        return obj ? obj->GetComponent<HowtoMapControlBehaviour>() : nullptr;
    }
    // Where the lesson's finger points, on the screen (pixels from the lower left), while shown.
    static std::optional<Engine::Vector2> FingerOnScreen() {
        auto* obj = Engine::SceneObject::Find("TapFinger");
        auto* finger = obj ? obj->GetComponent<TapFinger>() : nullptr;
        if (!finger || !finger->IsShow()) return std::nullopt;
        const Engine::Vector3 s = GameVar::Camera->GUICam->WorldToScreenPoint(obj->transform().Position());
        return Engine::Vector2{s.x, s.y};
    }
    static Engine::Vector2 OnScreen(Engine::Camera* cam, Engine::Vector2 world) {
        const Engine::Vector3 s = cam->WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }
    static bool FingerOnButton(const char* key) {
        const auto at = FingerOnScreen();
        if (!at || !GameVar::GUICon->ContainsKey(key)) return false;
        const Engine::Vector3 w = X2D::XGUI::GUIController::ScreenToGUI({at->x, at->y, 0});
        return GameVar::GUICon->Find(key)->Rect.Contains({w.x, w.y});
    }
    // Where the arena's position stands, in the map's own frame and on the view.
    static Engine::Vector3 ArenaLocal() {
        auto* map = Engine::SceneObject::Find(MapBehaviourScript::OBJECT_NAME)->GetComponent<MapBehaviourScript>();
        return map->Controller->PosLink()->Get("arena1").Pos;
    }
};

// The first visit to the map after s00 teaches it: a drag, a tap on the arena next to s00, the go
// button, which enters the arena. Left by its pause menu, the map comes back without the lesson,
// and with no level-up points to spend without the level-up lesson either: the map is the player's.
TEST_F(LessonPlayTest, TheMapLessonEntersTheArenaOnceAndTheNextVisitIsThePlayers) {
    Replay("map_lesson");
    ASSERT_TRUE(RunUntilScene("map", 180)) << "still in " << Scene();
    ASSERT_TRUE(RunUntil([] { return Exists("HowtoMapControlBehaviour"); }, 2)) << "no map lesson";
    EXPECT_TRUE(HasVar("how_map_shown"));
    RunFor(0.5f);
    EXPECT_FALSE(MapOn()) << "the lesson holds the map";
    // the lesson's fixed points are the arena as the player sees it: the stage tap it asks for lies
    // on the arena's marker once the view is back on the player, and the walk ends on it
    ASSERT_TRUE(RunUntil([] { return MapLesson() && MapLesson()->EventIndex() == 2; }, 20));
    RunFor(2);  // the view back on the marker, before the tap
    const Engine::Vector3 root = GameVar::Root->transform().Position();
    const Engine::Vector3 arena = ArenaLocal();
    EXPECT_LT(Engine::Vector2::Distance({arena.x + root.x, arena.y + root.y}, HowtoMapControlBehaviour::STAGE_POS),
              0.02f);
    const auto finger = FingerOnScreen();
    ASSERT_TRUE(finger) << "no finger on the stage to tap";
    EXPECT_LT(Engine::Vector2::Distance(*finger, OnScreen(GameVar::Camera->MainCam.Get(), HowtoMapControlBehaviour::STAGE_POS)),
              8.0f)
        << "the finger points beside the stage";
    ASSERT_TRUE(RunUntil([] { return MapLesson() && MapLesson()->IsTapGUI(); }, 10)) << "the stage tap missed";
    EXPECT_TRUE(FingerOnButton("go_bt")) << "the finger points beside the go button";
    const Engine::Vector3 marker = Engine::SceneObject::Find("player")->transform().LocalPosition();
    EXPECT_NEAR(marker.x, arena.x, 1e-4f);
    EXPECT_NEAR(marker.y, arena.y, 1e-4f);
    ASSERT_TRUE(RunUntilScene("game", 30)) << "the lesson's go button entered nothing";
    EXPECT_EQ(DataManager::CurrentStage, std::optional<std::string>("a01")) << "the arena's first bout";
    ASSERT_TRUE(RunUntilScene("map", 60)) << "still in " << Scene();
    RunFor(4);
    EXPECT_EQ(Scene(), "map");
    EXPECT_FALSE(Exists("HowtoMapControlBehaviour")) << "the map lesson ran again";
    EXPECT_FALSE(Exists("HowtoLevelUpBehaviour")) << "a level-up lesson without points";
    EXPECT_FALSE(HasVar("how_lvup_shown"));
    EXPECT_EQ(DataManager::PlayerData->LevelUpCount.Get(), 0);
    EXPECT_TRUE(MapOn());
    EXPECT_TRUE(GameVar::CanOperator);
    EXPECT_EQ(DataManager::CurrentStageOnMap, std::optional<std::string>("arena1"));
    ExpectScreen("play_map_after_the_arena");
}

// The level-up lesson: status button, HP's plus, apply, OK, back, each tapped where its finger
// points; the point is spent and saved and the map runs again. A first level-up takes several
// stages of play, so the test starts from a save with one point, written by the game's own save
// code; the real way there is played by the other play tests up to the map.
TEST_F(LessonPlayTest, TheLevelUpLessonSpendsThePointAndHandsTheMapBack) {
    ASSERT_TRUE(RunUntilScene("title", 10));  // the start-up has made the player's records
    DataManager::LoadPlayerStatus("c001");
    DataManager::PlayerData->Reset();
    DataManager::Vars->Clear();
    for (const char* v : {"s00_unlocked", "s01_unlocked", "s00_cleared", "arena1_unlocked", "tutorial1_shown",
                          "how_map_shown"})
        DataManager::Vars->Set(v, std::string("1"));
    DataManager::CurrentStageOnMap = "s00";
    DataManager::PlayerData->LevelUpCount.Set(1);
    DataManager::SaveSlot = 0;
    ASSERT_TRUE(DataManager::SaveGame());
    DataManager::Vars->Clear();

    Replay("levelup_lesson");
    ASSERT_TRUE(RunUntilScene("map", 30)) << "still in " << Scene();
    ASSERT_TRUE(RunUntil([] { return Exists("HowtoLevelUpBehaviour"); }, 2)) << "no level-up lesson";
    EXPECT_FALSE(Exists("HowtoMapControlBehaviour"));
    EXPECT_TRUE(HasVar("how_lvup_shown"));
    const int hp = DataManager::PlayerStatus->BaseHP;
    // each finger, once shown, points at the button its step asks for
    std::set<std::string> pointedAt, missed;
    ASSERT_TRUE(RunUntil(
        [&] {
            auto* obj = Engine::SceneObject::Find("HowtoLevelUpBehaviour");
            auto* lesson = obj ? obj->GetComponent<HowtoLevelUpBehaviour>() : nullptr;
            if (!lesson) return true;
            const auto key = HowtoLevelUpBehaviour::ExpectedKey(lesson->EventIndex());
            if (key && lesson->IsTapGUI() && FingerOnScreen())
                (FingerOnButton(key->c_str()) ? pointedAt : missed).insert(*key);
            return false;
        },
        25))
        << "the lesson never ended";
    EXPECT_EQ(pointedAt, (std::set<std::string>{"status_bt", "status_hp_up_bt", "levelup_apply_bt",
                                                "levelup_apply_ok", "status_back_bt"}));
    EXPECT_TRUE(missed.empty()) << "a finger beside " << *missed.begin();
    EXPECT_TRUE(MapOn());
    EXPECT_EQ(DataManager::PlayerData->LevelUpCount.Get(), 0);
    EXPECT_GT(DataManager::PlayerStatus->BaseHP, hp) << "HP raised by the point";
    RunFor(2);
    ExpectScreen("play_map_after_the_levelup_lesson");
    // the confirmation saved the spent point and the lesson's mark
    DataManager::Vars->Clear();
    DataManager::PlayerData->LevelUpCount.Set(5);
    ASSERT_TRUE(DataManager::LoadGame());
    EXPECT_EQ(DataManager::PlayerData->LevelUpCount.Get(), 0);
    EXPECT_TRUE(HasVar("how_lvup_shown"));
}

}  // namespace
