/*
 * Builds position graphs from small XML texts and checks the reading, the markers in the scene,
 * hit tests and path searches. Load stores the text as an overlay file and constructs the graph
 * from it under the scene's root, and the helpers turn paths and markers into values that are easy
 * to compare. Lock, clear and bonus states come from game variables, which the tests set before
 * they load.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "framework/GameException.h"
#include "scenes/LoaderSeams.h"
#include "scenes/worldmap/MapFixture.h"
#include "scenes/worldmap/MapPosLinkData.h"

namespace {

using Core::Map::MapPosLinkData;
using Core::Map::MapStageData;

class PosLinkTest : public MapTest {
protected:
    // a - b - c - d in a row, with e beside b and c: a short cut b - e - d and a long way round
    static constexpr const char* GRAPH =
        "<g>"
        "<p name='a' x='0' y='0' z='0.1'><l>b</l></p>"
        "<p name='b' x='1' y='0' z='0.1'><l>c</l><l>e</l></p>"
        "<p name='c' x='2' y='0' z='0.1'><l>d</l></p>"
        "<p name='d' x='3' y='0' z='0.1'/>"
        "<p name='e' x='2' y='1' z='0.1'><l>d</l></p>"
        "</g>";

    MapPosLinkData& Load(const std::string& xml = GRAPH) {
        Put("data/map/t_pos.xml", xml);
        // The new graph is complete before it replaces the old one, so a failed load leaves link
        // as it was. The returned reference is good until the next successful Load.
        link = std::make_unique<MapPosLinkData>("t_pos", Root());
        return *link;
    }
    std::vector<std::string> Path(const std::string& from, const std::string& to) {
        auto list = link->GetMoveList(from, to);
        // No path and an empty path are different answers: a null list becomes "none", while a
        // path from a position to itself has no entries.
        if (!list) return {"none"};
        std::vector<std::string> keys;
        for (auto* p : *list) keys.push_back(p->StageKey);
        return keys;
    }
    static int CountChildren(const std::string& name) {
        int n = 0;
        // Looks at direct children only; each matching name adds one.
        for (auto* ch : Root()->transform().Children()) n += ch->Object().Name() == name;
        return n;
    }

    std::unique_ptr<MapPosLinkData> link;
};

TEST_F(PosLinkTest, ReadsPositionsInFileOrderWithMarkersFromTheVariables) {
    // These variables decide the marker counts below: a is the only cleared position, b, d and e
    // stay locked, and b alone has a bonus.
    SetVar("a_cleared");
    SetVar("a_unlocked");
    SetVar("bonus_b");
    SetVar("c_unlocked");
    auto& g = Load();
    ASSERT_EQ(g.PosList().size(), 5u);
    EXPECT_EQ(g.PosList()[0]->StageKey, "a");
    EXPECT_EQ(g.PosList()[4]->StageKey, "e");
    MapStageData& b = g.Get("b");
    EXPECT_EQ(b.Pos, (Engine::Vector3{1, 0, 0.1f}));
    // A square of side 0.1 centred on the position: 1 - 0.05 = 0.95 and 0 - 0.05 = -0.05.
    EXPECT_EQ(b.Rect, (Engine::Rect{0.95f, -0.05f, 0.1f, 0.1f}));
    EXPECT_TRUE(g.Get("a").IsCleared());
    EXPECT_FALSE(b.IsCleared());
    EXPECT_FALSE(b.IsUnLocked());
    EXPECT_TRUE(b.IsBonus());

    // one marker per position, a lock on each locked one, a tick on the bonus one
    EXPECT_EQ(CountChildren("point"), 1);
    EXPECT_EQ(CountChildren("point2"), 4);
    EXPECT_EQ(CountChildren("lock"), 3);
    EXPECT_EQ(CountChildren("check_ico"), 1);
    ASSERT_TRUE(b.Model);
    EXPECT_EQ(b.Model->transform().Parent(), &Root()->transform());
    EXPECT_EQ(b.Model->transform().LocalPosition(), b.Pos);
    auto* anim = b.Model->GetComponentInChildren<Engine::Animation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->IsPlaying("up"));

    // links both ways, in the order they were read
    std::vector<std::string> links;
    // The entry of a comes first in the file and links to b, so b holds a before its own c and e.
    for (auto* l : b.Links) links.push_back(l->StageKey);
    EXPECT_EQ(links, (std::vector<std::string>{"a", "c", "e"}));
}

TEST_F(PosLinkTest, BadGraphsAreErrors) {
    // The three failures while loading are a link to an unknown position, a coordinate that is no
    // number and a file that does not exist.
    EXPECT_THROW(Load("<g><p name='a' x='0' y='0' z='0'><l>zz</l></p></g>"), Core::GameException);
    EXPECT_THROW(Load("<g><p name='a' x='one' y='0' z='0'/></g>"), Core::GameException);
    EXPECT_THROW(MapPosLinkData("t_missing", Root()), Core::GameException);
    // The failed loads left link null, so a good graph is needed before the lookups.
    Load();
    EXPECT_THROW(link->Get("zz"), Core::GameException);
    EXPECT_THROW(link->GetMoveList("a", "zz"), Core::GameException);
}

TEST_F(PosLinkTest, HitTestFindsTheFirstUnlockedSquareInFileOrder) {
    Unlock({"a", "c", "e"});
    // The squares of b, c and e overlap: they span 0.45 to 0.55, 0.47 to 0.57 and 0.49 to 0.59 in
    // x. At 0.5 all three hold the point, while 0.58 is past c and lies only in e.
    Load("<g><p name='a' x='0' y='0' z='0'/><p name='b' x='0.5' y='0' z='0'/>"
         "<p name='c' x='0.52' y='0' z='0'/><p name='e' x='0.54' y='0' z='0'/></g>");
    struct Case {
        Engine::Vector2 at;
        const char* want;
    } cases[] = {
        {{0, 0}, "a"},         {{-0.05f, -0.05f}, "a"},  // the lower-left edge belongs to the square
        {{0.051f, 0}, nullptr},
        {{0.5f, 0}, "c"},  // b is locked: the next square holding the point
        {{0.58f, 0}, "e"}, {{3, 3}, nullptr},
    };
    for (const auto& c : cases) {
        MapStageData* hit = link->HitTest(c.at);
        EXPECT_EQ(hit ? hit->StageKey : std::string("none"), c.want ? c.want : "none") << c.at.x << "," << c.at.y;
    }
}

TEST_F(PosLinkTest, PathsTakeTheFewestLegsOverUnlockedPositions) {
    Unlock({"a", "b", "c", "d", "e"});
    Load();
    // The start is never part of a path, so staying in place takes no legs.
    EXPECT_EQ(Path("a", "a"), std::vector<std::string>{});
    EXPECT_EQ(Path("a", "b"), (std::vector<std::string>{"b"}));
    EXPECT_EQ(Path("a", "c"), (std::vector<std::string>{"b", "c"}));
    // two ways of three legs: either may be found
    const auto back = Path("d", "a");
    ASSERT_EQ(back.size(), 3u);
    EXPECT_TRUE(back[0] == "c" || back[0] == "e") << back[0];
    EXPECT_EQ(back[1], "b");
    EXPECT_EQ(back[2], "a");
    EXPECT_EQ(Path("e", "a"), (std::vector<std::string>{"b", "a"}));
    // searches leave nothing behind for the next one
    EXPECT_EQ(Path("a", "c"), (std::vector<std::string>{"b", "c"}));
}

TEST_F(PosLinkTest, LockedPositionsEndAPathButNeverCarryOne) {
    Unlock({"a", "b", "d", "e"});  // c locked
    Load();
    // With c locked, the way through e is the only one of three legs left.
    EXPECT_EQ(Path("a", "d"), (std::vector<std::string>{"b", "e", "d"}));
    EXPECT_EQ(Path("a", "c"), (std::vector<std::string>{"b", "c"})) << "a locked goal can be walked into";
    EXPECT_EQ(Path("d", "c"), (std::vector<std::string>{"c"}));
}

TEST_F(PosLinkTest, AnUnreachableGoalIsNotAnEmptyPath) {
    Unlock({"a", "c", "d", "e"});  // b, the only way out of a, locked
    // The sole link of a leads to b. Since b is locked it may end a path but not pass one on, so c
    // and d cannot be reached.
    Load();
    EXPECT_EQ(Path("a", "d"), (std::vector<std::string>{"none"}));
    EXPECT_EQ(Path("a", "c"), (std::vector<std::string>{"none"}));
    EXPECT_EQ(Path("b", "d"), (std::vector<std::string>{"none"})) << "a locked start goes nowhere";
    // Start and goal are the same here, which gives the empty path even at a locked position.
    EXPECT_EQ(Path("b", "b"), std::vector<std::string>{});
}

TEST_F(PosLinkTest, APairLinkedFromBothSidesIsStoredTwiceAndSearchesTheSame) {
    Unlock({"a", "b", "c"});
    Load("<g><p name='a' x='0' y='0' z='0'><l>b</l></p><p name='b' x='1' y='0' z='0'><l>a</l><l>c</l></p>"
         "<p name='c' x='2' y='0' z='0'/></g>");
    // Each link entry is stored at both ends. The pair a and b is listed twice, so a holds b
    // twice, and b holds a twice plus c, which makes three.
    ASSERT_EQ(link->Get("a").Links.size(), 2u);
    EXPECT_EQ(link->Get("a").Links[0], link->Get("a").Links[1]);
    EXPECT_EQ(link->Get("b").Links.size(), 3u);
    EXPECT_EQ(Path("a", "c"), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Path("c", "a"), (std::vector<std::string>{"b", "a"}));
}

TEST_F(PosLinkTest, DisposeEmptiesTheGraph) {
    Load();
    link->Dispose();
    EXPECT_TRUE(link->PosList().empty());
    // After Dispose a key that was valid is treated like an unknown one.
    EXPECT_THROW(link->Get("a"), Core::GameException);
}

// The loader's warm-up step builds a graph under the loader and keeps nothing of it.
TEST_F(PosLinkTest, TheLoaderStepBuildsAThrowAwayGraphUnderTheLoader) {
    Put("data/map/t_pos.xml", GRAPH);
    MapPosLinkData::InstallLoaderStep();
    auto* loader = Engine::SceneObject::Create("loader");
    Scenes::LoaderSeams::BuildMapPosLinkData("t_pos", loader);
    // The step is a static hook, so it is cleared here to keep it from later tests.
    Scenes::LoaderSeams::BuildMapPosLinkData = nullptr;
    // No variables are set, so all five positions are locked and none has a bonus tick.
    EXPECT_EQ(loader->transform().ChildCount(), 5 + 5) << "a marker and a lock per position";
    EXPECT_EQ(Root()->transform().ChildCount(), 0);
}

}  // namespace
