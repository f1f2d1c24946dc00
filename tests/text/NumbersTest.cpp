// The leading-number reading, the numeric test and rounding shared by every caller.
#include "text/Numbers.h"

#include <gtest/gtest.h>

TEST(Numbers, LeadingNumber)
{
    struct Row {
        const char* text;
        double value;
    };
    // The rows cover where reading stops: "30|0|100" ends at the first bar, and "1e" keeps the 1
    // because no exponent digits follow.
    const Row rows[] = {
        { "12", 12 },
        { "  -3.5px", -3.5 },
        { "+7", 7 },
        { "1e3", 1000 },
        { "2.5E-1", 0.25 },
        { "&hFF", 255 },
        { "&H1f", 31 },
        { "&h", 0 },
        { "abc", 0 },
        { "", 0 },
        { ".5", 0.5 },
        { "5.", 5 },
        { "1 2", 12 },
        { "\t\n 4", 4 },
        { "1e", 1 },
        { "-", 0 },
        { "30|0|100", 30 },
        { "center+10", 0 },
        { "#FF", 0 },
    };
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(LeadingNumber(r.text), r.value) << r.text;
}

TEST(Numbers, IsNumericWantsTheWholeText)
{
    EXPECT_TRUE(IsNumeric("12"));
    EXPECT_TRUE(IsNumeric("  -1.5  "));
    EXPECT_TRUE(IsNumeric("&h10"));
    EXPECT_FALSE(IsNumeric("12px"));
    EXPECT_FALSE(IsNumeric(""));
    // LeadingNumber reads this text as 12, but here the inner blank is kept and stops the parser
    // after one of three characters.
    EXPECT_FALSE(IsNumeric("1 2"));
    EXPECT_FALSE(IsNumeric("abc"));
}

TEST(Numbers, RoundingIsHalfToEvenAndSaturates)
{
    // Both halves go to the even neighbour; rounding halves up would give 3 here.
    EXPECT_EQ(RoundToInt<int>(2.5), 2);
    EXPECT_EQ(RoundToInt<int>(3.5), 4);
    EXPECT_EQ(RoundToInt<int>(-2.5), -2);
    EXPECT_EQ(RoundToInt<int>(2.6), 3);
    EXPECT_EQ(RoundToInt<std::int16_t>(40000), 32767);
    EXPECT_EQ(RoundToInt<std::int16_t>(-40000), -32768);
    EXPECT_EQ(RoundToInt<std::int32_t>(3000000000.0), 2147483647);
    // The limits are compared as doubles before the cast, because casting an out-of-range double
    // to an integer is undefined.
    EXPECT_EQ(RoundToInt<std::int32_t>(1e300), 2147483647);
    // Not-a-number fails every range comparison, so it is caught beforehand by being unequal to
    // itself.
    EXPECT_EQ(RoundToInt<std::int32_t>(0.0 / 0.0), 0);
    EXPECT_EQ((Saturate<std::int16_t>(70000)), 32767);
    EXPECT_EQ((Saturate<std::int16_t>(-70000)), -32768);
    EXPECT_EQ((Saturate<std::int32_t>(5LL)), 5);
}
