/*
 * Checks a fixed-capacity collection and a first-in-first-out queue through their public calls.
 * Both report misuse by throwing Core::GameException, and the collection tests read Count again
 * after a failed call to show that it left the count alone. The queue tests also cover what the
 * queue holds on to, both after Dispose and when it is destroyed while still long.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/GameException.h"
#include "framework/StaticCollection.h"
#include "framework/ThreadSafeQueue.h"

namespace {

using Lib::Collections::StaticCollection;
using Lib::Collections::ThreadSafeQueue;

TEST(StaticCollection, FillsFixedSlotsAndReusesFreedOnes)
{
    StaticCollection<std::string> c(3);
    EXPECT_EQ(c.Add("a"), "a");
    c.Add("b");
    c.Add("c");
    EXPECT_EQ(c.Count(), 3);
    EXPECT_THROW(c.Add("d"), Core::GameException);
    EXPECT_EQ(c.Count(), 3);

    EXPECT_EQ(c.Remove("b"), "b");
    EXPECT_EQ(c.Count(), 2);
    // "b" is already gone, so removing a value that is not held raises instead of being ignored.
    EXPECT_THROW(c.Remove("b"), Core::GameException);
    EXPECT_EQ(c.Count(), 2);

    c.Add("d"); // takes the freed slot
    EXPECT_EQ(c.Count(), 3);
    EXPECT_THROW(c.Add("e"), Core::GameException);
}

TEST(StaticCollection, ZeroCapacityRaisesOnAdd)
{
    StaticCollection<int> c(0);
    EXPECT_THROW(c.Add(1), Core::GameException);
    EXPECT_THROW(c.Remove(1), Core::GameException);
}

TEST(ThreadSafeQueue, FirstInFirstOutAndEmptyRaises)
{
    ThreadSafeQueue<std::string> q;
    try {
        q.Get();
        FAIL() << "Get on an empty queue did not raise";
    } catch (const Core::GameException& e) {
        EXPECT_STREQ(e.what(), "ThreadSafeQueue.Count [0].");
    }

    q.Add("one");
    q.Add("two");
    EXPECT_EQ(q.Count(), 2);
    EXPECT_EQ(q.Get(), "one");
    EXPECT_EQ(q.Get(), "two");
    EXPECT_EQ(q.Count(), 0);
    EXPECT_THROW(q.Get(), Core::GameException);

    // Emptied queue must have dropped its tail, or this add would be lost.
    q.Add("three");
    EXPECT_EQ(q.Count(), 1);
    EXPECT_EQ(q.Get(), "three");
}

TEST(ThreadSafeQueue, DisposeDropsEverything)
{
    auto held = std::make_shared<int>(5);
    ThreadSafeQueue<std::shared_ptr<int>> q;
    q.Add(held);
    q.Add(held);
    // Three owners: held itself and one copy in each of the two queue entries. Dispose has to
    // release both entries for the count to fall back to 1.
    EXPECT_EQ(held.use_count(), 3);
    q.Dispose();
    EXPECT_EQ(q.Count(), 0);
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_THROW(q.Get(), Core::GameException);
}

TEST(ThreadSafeQueue, LongQueueIsReleasedWithoutRecursion)
{
    ThreadSafeQueue<int> q;
    for (int i = 0; i < 1'000'000; ++i)
        q.Add(i);
    EXPECT_EQ(q.Count(), 1'000'000);
    // Only one entry is taken, so 999,999 are still queued when q goes out of scope. Freeing them
    // through nested destructor calls could exhaust the stack.
    EXPECT_EQ(q.Get(), 0);
}

} // namespace
