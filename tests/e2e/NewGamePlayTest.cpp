#include "PlayFixture.h"

namespace {

class NewGamePlayTest : public PlayTest {};

TEST_F(NewGamePlayTest, TitleToCharacterSelect) {
    Replay("new_game");
    ASSERT_TRUE(RunUntilScene("chr_select", 30)) << "still in " << Scene();
    printf("frame %ld\n", Frame());
    ExpectScreen("play_chr_select");
}

}  // namespace
