/*
 * Opens the help screen on small page files made by the tests and follows its life: the controls
 * at once, the first page a little later, the sliding page turn, and the callback and removal at
 * the end. Tap presses a sprite where it is drawn, so hit testing and the disabled state during a
 * turn are covered too. The time spent inside Tap counts towards the turn, which matters for the
 * waits around it.
 */
#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/input/TouchInjector.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "framework/GameException.h"
#include "scenes/HelpBehaviourScript.h"
#include "stage/ShopFixture.h"

namespace {

using X2D::XGUI::GUISprite;
using X2D::XGUI::GUISpriteText;

// The sprites one open screen puts into the GUI; they must be there after opening and gone after
// closing.
const char* const KEYS[] = {"help_back",       "help_next_bt",   "help_prev_bt", "help_back_bt",
                            "help_img_sprite", "help_desc_text", "help_page"};

class HelpTest : public ShopTest {
protected:
    // A help file of pages (picture, text).
    static void PutHelp(const std::string& name, const std::vector<std::pair<std::string, std::string>>& pages) {
        // Names and texts go into the XML unescaped, so a test must not pass characters such as <
        // or & in them.
        std::string xml = "<help>";
        for (auto& [img, text] : pages) xml += "<p img=\"" + img + "\">" + text + "</p>";
        Put("data/sys/help/" + name + ".xml", xml + "</help>");
    }
    HelpBehaviourScript* Open(const std::string& name) {
        // The callback refers to the fixture, so the screen must not call it after the test has
        // ended.
        return HelpBehaviourScript::Create(name, [this] { ++closed; });
    }
    void Tap(const std::string& key) {
        // Asks for the position at the time of the tap, so a moved sprite is still hit.
        auto p = ScreenOfSprite(key);
        Engine::TouchInjector::Begin(0, {p.x, p.y});
        Frames(1);
        Engine::TouchInjector::End(0, {p.x, p.y});
        Frames(2);  // the ended touch still counts in its own frame
    }
    std::string Text(const std::string& key) { return Shown(Gui().Get<GUISpriteText>(key)); }
    bool Visible(const std::string& key) { return Gui().Get(key)->IsVisible; }
    float TextX() { return Gui().Get<GUISpriteText>("help_desc_text")->transform()->LocalPosition().x; }
    float PictureX() { return Gui().Get<GUISprite>("help_img_sprite")->GameObject->transform().LocalPosition().x; }
    Engine::Material& PictureMaterial() {
        return Gui().Get<GUISprite>("help_img_sprite")->GameObject->GetComponentInChildren<Engine::MeshRenderer>()->GetMaterial();
    }

    int closed = 0;
};

TEST_F(HelpTest, OpensWithItsControlsAndShowsTheFirstPageOneFrameLater) {
    PutHelp("t", {{"stage_move", "first"}, {"stage_combo", "second"}, {"map", "third"}});
    // Set to false first, so that the check below shows that opening the screen gives input back.
    Core::GameVar::CanOperator = false;
    auto* help = Open("t");
    EXPECT_EQ(help->Object().Name(), "help");
    EXPECT_TRUE(Core::GameVar::CanOperator);
    for (const char* key : KEYS) EXPECT_TRUE(Has(key)) << key;
    EXPECT_EQ(help->PageMax(), 3);
    EXPECT_TRUE(Visible("help_next_bt"));
    EXPECT_FALSE(Visible("help_prev_bt"));
    EXPECT_EQ(PictureMaterial().GetColor().a, 0) << "invisible until the page is set";
    EXPECT_FALSE(PictureMaterial().MainTexture());
    EXPECT_EQ(Text("help_desc_text"), "");

    // The pages are set up after the controls: until then the picture is transparent and the text
    // empty.
    Frames(2);
    EXPECT_EQ(Text("help_desc_text"), "first");
    EXPECT_EQ(Text("help_page"), "1/3");
    EXPECT_EQ(PictureMaterial().GetColor(), (Engine::Color{1, 1, 1, 1}));
    ASSERT_TRUE(Engine::Texture::Load("tex/help/stage_move"));
    EXPECT_EQ(PictureMaterial().MainTexture(), Engine::Texture::Load("tex/help/stage_move"));
    EXPECT_FLOAT_EQ(TextX(), 0) << "the first page does not slide";
    EXPECT_FLOAT_EQ(PictureX(), 0);

    // The arrows sit one width in from the side edges, the back button in the upper corner.
    auto next = ScreenOfSprite("help_next_bt");
    auto prev = ScreenOfSprite("help_prev_bt");
    // 0.3 units span the 640 pixels of height, so 0.04 units are about 85.3 pixels: the next arrow
    // lies at x 1050.7 and the previous one at 85.3.
    EXPECT_NEAR(next.x, 1136 - 0.04f / 0.3f * 640, 1.0f);
    EXPECT_NEAR(prev.x, 0.04f / 0.3f * 640, 1.0f);
    auto back = ScreenOfSprite("help_back_bt");
    // By the same scale 0.03 is 64 pixels and 0.015 is 32, which puts the button at about (63,
    // 609), with y counted from the bottom.
    EXPECT_NEAR(back.x, -1 + 0.03f / 0.3f * 640, 1.0f);
    EXPECT_NEAR(back.y, 641 - 0.015f / 0.3f * 640, 1.0f);
    EXPECT_NEAR(Gui().Get<GUISprite>("help_back_bt")->GameObject->transform().Position().z, 2.092f, 1e-5f);
    EXPECT_EQ(closed, 0);
}

TEST_F(HelpTest, NextSlidesOutJumpsAcrossAndComesBack) {
    PutHelp("t", {{"stage_move", "first"}, {"stage_combo", "second"}, {"map", "third"}});
    Open("t");
    Frames(2);
    Tap("help_next_bt");
    EXPECT_FALSE(Gui().Get("help_back_bt")->IsEnabled) << "no taps during the turn";
    EXPECT_FALSE(Gui().Get("help_next_bt")->IsEnabled);
    EXPECT_TRUE(Visible("help_prev_bt"));
    // Chosen to fall late in the outward slide. The tap that follows runs three more frames, and
    // with the 0.05 s after it the page has passed the jump to the other side.
    RunSeconds(0.18f);
    EXPECT_GT(TextX(), 0.3f) << "sliding toward +x";
    EXPECT_GT(PictureX(), 0.3f);
    Tap("help_back_bt");
    EXPECT_EQ(closed, 0) << "the back button takes no tap while turning";
    RunSeconds(0.05f);
    EXPECT_LT(TextX(), -0.3f) << "jumped to the other side";
    EXPECT_LT(PictureX(), -0.3f);
    RunSeconds(0.25f);
    EXPECT_NEAR(TextX(), 0, 1e-6f);
    EXPECT_NEAR(PictureX(), 0, 1e-6f);
    EXPECT_EQ(Text("help_desc_text"), "second");
    EXPECT_EQ(Text("help_page"), "2/3");
    // The buttons are checked a little after the page has come to rest, since a tap taken earlier
    // could start a second turn over the first.
    RunSeconds(0.1f);
    EXPECT_TRUE(Gui().Get("help_back_bt")->IsEnabled);
    EXPECT_TRUE(Gui().Get("help_next_bt")->IsEnabled);

    Tap("help_next_bt");
    RunSeconds(0.7f);
    EXPECT_EQ(Text("help_page"), "3/3");
    EXPECT_FALSE(Visible("help_next_bt")) << "the last page: only the previous arrow";
    EXPECT_TRUE(Visible("help_prev_bt"));
    // Turning back must end at exactly 0 as well, although the slide runs the other way.
    Tap("help_prev_bt");
    RunSeconds(0.7f);
    EXPECT_EQ(Text("help_desc_text"), "second");
    EXPECT_NEAR(TextX(), 0, 1e-6f) << "back from the other side";
}

TEST_F(HelpTest, OnePageShowsNoArrowsAndTextsAreCutToTheirSlots) {
    // The leading tab and the line break are there to be removed. The break leaves nothing in its
    // place; the space in "runs past" is the one that begins the second line.
    PutHelp("t", {{"stage_move", "\tA long page text that runs\r\n past thirty characters"}});
    auto* help = Open("t");
    Frames(2);
    EXPECT_FALSE(Visible("help_next_bt"));
    EXPECT_FALSE(Visible("help_prev_bt"));
    EXPECT_EQ(Text("help_page"), "1/1");
    EXPECT_EQ(help->TextList()[0], "A long page text that runs past thirty characters");
    // Only the label is cut, to its first 30 characters, which end in "pas"; the list keeps the
    // whole text.
    EXPECT_EQ(Text("help_desc_text"), "A long page text that runs pas");
}

TEST_F(HelpTest, BackCallsTheCallerThenRemovesTheScreen) {
    PutHelp("t", {{"stage_move", "first"}, {"stage_combo", "second"}});
    // Starts as true, so the false expected below can only come from a callback that ran while the
    // GUI was still there.
    bool guiGoneAtCall = true;
    HelpBehaviourScript::Create("t", [&] {
        ++closed;
        guiGoneAtCall = !Has("help_back_bt");
    });
    Frames(2);
    Tap("help_back");  // the backdrop takes the tap and does nothing
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(Has("help_page"));
    Tap("help_back_bt");
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(guiGoneAtCall) << "the callback runs before the screen goes";
    // The removal takes effect after the tap's frames, so one more frame runs before the screen is
    // looked for.
    Frames(1);
    EXPECT_EQ(Engine::SceneObject::Find("help"), nullptr);
    for (const char* key : KEYS) EXPECT_FALSE(Has(key)) << key;
}

TEST_F(HelpTest, RunsTheScenesTimerWhileOpen) {
    PutHelp("t", {{"stage_move", "first"}});
    int ticks = 0;
    struct Tick : Core::TimerActions::TimerAction {
        int* n;
        explicit Tick(int* c) : TimerAction(10, 0), n(c) {}
        void Update() override { ++*n; }
    };
    Core::GameVar::Timer->Add(std::make_shared<Tick>(&ticks));
    Open("t");
    Frames(3);
    // Three frames give exactly three updates: the open screen drives the shared timer, and no one
    // else drives it a second time.
    EXPECT_EQ(ticks, 3);
}

TEST_F(HelpTest, FileWithoutPagesOpensEmptyAndMissingFileFails) {
    Put("data/sys/help/none.xml", "<help/>");
    auto* help = Open("none");
    Frames(3);
    // A file without pages is valid and can still be closed; the arrows stay hidden because there
    // is nowhere to turn.
    EXPECT_EQ(help->PageMax(), 0);
    EXPECT_FALSE(Visible("help_next_bt"));
    EXPECT_FALSE(Visible("help_prev_bt"));
    EXPECT_EQ(Text("help_desc_text"), "");
    Tap("help_back_bt");
    EXPECT_EQ(closed, 1);
    Frames(1);
    // A missing file, unlike an empty one, throws out of Create.
    EXPECT_THROW(Open("absent"), Core::GameException);
}

TEST_F(HelpTest, ShippedHelpFilesFitTheirSlots) {
    for (const char* name : {"map", "status", "equip", "skill", "game"}) {
        auto* help = Open(name);
        Frames(2);
        EXPECT_GE(help->PageMax(), 1) << name;
        for (size_t i = 0; i < help->TextList().size(); ++i) {
            // The same 30 characters at which the label cuts, so a longer shipped text would lose
            // its end on screen.
            EXPECT_LE(help->TextList()[i].size(), 30u) << name << " page " << i;
            EXPECT_TRUE(Engine::Resources::Exists("tex/help/" + help->ImageList()[i])) << name;
        }
        // The screens share their GUI keys, so one has to be gone, frame included, before the next
        // opens.
        Engine::SceneObject::Destroy(&help->Object());
        Frames(1);
    }
}

}  // namespace
