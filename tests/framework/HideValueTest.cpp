/*
 * Checks a number that is kept within a range and stored under an offset, together with the
 * calculators that do its arithmetic. One table of additions is replayed under several fixed
 * offsets, so it passes only if what Get returns does not depend on the offset. The remaining
 * tests call the calculators directly: Sum and Sub wrap around, while SumLimit takes an amount and
 * a current value and returns the amount that may be added, not the total.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "framework/GameException.h"
#include "framework/hide/HideValue.h"
#include "framework/hide/IntCalculator.h"
#include "framework/hide/UIntCalculator.h"
#include "framework/hide/UShortCalculator.h"

namespace {

// Offsets are random in the game; the tests pin them, extremes included, so every
// wrap of the stored form is exercised.
template <int OFFSET>
struct FixedIntCalculator : Lib::IntCalculator {
    int Offset() const override { return OFFSET; }
};

template <typename Calc>
using Hidden = Lib::Hide::HideValue<int, Calc>;

// adds and expected run in parallel: expected[i] is the value after adds[0] to adds[i].
// RunAddCases indexes expected by the position in adds without a check, so both lists must have
// the same length.
struct AddCase {
    int min, max, start;
    std::vector<int> adds;
    std::vector<int> expected; // Get() after each add
};

const std::vector<AddCase>& AddCases()
{
    static const std::vector<AddCase> cases = {
        // The worked case: 150 clamps to 100, -30 gives 70, -500 stops at 0.
        {0, 100, 150, {-30, -500}, {70, 0}},
        {0, 100, -5, {0, 100, 1, INT_MAX, INT_MIN}, {0, 100, 100, 100, 0}},
        // 70 + INT_MAX overflows upward and stops at max.
        {0, INT_MAX, 70, {INT_MAX, INT_MAX, -1, INT_MIN, INT_MIN}, {INT_MAX, INT_MAX, INT_MAX - 1, 0, 0}},
        // Full range: INT_MIN + INT_MIN wraps to exactly 0 and must still stop at min.
        {INT_MIN, INT_MAX, INT_MIN, {INT_MIN, -1, INT_MAX, 1, INT_MAX, INT_MIN, INT_MIN},
         {INT_MIN, INT_MIN, -1, 0, INT_MAX, -1, INT_MIN}},
        {INT_MIN, 0, 0, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, -1, 0}},
        {-100, 100, 0, {INT_MIN, 50, INT_MAX, -250}, {-100, -50, 100, -100}},
        {5, 5, 0, {1, -1}, {5, 5}},
    };
    return cases;
}

// One value object lives through a whole list of adds, so each step starts from the clamped result
// before it. In [-100, 100] the adds INT_MIN, 50, INT_MAX, -250 take 0 to -100, -50, 100 and -100.
template <typename Calc>
void RunAddCases()
{
    for (const AddCase& c : AddCases()) {
        // The constructor takes the start value before the bounds, while the table rows list the
        // bounds first.
        Hidden<Calc> v(c.start, c.min, c.max);
        // Worked out with plain comparisons, not with the calculator's Limit, so the constructor
        // is held against independent arithmetic.
        const int clamped = c.start > c.max ? c.max : (c.start < c.min ? c.min : c.start);
        EXPECT_EQ(v.Get(), clamped) << "range [" << c.min << ", " << c.max << "] start " << c.start;
        for (std::size_t i = 0; i < c.adds.size(); ++i) {
            v.Add(c.adds[i]);
            EXPECT_EQ(v.Get(), c.expected[i])
                << "range [" << c.min << ", " << c.max << "] start " << c.start << " add #" << i << " ("
                << c.adds[i] << ")";
        }
    }
}

TEST(HideValue, AddsStopAtRangeEndsForEveryOffset)
{
    // The failure message names range and start but not the offset. A case that fails under one
    // offset and passes under 0 points to the offset handling rather than to the table.
    RunAddCases<FixedIntCalculator<0>>();
    RunAddCases<FixedIntCalculator<1>>();
    RunAddCases<FixedIntCalculator<-1>>();
    RunAddCases<FixedIntCalculator<INT_MIN>>();
    RunAddCases<FixedIntCalculator<INT_MAX>>();
    RunAddCases<FixedIntCalculator<-987654321>>();
}

TEST(HideValue, RandomOffsetKeepsNumber)
{
    Hidden<Lib::IntCalculator> v(42, 0, 100);
    EXPECT_EQ(v.Get(), 42);
    // Set clamps like the constructor does. The later Add starts from the clamped 0, so it gives 7
    // and not 4.
    v.Set(1000);
    EXPECT_EQ(v.Get(), 100);
    v.Set(-3);
    EXPECT_EQ(v.Get(), 0);
    v.Add(7);
    EXPECT_EQ(v.Get(), 7);

    // A copy is the same number, not a new draw applied to the old stored form.
    Hidden<Lib::IntCalculator> copy = v;
    EXPECT_EQ(copy.Get(), 7);
}

TEST(HideValue, TextConversionRaises)
{
    Hidden<FixedIntCalculator<17>> v(3, 0, 10);
    try {
        (void)v.ToString();
        // FAIL returns from the test, so the stream check below is reached only after the catch
        // block has run.
        FAIL() << "ToString did not raise";
    } catch (const Core::GameException& e) {
        EXPECT_STREQ(e.what(), "use the Get().ToString()!!");
    }
    std::ostringstream os;
    EXPECT_THROW(os << v, Core::GameException);
    EXPECT_EQ(os.str(), "");
}

// Signed overflow is undefined in C++, so the wrap has to be produced deliberately. 123 + INT_MAX
// wraps to -2147483526, and subtracting INT_MAX wraps back to 123; adding and removing an offset
// loses nothing.
TEST(IntCalculator, SumAndSubWrap)
{
    const Lib::IntCalculator c;
    EXPECT_EQ(c.Sum(INT_MAX, 1), INT_MIN);
    EXPECT_EQ(c.Sum(INT_MIN, INT_MIN), 0);
    EXPECT_EQ(c.Sub(INT_MIN, 1), INT_MAX);
    EXPECT_EQ(c.Sub(0, INT_MIN), INT_MIN);
    EXPECT_EQ(c.Sub(c.Sum(123, INT_MAX), INT_MAX), 123);
}

// a is the amount and b the current value. 95 onto 10 would give 105, so 90 comes back; -50 onto
// 10 would give -40, so -10 comes back.
TEST(IntCalculator, SumLimitTable)
{
    struct Case { int a, b, min, max, expected; };
    const Case cases[] = {
        {5, 10, 0, 100, 5},
        {95, 10, 0, 100, 90},          // above max
        {-50, 10, 0, 100, -10},        // below min
        {INT_MAX, 70, 0, INT_MAX, INT_MAX - 70},   // overflow upward
        {INT_MIN, -5, INT_MIN, 0, INT_MIN + 5},     // overflow downward: min - b
        {INT_MIN, INT_MIN, INT_MIN, INT_MAX, 0},    // wrapped sum is 0: still stops at min
        {-1, INT_MIN, INT_MIN, INT_MAX, 0},
        {INT_MAX, INT_MAX, INT_MIN, INT_MAX, 0},
        {INT_MAX, INT_MIN, INT_MIN, 0, INT_MAX},
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MIN},
    };
    const Lib::IntCalculator c;
    for (const Case& k : cases) {
        const int got = c.SumLimit(k.a, k.b, k.min, k.max);
        EXPECT_EQ(got, k.expected) << k.a << " + " << k.b << " in [" << k.min << ", " << k.max << "]";
        // Applying the returned amount must land inside the range: INT_MAX onto 70 is cut to
        // INT_MAX - 70, and 70 plus that is exactly INT_MAX.
        const int after = c.Sum(k.b, got);
        EXPECT_GE(after, k.min);
        EXPECT_LE(after, k.max);
    }
}

TEST(IntCalculator, Limit)
{
    const Lib::IntCalculator c;
    EXPECT_EQ(c.Limit(INT_MIN, -3, 3), -3);
    EXPECT_EQ(c.Limit(INT_MAX, -3, 3), 3);
    EXPECT_EQ(c.Limit(2, -3, 3), 2);
}

TEST(UIntCalculator, SumLimitAndLimit)
{
    struct Case { std::uint32_t a, b, min, max, expected; };
    const Case cases[] = {
        {5, 10, 0, 100, 5},
        {95, 10, 0, 100, 90},
        {1, 10, 20, 100, 10},
        // No overflow test: a wrapped-around amount is a decrease.
        {UINT32_MAX, 70, 0, 100, UINT32_MAX},
        {UINT32_MAX - 29, 70, 0, 100, UINT32_MAX - 29},   // -30
        {UINT32_MAX - 99, 70, 0, 100, 30},                // -100 wraps below 0, reads as above max
    };
    const Lib::UIntCalculator c;
    for (const Case& k : cases)
        EXPECT_EQ(c.SumLimit(k.a, k.b, k.min, k.max), k.expected) << k.a << " + " << k.b;
    EXPECT_EQ(c.Sum(UINT32_MAX, 2), 1u);
    EXPECT_EQ(c.Sub(0, 1), UINT32_MAX);
    EXPECT_EQ(c.Limit(UINT32_MAX, 1, 9), 9u);
    EXPECT_EQ(c.Limit(0, 1, 9), 1u);
}

// Casting a float outside the target range is undefined in C++, so the ends are pinned here.
// 4294967296 is 2^32, the first float above UINT32_MAX, which a float cannot hold exactly.
TEST(UIntCalculator, OffsetDrawTruncatesAndSaturates)
{
    EXPECT_EQ(Lib::UIntCalculator::FromFloat(0.0f), 0u);
    EXPECT_EQ(Lib::UIntCalculator::FromFloat(1.9f), 1u);
    EXPECT_EQ(Lib::UIntCalculator::FromFloat(4294967296.0f), UINT32_MAX);
    EXPECT_EQ(Lib::UIntCalculator::FromFloat(1e30f), UINT32_MAX);
    EXPECT_EQ(Lib::UIntCalculator::FromFloat(-1.0f), 0u);
    EXPECT_EQ(Lib::UIntCalculator::FromFloat(std::numeric_limits<float>::quiet_NaN()), 0u);
}

TEST(UShortCalculator, SumLimitAndWrap)
{
    struct Case { std::uint16_t a, b, min, max, expected; };
    const Case cases[] = {
        {5, 10, 0, 100, 5},
        {95, 10, 0, 100, 90},
        // The sum is not wrapped before the test: 65535 + 70 is above max.
        {65535, 70, 0, 65535, 65465},
        {65535, 65535, 0, 65535, 0},
        {1, 10, 20, 100, 10},
        {0, 200, 0, 100, static_cast<std::uint16_t>(-100)},  // b above max: the amount wraps
    };
    const Lib::UShortCalculator c;
    for (const Case& k : cases)
        EXPECT_EQ(c.SumLimit(k.a, k.b, k.min, k.max), k.expected) << k.a << " + " << k.b;
    EXPECT_EQ(c.Sum(65535, 2), 1);
    EXPECT_EQ(c.Sub(0, 1), 65535);
    EXPECT_EQ(c.Limit(65535, 1, 9), 9);

    // 70 + 65535 wrapped to 16 bits would be 69; the limited amount 65465 brings the value to the
    // maximum instead.
    Lib::Hide::HideValue<std::uint16_t, Lib::UShortCalculator> v(70, 0, 65535);
    v.Add(65535);
    EXPECT_EQ(v.Get(), 65535);
}

} // namespace
