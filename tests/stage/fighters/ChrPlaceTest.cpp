#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "stage/fighters/Chr.h"
#include "stage/fighters/ChrPlace.h"

using Chraracter::Chr;
using Chraracter::ChrNear;
using Engine::Vector3;

namespace {

using List = Core::ChrList;

List Of(const std::vector<std::shared_ptr<Chr>>& chrs) {
    List list;
    for (const auto& chr : chrs) list.push_back(chr);
    return list;
}

std::shared_ptr<Chr> Bare(float x, float radius) {
    auto chr = std::make_shared<Chr>(nullptr, "c", nullptr, Vector3{x, 0, 0});
    chr->ColRadius = radius;
    return chr;
}

// The push-apart's first test, fighter by fighter down the list.
std::vector<uint32_t> Walked(const List& chrs, const Chr& self) {
    std::vector<uint32_t> at;
    for (size_t i = 0; i < chrs.size(); ++i) {
        const Chr* b = chrs[i].get();
        if (!b || b == &self) continue;
        if (!(std::fabs(self.localPosition.x - b->localPosition.x) >= self.ColRadius + b->ColRadius))
            at.push_back(static_cast<uint32_t>(i));
    }
    return at;
}

// The table's answer for every fighter of the list, against the walk of the list.
void ExpectSameAsWalk(const List& chrs, const char* what) {
    std::vector<ChrNear> near;
    for (const auto& self : chrs) {
        if (!self) continue;
        Chraracter::NearAlongX(chrs, *self, self->localPosition.x, self->ColRadius, near);
        std::vector<uint32_t> at;
        for (const auto& n : near) {
            at.push_back(n.At);
            EXPECT_EQ(n.Place, &chrs[n.At]->_PlaceSlot.Get()) << what;
        }
        EXPECT_EQ(at, Walked(chrs, *self)) << what << ", fighter at x " << self->localPosition.x;
    }
}

}  // namespace

TEST(ChrPlaceTest, PlacesAreTheFightersOwnAndOutliveNoFighter) {
    auto a = Bare(0.25f, 0.1f);
    a->localPosition.x += 0.5f;
    EXPECT_EQ(a->_PlaceSlot.Get().localPosition.x, 0.75f);
    EXPECT_EQ(a->_PlaceSlot.Get().ColRadius, 0.1f);
    const uint32_t index = a->_PlaceSlot.Index();
    a.reset();
    // the entry given back is the next taken, as new as a new fighter's
    auto b = std::make_shared<Chr>(nullptr, "b", nullptr, Vector3{});
    EXPECT_EQ(b->_PlaceSlot.Index(), index);
    EXPECT_EQ(b->localPosition.x, 0.0f);
    EXPECT_EQ(b->ColRadius, 0.0f);
}

TEST(ChrPlaceTest, NearAlongXIsTheWalkOfTheListWhateverBecameOfIt) {
    std::vector<std::shared_ptr<Chr>> built;
    for (int i = 0; i < 23; ++i) built.push_back(Bare(std::sin(i * 1.7f) * 0.6f, 0.02f + 0.01f * (i % 5)));
    List all = Of(built);
    ExpectSameAsWalk(all, "in the order built");

    List reversed = Of({built.rbegin(), built.rend()});
    ExpectSameAsWalk(reversed, "reversed");

    auto with_holes = built;
    with_holes[3] = nullptr;
    with_holes[17] = nullptr;
    with_holes.erase(with_holes.begin() + 9);  // one left out: its place is still in the table
    List holes = Of(with_holes);
    ExpectSameAsWalk(holes, "with empty entries and one left out");

    List twice = all;
    twice.push_back(built[5]);
    ExpectSameAsWalk(twice, "one fighter twice");

    // the same list object, the same size and the same fighters, two of them swapped
    List swapped = all;
    ExpectSameAsWalk(swapped, "before the swap");
    auto order = built;
    std::swap(order[2], order[20]);
    swapped.clear();
    for (const auto& chr : order) swapped.push_back(chr);
    ExpectSameAsWalk(swapped, "after the swap");

    // one fighter ends and a new one takes its entry in the list (and maybe its memory)
    List renewed = all;
    ExpectSameAsWalk(renewed, "before the renewal");
    const float x = renewed[11]->localPosition.x;
    const std::weak_ptr<Chr> ended = renewed[11];
    all = reversed = holes = twice = swapped = renewed = List{};
    order.clear();
    with_holes.clear();
    built[11].reset();
    ASSERT_TRUE(ended.expired());
    built[11] = Bare(x + 0.01f, 0.3f);
    renewed = Of(built);
    ExpectSameAsWalk(renewed, "after the renewal");

    // places move between walks; odd values take the same test as the walk
    renewed[4]->localPosition.x = renewed[8]->localPosition.x;
    renewed[6]->localPosition.x = std::numeric_limits<float>::quiet_NaN();
    renewed[7]->ColRadius = std::numeric_limits<float>::infinity();
    renewed[13]->ColRadius = std::numeric_limits<float>::quiet_NaN();
    ExpectSameAsWalk(renewed, "after moves");

    ExpectSameAsWalk(List{}, "empty");
}
