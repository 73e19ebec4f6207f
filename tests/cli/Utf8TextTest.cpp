#include <gtest/gtest.h>

#include <QString>

#include <string>

#include "cli/Utf8Text.h"

namespace larkspire {
namespace {

struct Utf8Case {
    const char* name;
    std::u16string text;
    std::string bytes;
};

void PrintTo(const Utf8Case& param, std::ostream* out) { *out << param.name; }

class Utf8TextTest : public testing::TestWithParam<Utf8Case> {};

// A QString and a std::u16string of the same units give the same bytes.
TEST_P(Utf8TextTest, WritesTheUnitsAsUtf8)
{
    EXPECT_EQ(Utf8(GetParam().text), GetParam().bytes);
    EXPECT_EQ(Utf8(QString::fromStdU16String(GetParam().text)), GetParam().bytes) << "from a QString";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8TextTest,
    testing::Values(Utf8Case{"Empty", u"", ""}, Utf8Case{"Ascii", u"Completed 12", "Completed 12"},
                    Utf8Case{"TwoBytes", u"\u00E9t\u00E9", "\xC3\xA9t\xC3\xA9"},
                    Utf8Case{"ThreeBytes", u"\u20AC", "\xE2\x82\xAC"},
                    Utf8Case{"SurrogatePair", u"\U0001F600", "\xF0\x9F\x98\x80"},
                    Utf8Case{"InnerNul", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
                    Utf8Case{"LoneHighSurrogate", std::u16string(1, char16_t(0xD83D)) + u"x", "?x"},
                    Utf8Case{"LoneLowSurrogate", u"x" + std::u16string(1, char16_t(0xDE00)), "x?"}),
    [](const testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace larkspire
