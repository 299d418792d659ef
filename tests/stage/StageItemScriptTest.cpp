/*
 * Runs short script bodies through a real script host and checks what they did to traps and
 * pickups found by name. Set-up writes a small trap with its model and clip as test content. Run
 * wraps the body in a function, builds a new host and executes it at once. Scene objects outlive
 * the host that made them, so a later Run can address a trap placed by an earlier one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "framework/GameVar.h"
#include "gamedata/DataManager.h"
#include "script/host/ScriptEvent.h"
#include "script/host/ScriptServices.h"
#include "script/Scripter.h"
#include "stage/GameItem.h"
#include "stage/TrapObject.h"
#include "stage/fighters/FighterFixture.h"

using Engine::SceneObject;
using Engine::Vector3;

namespace {

// The stage script's ways to traps and pickups, through the real host.
class StageItemScriptTest : public FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        Core::ScriptEvent::_ResetStatics();
        Put("model/trap/t_box.model",
            "<model><node name=\"t_box\"><anim clips=\"mot/trap/t/open\"/><quad size=\"0.1 0.1\"/></node></model>");
        Put("mot/trap/t/open.clip", "<clip length=\"0.5\"><track prop=\"scale.y\"><key t=\"0\" v=\"0\"/>"
                                    "<key t=\"0.5\" v=\"1\"/></track></clip>");
        Put("data/trap/t.xml", "<trap><ModelPath>t_box</ModelPath><time>10</time><IsScroll>true</IsScroll>"
                               "<ZRadLen>0.1</ZRadLen><ZRadSpeed>1</ZRadSpeed><end><rec n=\"end\"/></end></trap>");
    }
    void TearDown() override {
        // The host is released before the shared script state is reset.
        host.reset();
        Core::ScriptEvent::_ResetStatics();
        FighterTest::TearDown();
    }
    void Run(const std::string& body) {
        Put(std::string(Core::ScriptEvent::SCRIPT_PATH) + "t.txt", "function f(){ " + body + " }");
        // The script file is rewritten on each call and the last host is dropped here, so a body
        // cannot call functions from an earlier one.
        host = std::make_unique<Core::ScriptEvent>("t", nullptr);
        host->Script()->Exec("f");
    }
    std::unique_ptr<Core::ScriptEvent> host;
};

TEST_F(StageItemScriptTest, PlaceEndFreezeAndAnimateATrapByName) {
    Run("addTrap('gate', 't', 1.5, 0.25);");
    auto* obj = SceneObject::Find("gate");
    ASSERT_TRUE(obj);
    auto* trap = TrapObject::Of(*obj);
    ASSERT_TRUE(trap);
    EXPECT_EQ(trap->GetPosition(), (Vector3{1.5f, 0, 0.25f}));

    Run("trap_zrad_flag('gate', false); anim('trap', 'gate', 'open', true);");
    EXPECT_FALSE(trap->IsZRad);
    EXPECT_TRUE(trap->GetModel()->GetComponent<Engine::Animation>()->IsPlaying("open"));
    // ZRad is still pi after three frames although the trap's data gives it a speed of 1, so the
    // cleared flag holds it.
    Frames(3);
    EXPECT_FLOAT_EQ(trap->ZRad(), 3.1415927f) << "frozen";

    // The second call must do nothing: the log below holds a single "end" note.
    Run("endTrap('gate'); endTrap('gate');");
    EXPECT_TRUE(trap->IsEnd());
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"end@?"});
}

TEST_F(StageItemScriptTest, EndingSomethingThatIsNoTrapIsAScriptError) {
    // The object exists but carries no trap, so the error is about its kind and not about a
    // missing name.
    SceneObject::Create("rock");
    try {
        Run("endTrap('rock');");
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("endTrap: no trap rock"), std::string::npos) << e.what();
    }
}

TEST_F(StageItemScriptTest, DroppedItemsLieStill) {
    PutStatus("t_p");
    Put("model/item/t_box.model", "<model><node name=\"t_box\"><quad size=\"0.02 0.02\"/></node></model>");
    Put("data/item/t.xml", "<item><ModelPath>t_box</ModelPath><ModelScale>1</ModelScale>"
                           "<Rect x=\"-0.01\" y=\"0\" w=\"0.02\" h=\"0.02\"/></item>");
    // The numbers are x, height and depth, as the position below shows.
    Run("dropItem('t', 0.5, 0, 0.1);");
    auto* obj = SceneObject::Find("game_item");
    ASSERT_TRUE(obj);
    auto* item = obj->GetComponent<GameItem>();
    Frames(2);
    EXPECT_FALSE(item->IsFly());
    EXPECT_EQ(item->Pos(), (Vector3{0.5f, 0, 0.1f})) << "thrown with (0, 0, 0)";
}

}  // namespace
