// Presentation and control commands: animations, fighter flags, effects, sounds, camera, time,
// delayed lists and script calls.
#include "ActionFixture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "framework/CameraManager.h"
#include "framework/timeractions/CameraFocusTimerAction.h"
#include "framework/GameException.h"
#include "framework/ScopedEntry.h"
#include "stage/Effect.h"
#include "script/ScriptTestHost.h"

using namespace Core::Actions;
using Core::GameVar;

namespace {

// Commands are built from element text and executed at once, so each test covers parsing and
// execution together. Results are read from the sender's log, the timer, the camera or the sound
// list.
class ControlActionsTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        // Wide limits around the origin leave room for the small camera moves below, which are
        // about a tenth of a unit.
        GameVar::Camera->Limit = {-10, -10, 20, 20};
    }
    // Runs the element once for the sender.
    void Run(const std::string& xml, IActionSender* sender) { Build(xml)->Exec(sender); }
    // The player has to be in GameVar::Player as well as in Chrs; the camera commands throw while
    // GameVar::Player is not set.
    std::shared_ptr<FakePlayer> MakePlayer() {
        auto p = std::make_shared<FakePlayer>("player", PLAYER);
        GameVar::Player = p;
        GameVar::Chrs.push_back(p);
        return p;
    }
};

// The group written first has the longer delay, which shows that groups run by delay and not by
// their order in the element.
TEST_F(ControlActionsTest, TimerExecRunsGroupsByTheirOwnDelays) {
    MakePlayer();
    FakeSender s;
    Run(R"(<timer_exec><a delay="0.5"><anim key="late"/></a><b delay="0.2"><anim key="early1"/><anim key="early2"/></b></timer_exec>)",
        &s);
    EXPECT_TRUE(s.log.calls.empty());
    // StepSeconds counts 64 frames to the second, so 0.3 s is 19 frames, or about 0.297 s: past
    // the 0.2 s group and short of the 0.5 s one. The next 19 frames reach about 0.594 s.
    StepSeconds(0.3f);
    EXPECT_EQ(s.log.calls, (std::vector<std::string>{"anim early1 1.000000", "anim early2 1.000000"}));
    StepSeconds(0.3f);
    ASSERT_EQ(s.log.calls.size(), 3u);
    EXPECT_EQ(s.log.calls[2], "anim late 1.000000");
}

TEST_F(ControlActionsTest, TimerExecWithAGoneSenderRunsOnlyWhatNeedsNoSender) {
    auto owner = std::make_unique<FakeSender>();
    Run(R"(<timer_exec><a delay="0.1"><anim key="x"/><sound key="coin02"/><enemy_count count="2"/></a></timer_exec>)",
        owner.get());
    // End has to come before the reset, since it announces the departure through the still living
    // sender; the pending list can then let go of its pointer.
    owner->End();
    owner.reset();  // the memory is gone too: nothing may reach it
    StepSeconds(0.2f);
    // The anim comes first in the list and is skipped, yet the commands behind it still run.
    EXPECT_EQ(Sounds("coin02"), 1);
    EXPECT_EQ(GameVar::EnemyCount, 2);
}

TEST_F(ControlActionsTest, TimerExecRunsWithoutAnySender) {
    // The spawn effect's list has no sender: the commands that need none still act.
    Run(R"(<timer_exec><a delay="0"><sound key="pi"/><anim key="x"/></a></timer_exec>)", nullptr);
    // Even a delay of 0 goes through the timer, so frames have to pass before the sound is
    // checked.
    Step(2);
    EXPECT_EQ(Sounds("pi"), 1);
}

TEST_F(ControlActionsTest, SecondTimeScaleReplacesTheFirstRestore) {
    auto first = Build(R"(<timescale scale="0.5" time="1"/>)");
    auto second = Build(R"(<timescale scale="0.25" time="1"/>)");
    first->Exec(nullptr);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.5f);
    StepSeconds(0.1f);
    second->Exec(nullptr);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.25f);
    // 61 frames here bring the first command to 67 frames (1.05 s), past its 1 s, while the second
    // is at 0.95 s. The last 6 frames take the second past its end too. The second is counted in
    // unscaled time, as at scale 0.25 those frames would make only about 0.26 s.
    StepSeconds(0.95f);  // past the first's end: its restore was replaced
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.25f);
    StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
}

TEST_F(ControlActionsTest, NegativeTimeScaleIsRefused) {
    // The refusal is silent: an exception out of Run would fail the test, and the scale stays at
    // 1.
    Run(R"(<timescale scale="-2" time="1"/>)", nullptr);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
}

TEST_F(ControlActionsTest, CameraOffsetIsMirroredByTheSenderFacing) {
    MakePlayer();
    auto offsetAfter = [&](float dir_x) {
        // Both measurements share one camera and one Root, so Root goes back to the origin before
        // each.
        GameVar::Root->transform().SetPosition({0, 0, 0});
        FakeSender s;
        s.dir = {dir_x, 0};
        Run(R"(<cam_offset x="0.1" y="0.05" time="0.25" endtime="5"/>)", &s);
        // 32 frames make 0.5 s, twice the move time of 0.25 s. The timer is not updated here, so
        // the pending return cannot run and disturb the measured position.
        for (int i = 0; i < 32; ++i) {
            Frames(1);
            GameVar::Camera->Update();
        }
        return GameVar::Root->transform().Position();
    };
    const Engine::Vector3 facingRight = offsetAfter(1);
    // Root moves against the offset in x: facing 1 turns 0.1 into -0.1, facing -1 turns it into
    // 0.1. The y part keeps its sign and is not mirrored.
    EXPECT_NEAR(facingRight.x, -0.1f, 1e-4f);
    EXPECT_NEAR(facingRight.y, 0.05f, 1e-4f);
    EXPECT_NEAR(offsetAfter(-1).x, 0.1f, 1e-4f);
    // The return to the player is pending.
    EXPECT_NE(GameVar::Timer->Get<Core::TimerActions::CameraFocusTimerAction>(), nullptr);
}

TEST_F(ControlActionsTest, CameraFocusFollowsTheSenderThenReturns) {
    MakePlayer();
    FakeSender s;
    // A FakeSender has no game object until root is set, and the camera needs one to follow.
    s.root = Engine::SceneObject::Create("boss");
    Run(R"(<cam_focus zoom="0.3" speed="2" time="0.5"/>)", &s);
    EXPECT_EQ(GameVar::Camera->MoveType(), Core::CameraManager::MOVE_FOLLOW);
    EXPECT_FLOAT_EQ(GameVar::Camera->GetZoom(), 0.3f);
    auto back = GameVar::Timer->Get<Core::TimerActions::CameraFocusTimerAction>();
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->TimeMax, 0.5f);
    // A second focus replaces the pending return.
    Run(R"(<cam_focus zoom="0.3" speed="2" time="2"/>)", &s);
    // No frame has run since the first focus, so its return cannot have expired; a count of 1
    // means the second took its place.
    EXPECT_EQ(GameVar::Timer->Count(), 1);
    StepSeconds(2.1f);
    EXPECT_FLOAT_EQ(GameVar::Camera->GetZoom(), Core::CameraManager::DEFAULT_ZOOM);
}

TEST_F(ControlActionsTest, CameraCommandsNeedAPlayer) {
    FakeSender s;
    EXPECT_THROW(Run(R"(<cam_focus zoom="1" speed="1" time="1"/>)", &s), Core::GameException);
    EXPECT_THROW(Run(R"(<cam_offset x="0" y="0" time="1" endtime="1"/>)", &s), Core::GameException);
    // Both commands fail before they schedule anything, so no return is left pending.
    EXPECT_EQ(GameVar::Timer->Count(), 0);
}

TEST_F(ControlActionsTest, SoundDefaultsAndLoopCount) {
    Run(R"(<sound key="coin02"/>)", nullptr);
    ASSERT_EQ(Sound::SoundController::Items().size(), 1u);
    EXPECT_FLOAT_EQ(Sound::SoundController::Items()[0]->Source()->Pitch(), 1.0f);
    // No frame runs between the two sounds, so the first is still in the list and this one is at
    // index 1.
    Run(R"(<sound key="pi" pitch="1.5"/>)", nullptr);
    EXPECT_FLOAT_EQ(Sound::SoundController::Items()[1]->Source()->Pitch(), 1.5f);

    // loop 2 plays the clip twice.
    Engine::Audio::ClearEvents();
    Run(R"(<sound key="wood04" loop="2"/>)", nullptr);
    // The bound of 640 frames, 10 s, keeps a sound that does not end from hanging the test.
    for (int i = 0; i < 64 * 10 && Sounds("wood04") > 0; ++i) Frames(1);
    int plays = 0;
    for (const auto& e : Engine::Audio::Events())
        if (e.kind == Engine::AudioEvent::Kind::Play && e.clip == "sound/wood04") ++plays;
    EXPECT_EQ(plays, 2);
}

TEST_F(ControlActionsTest, ScriptCallPassesItsArgumentAndNeedsAScript) {
    std::vector<std::string> calls;
    bool busy = false;
    {
        // The entry is replaced only inside this block; the check after the block relies on the
        // former one being back.
        Core::ScopedEntry exec(GameVar::_ScriptExec, [&](const std::string& name, const std::vector<std::string>* args) {
            // Reporting true lets the command finish without an error, although the call is not
            // recorded.
            if (busy) return true;  // a function in progress: the interpreter drops the call
            std::string call = name + "(";
            // A command without arg may pass a null list, which gives empty brackets as in
            // "next()".
            if (args)
                for (const auto& a : *args) call += "'" + a + "'";
            calls.push_back(call + ")");
            return true;
        });
        Run(R"(<script_call key="boss" arg="3"/>)", nullptr);
        Run(R"(<script_call key="next"/>)", nullptr);
        busy = true;
        Run(R"(<script_call key="dropped"/>)", nullptr);
        EXPECT_EQ(calls, (std::vector<std::string>{"boss('3')", "next()"}));
    }
    // The script host's own entry: no running script here.
    EXPECT_THROW(Run(R"(<script_call key="f"/>)", nullptr), Core::GameException);
}

TEST_F(ControlActionsTest, ScriptCallIsDroppedWhileAFunctionRuns) {
    using Lib::Script::Object;
    // Here the real interpreter does the dropping. A function that calls "hold" stays in progress
    // until the test resumes it.
    ScriptTest::Loaded l("function boss(n){ out(n); hold(); } function other(){ out('other'); }");
    // "out" answers at once; "hold" waits until the test answers it.
    l.host.onCall = [&](const std::string& name, std::span<const Object>) {
        if (name == "out") l.s.Resume(Object());
    };
    // This always reports true, so a call the interpreter drops inside Exec raises no error in the
    // command.
    Core::ScopedEntry exec(GameVar::_ScriptExec, [&](const std::string& name, const std::vector<std::string>* args) {
        std::vector<Object> values;
        if (args)
            for (const auto& a : *args) values.emplace_back(a);
        l.s.Exec(name, values);
        return true;
    });
    Run(R"(<script_call key="boss" arg="3"/>)", nullptr);
    Run(R"(<script_call key="other"/>)", nullptr);  // boss still waits: dropped
    ASSERT_EQ(l.host.Outs().size(), 1u);
    EXPECT_EQ(l.host.Outs()[0].ToText(), "3");
    // Answers the waiting "hold", which lets boss finish; the same call that was dropped before
    // now runs.
    l.s.Resume(Object());
    Run(R"(<script_call key="other"/>)", nullptr);
    ASSERT_EQ(l.host.Outs().size(), 2u);
    EXPECT_EQ(l.host.Outs()[1].ToText(), "other");
}

TEST_F(ControlActionsTest, HideGrabHidesTheHeldFighterAndDisablesTheActor) {
    auto actor = std::make_shared<FakeChr>("a", ENEMY);
    auto held = std::make_shared<FakeChr>("h", PLAYER);
    actor->SetGrabTarget(held, "hand");
    // Set again after the grab, so that the check below speaks for the command alone, whatever the
    // grab did to the flag.
    held->IsEnabled = true;
    Run(R"(<hide target="grab" enable="false"/>)", actor.get());
    EXPECT_EQ(held->log.calls, (std::vector<std::string>{"hide"}));
    EXPECT_TRUE(actor->log.calls.empty());
    // The target attribute picks who is hidden, while enable acts on the actor that runs the
    // command.
    EXPECT_FALSE(actor->IsEnabled);
    EXPECT_TRUE(held->IsEnabled);
    // Without enable the flag is left alone.
    Run(R"(<show target="self"/>)", actor.get());
    EXPECT_EQ(actor->log.calls, (std::vector<std::string>{"show"}));
    EXPECT_FALSE(actor->IsEnabled);
    // Nothing held.
    auto lone = std::make_shared<FakeChr>("l", ENEMY);
    EXPECT_THROW(Run(R"(<show target="grab"/>)", lone.get()), Core::GameException);
}

TEST_F(ControlActionsTest, FighterFlagsAndWait) {
    auto chr = std::make_shared<FakeChr>("c", ENEMY);
    Run(R"(<enabled flag="false"/>)", chr.get());
    // The capital F is deliberate: flags are read as false in this spelling too.
    Run(R"(<trans flag="False"/>)", chr.get());
    Run(R"(<wait time="0.75"/>)", chr.get());
    EXPECT_FALSE(chr->IsEnabled);
    EXPECT_FALSE(chr->IsTransform);
    EXPECT_EQ(chr->log.calls, (std::vector<std::string>{"wait 0.750000"}));
}

TEST_F(ControlActionsTest, ActorCommandsFromASenderWithoutActorFail) {
    // A trap has no actor, which is an error for these commands, whereas a null sender is accepted
    // and skipped.
    FakeSender trap;
    for (const char* xml : {R"(<enabled flag="true"/>)", R"(<trans flag="true"/>)", R"(<wait time="1"/>)",
                            R"(<show target="self"/>)", R"(<set_anim_key key="walk" value="w"/>)",
                            R"(<flash_eff color="1,1,1" time="1" shake="true" alpha="1"/>)"}) {
        EXPECT_THROW(Run(xml, &trap), Core::GameException) << xml;
        EXPECT_NO_THROW(Run(xml, nullptr)) << xml;  // no sender at all: nothing happens
    }
}

TEST_F(ControlActionsTest, SetAnimKeyRejectsOtherKeys) {
    auto chr = std::make_shared<FakeChr>("c", ENEMY);
    EXPECT_NO_THROW(Run(R"(<set_anim_key key="run" value="dash"/>)", chr.get()));
    try {
        Run(R"(<set_anim_key key="jump" value="hop"/>)", chr.get());
        // Reached only if the command accepts the key, which would otherwise pass unnoticed.
        ADD_FAILURE();
    } catch (const Core::GameException& e) {
        // The message carries both the key and the value, so a faulty element can be found from
        // the text.
        EXPECT_STREQ(e.what(), "SetAnimKey:jump,hop unknown key!");
    }
}

TEST_F(ControlActionsTest, DestroyRemovesAFighterOrTheOtherOwner) {
    auto chr = AddChr(std::make_shared<FakeChr>("c", ENEMY));
    Run("<destroy/>", chr.get());
    // A fighter is taken out of Chrs and marked removed, while a sender without an actor gets its
    // own Destroy call.
    EXPECT_TRUE(GameVar::Chrs.empty());
    EXPECT_TRUE(chr->IsRemoved);
    FakeSender item;
    Run("<destroy/>", &item);
    EXPECT_EQ(item.log.calls, (std::vector<std::string>{"destroy"}));
}

TEST_F(ControlActionsTest, EffectPartsGoToTheDisplayObject) {
    Put("data/eff/c_eff", R"(<eff><p key="a"/><q key="b"/></eff>)");
    auto eff = Build(R"(<eff key="c_eff"/>)");
    // Each model's node is named after its part, so the name of the shown child tells which part
    // an effect object belongs to.
    for (const char* part : {"a", "b"})
        Engine::Resources::SetOverlay(Cat("eff/", part, ".model"), Cat("<model><node name=\"", part, "\"/></model>"));
    FakeSender s;
    s.dir = {-1, 0};
    s.display = Engine::SceneObject::Create("model");
    s.display->transform().SetPosition({0.5f, 0.25f, 0});
    eff->Exec(&s);
    Step();  // each part shows its model
    std::vector<std::string> made;
    for (auto* obj : Engine::World::Objects())
        if (auto* e = obj->GetComponent<X2D::Eff::Effect>()) {
            const auto& shown = e->transform().Children();
            made.push_back(Cat(shown.empty() ? "-" : shown[0]->Object().Name(), e->IsFilp() ? " +x" : " -x"));
            // The position comes from the display object: the sender's own pos is left at its
            // default and differs from it.
            EXPECT_EQ(e->transform().Position(), s.display->transform().Position() + X2D::Eff::Effect::Z_OFFSET);
        }
    EXPECT_EQ(made, (std::vector<std::string>{"a -x", "b -x"}));
    FakeSender bare;
    // Without a display object there is nowhere to place the parts, so the command throws.
    EXPECT_THROW(eff->Exec(&bare), Core::GameException);
}

TEST_F(ControlActionsTest, TextEffectRisesAtTheSender) {
    FakeSender s;
    s.pos = {1, 2, 3};
    Run(R"(<txt_eff text="Ouch!" scale="2" R="1" G="0.5" B="0"/>)", &s);
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Ouch!");
    ExpectNear(texts[0].pos, {1, 2, 3});
    EXPECT_FLOAT_EQ(texts[0].scale, 2);
    // The element gives no alpha, and the text comes out opaque.
    EXPECT_EQ(texts[0].color, Engine::Color(1, 0.5f, 0, 1));
}

}  // namespace
