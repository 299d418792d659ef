/*
 * Checks a keyed table of fixed capacity. Its entries sit in numbered slots in the order they were
 * added, and operations that cannot be carried out raise GameException. Reading an absent key or
 * slot does not raise but gives a default value.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/GameException.h"
#include "framework/StaticHash.h"

using Lib::Collections::StaticHash;

TEST(StaticHash, HoldsUpToItsCapacity) {
    StaticHash<std::string, int> h(20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(h.Add("k" + std::to_string(i), i), i);
    EXPECT_EQ(h.Count(), 20);
    // A full table refuses a new key, yet replacing the value of an existing one still works
    // because it takes no slot.
    EXPECT_THROW(h.Add("k20", 20), Core::GameException);
    h.Add("k3", 33);  // an existing key only takes the new value
    EXPECT_EQ(h.Count(), 20);
    EXPECT_EQ(h.Get("k3"), 33);
}

TEST(StaticHash, IndexerAndKeysInSlotOrder) {
    StaticHash<std::string, std::string> h(4);
    h.Set("a", "1");
    h.Set("b", "2");
    // Setting a known key again keeps its slot, so "a" stays at index 0.
    h.Set("a", "3");
    EXPECT_EQ(h.Count(), 2);
    EXPECT_EQ(h.Get("a"), "3");
    EXPECT_EQ(h.Get("missing"), "");
    EXPECT_TRUE(h.ContainsKey("b"));
    EXPECT_FALSE(h.ContainsKey("c"));
    EXPECT_EQ(h.GetKeyAt(0), "a");
    EXPECT_EQ(h.GetKeyAt(1), "b");
    EXPECT_EQ(h.GetKeyAt(2), "");
    EXPECT_EQ(h.GetKeyAt(-1), "");

    h.Remove("a");
    EXPECT_EQ(h.Count(), 1);
    // Removing "a" closes the gap: "b" moves from slot 1 to slot 0, so an index held across a
    // removal may point elsewhere.
    EXPECT_EQ(h.GetKeyAt(0), "b");
    EXPECT_THROW(h.Remove("a"), Core::GameException);
    h.RemoveValue("2");
    EXPECT_EQ(h.Count(), 0);
    EXPECT_THROW(h.RemoveValue("2"), Core::GameException);
}

TEST(StaticHash, CopiesAndClears) {
    StaticHash<std::string, int> src(3);
    src.Add("x", 1);
    src.Add("y", 2);
    StaticHash<std::string, int> copy(src);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Capacity(), 3);
    EXPECT_EQ(copy.Get("y"), 2);

    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(copy.Get("x"), 0);
    // The source still has both entries, so clearing the copy did not touch it.
    copy.AddRange(src);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.GetKeyAt(1), "y");

    StaticHash<std::string, int> small(1);
    EXPECT_THROW(small.AddRange(src), Core::GameException);
    copy.Dispose();
    // Dispose gives up the slots, so a later Add fails just as on a full table.
    EXPECT_EQ(copy.Capacity(), 0);
    EXPECT_THROW(copy.Add("z", 1), Core::GameException);
}
