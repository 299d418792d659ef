#include "scenes/TitleFixture.h"
#include "support/Golden.h"

namespace {

class TitleGoldenTest : public TitleTest {
protected:
    bool Surface() const override { return true; }
};

// The first menu over the gray background, the smoke rising.
TEST_F(TitleGoldenTest, StartMenuWithTheTitlePicture) {
    WriteSave(0, "c001", "7");
    OpenTitle();
    RunSeconds(1);
    ExpectGolden(*surface_, "title_start");
}

}  // namespace
