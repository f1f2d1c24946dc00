// The Windows-1252 pair between template bytes and UTF-16.
#include "text/Cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteComesBackAndTheHighRowMapsToItsCharacters)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::u16string text = Utf16FromBytes(all);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(BytesFromUtf16(text), all);
    EXPECT_EQ(text[0x80], u'\u20AC'); // euro sign
    EXPECT_EQ(text[0x9F], u'\u0178');
    EXPECT_EQ(text[0x81], u'\u0081'); // undefined: stays the control character
    EXPECT_EQ(text[0xE9], u'\u00E9');
}

TEST(Cp1252, CharactersTheCodePageCannotHoldBecomeQuestionMarks)
{
    EXPECT_EQ(BytesFromUtf16(u"a\u0100b\u4E2D\u20AC"), std::string("a?b?\x80"));
}
