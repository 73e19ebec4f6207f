#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/Windows1252.h"

namespace larkspire {
namespace {

struct ByteCase {
    const char* name;
    unsigned char byte;
    char16_t character;
};

void PrintTo(const ByteCase& param, std::ostream* out) { *out << param.name; }

class Windows1252CharTest : public testing::TestWithParam<ByteCase> {};

TEST_P(Windows1252CharTest, GivesTheCodePagesCharacter)
{
    EXPECT_EQ(static_cast<int>(Windows1252Char(GetParam().byte)), static_cast<int>(GetParam().character));
}

INSTANTIATE_TEST_SUITE_P(Bytes, Windows1252CharTest,
                         testing::Values(ByteCase{"Nul", 0x00, 0x0000}, ByteCase{"Ascii", 0x41, 0x0041},
                                         ByteCase{"Delete", 0x7F, 0x007F}, ByteCase{"Euro", 0x80, 0x20AC},
                                         ByteCase{"Undefined81", 0x81, 0x0081}, ByteCase{"LowQuote", 0x82, 0x201A},
                                         ByteCase{"CapitalSCaron", 0x8A, 0x0160}, ByteCase{"Undefined8D", 0x8D, 0x008D},
                                         ByteCase{"Undefined8F", 0x8F, 0x008F}, ByteCase{"Undefined90", 0x90, 0x0090},
                                         ByteCase{"LeftQuote", 0x91, 0x2018}, ByteCase{"EmDash", 0x97, 0x2014},
                                         ByteCase{"TradeMark", 0x99, 0x2122}, ByteCase{"Undefined9D", 0x9D, 0x009D},
                                         ByteCase{"CapitalYDiaeresis", 0x9F, 0x0178},
                                         ByteCase{"NoBreakSpace", 0xA0, 0x00A0},
                                         ByteCase{"SmallYDiaeresis", 0xFF, 0x00FF}),
                         [](const testing::TestParamInfo<ByteCase>& info) { return std::string(info.param.name); });

// Outside 80-9F the code page is Latin-1, and no two bytes share a character, so text read with it writes back
// to the same bytes.
TEST(Windows1252CharTest, IsLatin1OutsideTheHighControlsAndOneToOne)
{
    std::set<char16_t> seen;
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        const char16_t character = Windows1252Char(byte);
        if (value < 0x80 || value > 0x9F) {
            EXPECT_EQ(static_cast<int>(character), value);
        }
        EXPECT_TRUE(seen.insert(character).second) << "byte " << value << " repeats a character";
    }
}

}  // namespace
}  // namespace larkspire
