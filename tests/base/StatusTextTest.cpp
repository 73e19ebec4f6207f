#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "base/StatusText.h"

namespace larkspire {
namespace {

constexpr std::int32_t MaxCode = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t MinCode = std::numeric_limits<std::int32_t>::min();

struct TextCase {
    const char* name;
    CheckStatus status;
    std::u16string text;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class StatusTextOf : public testing::TestWithParam<TextCase> {};

// Every text a status shows, byte for byte, and back: the files, the table and the summaries hold these texts.
TEST_P(StatusTextOf, IsMadeFromKindAndCodeAndReadsBack)
{
    EXPECT_EQ(StatusText(GetParam().status), GetParam().text);
    const CheckStatus read = StatusOfText(GetParam().text);
    // Both kinds without an answer show "Aborted", which reads back as cut by Abort.
    const CheckStatus expected =
        GetParam().status.kind == StatusKind::NoAnswer ? StatusKind::Aborted : GetParam().status;
    EXPECT_EQ(read, expected);
}

INSTANTIATE_TEST_SUITE_P(Statuses, StatusTextOf,
                         testing::Values(TextCase{"NotChecked", StatusKind::NotChecked, u""},
                                         TextCase{"UnderWay", StatusKind::UnderWay, u"Pinging page..."},
                                         TextCase{"Completed", StatusKind::Completed, u"Completed"},
                                         TextCase{"NotFound", CheckStatus::HttpError(404), u"Error 404"},
                                         TextCase{"NoCode", CheckStatus::HttpError(-1), u"Error -1"},
                                         TextCase{"CodeZero", CheckStatus::HttpError(0), u"Error 0"},
                                         TextCase{"LargestCode", CheckStatus::HttpError(MaxCode), u"Error 2147483647"},
                                         TextCase{"SmallestCode", CheckStatus::HttpError(MinCode),
                                                  u"Error -2147483648"},
                                         TextCase{"Timeout", StatusKind::Timeout, u"Timeout"},
                                         TextCase{"NoAnswer", StatusKind::NoAnswer, u"Aborted"},
                                         TextCase{"CutByAbort", StatusKind::Aborted, u"Aborted"},
                                         TextCase{"Note", CheckStatus::Noted(u"retired page"), u"retired page"}),
                         [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

class NoteText : public testing::TestWithParam<std::u16string> {};

// A text close to a status's but not the one it shows is a note, kept as it is, so the cell shows it unchanged.
TEST_P(NoteText, IsKeptAsANote)
{
    const CheckStatus read = StatusOfText(GetParam());
    EXPECT_EQ(read, CheckStatus::Noted(GetParam()));
    EXPECT_EQ(StatusText(read), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Texts, NoteText,
                         testing::Values(u"completed", u"Completed ", u"Error", u"Error ", u"Error -", u"Error 0404",
                                         u"Error -0", u"Error +404", u"Error 404 ", u"Error 4x4", u"Error 2147483648",
                                         u"Error -2147483649", u"Error 99999999999", u"Aborted!"));

}  // namespace
}  // namespace larkspire
