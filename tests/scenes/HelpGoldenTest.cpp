/*
 * Renders page two of the shipped game help, after the page turn has come to rest, and compares it
 * with a stored picture.
 */
#include <gtest/gtest.h>

#include "scenes/HelpBehaviourScript.h"
#include "stage/ShopFixture.h"
#include "support/Golden.h"

namespace {

class HelpGoldenTest : public ShopTest {
protected:
    bool Surface() const override { return true; }
};

TEST_F(HelpGoldenTest, SecondPageOfTheStageHelp) {
    auto* help = HelpBehaviourScript::Create("game", nullptr);
    Frames(2);
    help->_Input_HitGUI("help_next_bt");
    RunSeconds(0.6f);
    ExpectGolden(*surface_, "help_game_page2");
}

}  // namespace
