#include <gtest/gtest.h>

#include <string>

#include "base/AsciiText.h"

namespace larkspire {
namespace {

struct LowerCase {
    const char* name;
    char16_t unit;
    char16_t lower;
};

void PrintTo(const LowerCase& param, std::ostream* out) { *out << param.name; }

class AsciiLowerTest : public testing::TestWithParam<LowerCase> {};

// Only A-Z change; their neighbours, small letters and every unit above 7-bit ASCII stay, even where the unit's
// low byte or low seven bits spell a capital.
TEST_P(AsciiLowerTest, FoldsOnlyAsciiCapitals)
{
    const LowerCase& c = GetParam();
    EXPECT_EQ(AsciiLower(c.unit), c.lower);
    EXPECT_EQ(AsciiLower(std::u16string(u"x") + c.unit + u"Y"), std::u16string(u"x") + c.lower + u"y");
    if (c.unit < 0x100) {
        const auto byte = static_cast<char>(c.unit);
        EXPECT_EQ(AsciiLower(byte), static_cast<char>(c.lower)) << "as a byte";
    }
}

INSTANTIATE_TEST_SUITE_P(Units, AsciiLowerTest,
                         testing::Values(LowerCase{"FirstCapital", u'A', u'a'}, LowerCase{"LastCapital", u'Z', u'z'},
                                         LowerCase{"BeforeA", u'@', u'@'}, LowerCase{"AfterZ", u'[', u'['},
                                         LowerCase{"SmallLetter", u'q', u'q'}, LowerCase{"Backtick", u'`', u'`'},
                                         LowerCase{"Digit", u'7', u'7'}, LowerCase{"Nul", u'\0', u'\0'},
                                         LowerCase{"HighByteOverA", 0xC1, 0xC1},
                                         LowerCase{"LatinCapital", u'\u00C9', u'\u00C9'},
                                         LowerCase{"UnitWithLowByteA", u'\u0141', u'\u0141'},
                                         LowerCase{"FullwidthCapital", u'\uFF21', u'\uFF21'}),
                         [](const testing::TestParamInfo<LowerCase>& info) { return std::string(info.param.name); });

TEST(AsciiLowerTest, KeepsEmptyTextAndLength)
{
    EXPECT_EQ(AsciiLower(std::u16string_view()), u"");
    EXPECT_EQ(AsciiLower(u"Content-Type: TEXT/HTML; Charset=\u00C9"), u"content-type: text/html; charset=\u00C9");
}

TEST(EqualsIgnoringAsciiCaseTest, ComparesAsciiLettersOnlyWithoutCase)
{
    EXPECT_TRUE(EqualsIgnoringAsciiCase(u"HTTP", u"http"));
    EXPECT_TRUE(EqualsIgnoringAsciiCase(u"", u""));
    EXPECT_FALSE(EqualsIgnoringAsciiCase(u"http", u"https"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase(u"\u00C9", u"\u00E9")) << "no case outside ASCII";
    EXPECT_FALSE(EqualsIgnoringAsciiCase(u"@", u"`")) << "neighbours of the letters are no letters";
}

}  // namespace
}  // namespace larkspire
