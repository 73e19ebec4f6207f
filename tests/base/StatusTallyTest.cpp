#include "base/StatusTally.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace larkspire {
namespace {

TEST(StatusTally, FollowsEachChangeAndCountsOnlyEndedChecksAsFinished)
{
    StatusTally tally;
    tally.Reset(5);
    EXPECT_EQ(tally.Count(StatusKind::NotChecked), 5);
    tally.Change(StatusKind::NotChecked, StatusKind::UnderWay);
    tally.Change(StatusKind::NotChecked, StatusKind::UnderWay);
    EXPECT_EQ(tally.Finished(), 0);
    tally.Change(StatusKind::UnderWay, CheckStatus::HttpError(404));
    tally.Change(StatusKind::UnderWay, StatusKind::Completed);
    tally.Change(StatusKind::NotChecked, StatusKind::Aborted);

    EXPECT_EQ(tally.Rows(), 5);
    EXPECT_EQ(tally.Finished(), 3);
    EXPECT_EQ(tally.Count(StatusKind::NotChecked), 2);
    EXPECT_EQ(tally.Count(StatusKind::UnderWay), 0);
    EXPECT_EQ(tally.Count(StatusKind::Completed), 1);
    EXPECT_EQ(tally.Count(StatusKind::HttpError), 1);
    EXPECT_EQ(tally.Count(StatusKind::Aborted), 1);
    EXPECT_EQ(tally.Count(StatusKind::Timeout), 0);

    tally.Reset(2);
    EXPECT_EQ(tally.Rows(), 2);
    EXPECT_EQ(tally.Finished(), 0);
    EXPECT_EQ(tally.Count(StatusKind::Completed), 0);
    EXPECT_TRUE(tally.Counts().empty());
}

using Counts = std::vector<std::pair<std::u16string, int>>;

// The summary names what the finished rows show: "Completed", the errors by code, "Timeout", "Aborted" for both
// kinds without an answer, then the notes by text; a status no row shows any more is not named.
TEST(StatusTally, CountsByShownTextInTheSummaryOrder)
{
    StatusTally tally;
    tally.Reset(12);
    const CheckStatus finals[] = {
        StatusKind::Timeout,        CheckStatus::Noted(u"zeta"), CheckStatus::HttpError(503),
        StatusKind::NoAnswer,       CheckStatus::HttpError(404), CheckStatus::Noted(u"alpha"),
        CheckStatus::HttpError(-1), StatusKind::Completed,       CheckStatus::HttpError(404),
        StatusKind::Aborted,        StatusKind::UnderWay,        CheckStatus::HttpError(2000000000),
    };
    for (const CheckStatus& status : finals) tally.Change(StatusKind::NotChecked, status);
    EXPECT_EQ(tally.Counts(), (Counts{{u"Completed", 1},
                                      {u"Error -1", 1},
                                      {u"Error 404", 2},
                                      {u"Error 503", 1},
                                      {u"Error 2000000000", 1},
                                      {u"Timeout", 1},
                                      {u"Aborted", 2},
                                      {u"alpha", 1},
                                      {u"zeta", 1}}));
    EXPECT_EQ(tally.Finished(), 11);

    // A row checked again leaves what it showed before.
    tally.Change(CheckStatus::HttpError(503), StatusKind::NotChecked);
    tally.Change(CheckStatus::Noted(u"zeta"), StatusKind::Completed);
    tally.Change(StatusKind::NoAnswer, StatusKind::NotChecked);
    EXPECT_EQ(tally.Counts(), (Counts{{u"Completed", 2},
                                      {u"Error -1", 1},
                                      {u"Error 404", 2},
                                      {u"Error 2000000000", 1},
                                      {u"Timeout", 1},
                                      {u"Aborted", 1},
                                      {u"alpha", 1}}));
    EXPECT_EQ(tally.Finished(), 9);
}

}  // namespace
}  // namespace larkspire
