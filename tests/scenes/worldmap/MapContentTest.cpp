#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ModelTemplate.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "scenes/LoaderSeams.h"
#include "scenes/worldmap/MapCloudBehaviour.h"
#include "scenes/worldmap/MapController.h"
#include "scenes/worldmap/MapFixture.h"

namespace {

using Core::Map::MapController;

using MapContentTest = MapTest;

// The shipped world map loads whole, and every position can be walked to from the first stage
// once the positions are open.
TEST_F(MapContentTest, TheWorldMapLoadsAndEveryPositionIsReachable) {
    const auto status = Core::DataManager::GetMapStatus("m01");
    ASSERT_TRUE(status.PosLinkKey.has_value());
    // a first pass for the keys, a second with every position open
    std::vector<std::string> keys;
    {
        auto* player = Engine::SceneObject::Create("player", &Root()->transform());
        MapController probe(Root(), player, nullptr, status, std::string("s00"));
        for (const auto& p : probe.PosLink()->PosList()) keys.push_back(p->StageKey);
        Engine::SceneObject::Destroy(probe.MapModel());
        Engine::SceneObject::Destroy(player);
    }
    Frames(1);
    ASSERT_GE(keys.size(), 3u);
    for (const auto& k : keys) SetVar(k + "_unlocked");

    auto* player = Engine::SceneObject::Create("player", &Root()->transform());
    MapController map(Root(), player, nullptr, status, std::string("s00"));
    ASSERT_NE(map.ScriptEvent(), nullptr);
    for (const auto& k : keys) {
        auto path = map.PosLink()->GetMoveList("s00", k);
        EXPECT_TRUE(path.has_value()) << k;
    }
    EXPECT_NO_THROW(map.PosLink()->Get("s02")) << "the shop stage the shop button walks to";

    std::vector<MapCloudBehaviour*> clouds;
    map.MapModel()->GetComponentsInChildren(clouds);
    EXPECT_GE(clouds.size(), 3u);
    EXPECT_NE(map.MapModel()->transform().FindDeep("flag"), nullptr);
    Frames(2);
    EXPECT_EQ(map.MapModel()->transform().Find("animations"), nullptr);
    for (auto* c : clouds) EXPECT_GE(c->transform().LocalScale().x, 2);
}

// The map record is also the map scene's preload file: its warm-up steps are commands the
// loader knows and resources that exist, and the graph step builds the shipped graph.
TEST_F(MapContentTest, TheMapsPreloadStepsAreSound) {
    ChangeSceneBehaviourScript::StepList steps;
    ChangeSceneBehaviourScript::AddScenePreload("data/map/m01", steps);
    ASSERT_FALSE(steps.empty());
    bool graph = false;
    for (const std::string& step : steps) {
        if (step.rfind("#MapPosLinkData:", 0) == 0) {
            graph = true;
            auto* loader = Engine::SceneObject::Create("loader");
            EXPECT_NO_THROW(Scenes::LoaderSeams::BuildMapPosLinkData(step.substr(16), loader));
            EXPECT_GT(loader->transform().ChildCount(), 0);
        } else if (step.rfind("#Script:", 0) == 0) {
            EXPECT_NO_THROW(Core::ScriptEvent(step.substr(8), nullptr)) << step;
        } else {
            EXPECT_TRUE(Engine::Resources::Exists(step)) << step;
            if (step.rfind("model/", 0) == 0) {
                EXPECT_NE(Engine::ModelTemplate::Instantiate(step), nullptr) << step;
            }
        }
    }
    EXPECT_TRUE(graph);
    Scenes::LoaderSeams::BuildMapPosLinkData = nullptr;
}

}  // namespace
