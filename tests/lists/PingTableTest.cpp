#include "lists/PingTable.h"
#include "lists/PingTableFill.h"

#include "base/StatusText.h"
#include "lists/FileErrors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace larkspire {
namespace {

class RecordingListener : public PingTableListener {
public:
    void TableAboutToReset() override { events.push_back("about-to-reset"); }
    void TableReset() override { events.push_back("reset"); }
    void CellChanged(int column, int row) override
    {
        events.push_back("cell " + std::to_string(column) + "," + std::to_string(row));
    }

    std::vector<std::string> events;
};

const std::vector<std::string> OneReset = {"about-to-reset", "reset"};

QStringList Lines(std::initializer_list<const char*> lines)
{
    QStringList list;
    for (const char* line : lines) list.append(QString::fromUtf8(line));
    return list;
}

void ExpectRows(const PingTable& table, const std::vector<std::pair<QString, QString>>& rows)
{
    ASSERT_EQ(table.RowCount(), static_cast<int>(rows.size()));
    for (int row = 0; row < table.RowCount(); ++row) {
        EXPECT_EQ(table.GetCell(PingTable::ColumnUrl, row), rows[row].first) << "row " << row;
        EXPECT_EQ(table.GetCell(PingTable::ColumnStatus, row), rows[row].second) << "row " << row;
    }
}

TEST(PingTable, StartsEmptyWithTwoColumns)
{
    PingTable table;
    EXPECT_EQ(table.RowCount(), 0);
    EXPECT_EQ(table.ColumnCount(), 2);
}

// Records the reason the table holds when it tells of a change, as a view reading the row then would.
class ReasonReadingListener : public RecordingListener {
public:
    explicit ReasonReadingListener(const PingTable& table) : table_(table) {}
    void CellChanged(int column, int row) override
    {
        RecordingListener::CellChanged(column, row);
        reasonsSeen.push_back(table_.Reason(row));
    }

    std::vector<QString> reasonsSeen;

private:
    const PingTable& table_;
};

TEST(PingTable, AStatusCarriesItsReasonUntilTheNextStatus)
{
    PingTable table;
    ReasonReadingListener listener(table);
    table.SetRowCount(2);
    table.SetListener(&listener);
    table.SetOutcome(1, {StatusKind::NoAnswer, u"connection refused"});
    EXPECT_EQ(table.GetCell(PingTable::ColumnStatus, 1), "Aborted");
    EXPECT_EQ(table.Reason(1), "connection refused");
    EXPECT_EQ(table.Reason(0), "");
    EXPECT_EQ(listener.events, std::vector<std::string>{"cell 1,1"});
    EXPECT_EQ(listener.reasonsSeen, std::vector<QString>{"connection refused"}) << "told before the reason was stored";

    table.SetCell(PingTable::ColumnUrl, 1, "b");
    EXPECT_EQ(table.Reason(1), "connection refused") << "a new URL is no new status";
    table.SetCell(PingTable::ColumnStatus, 1, "Pinging page...");
    EXPECT_EQ(table.Reason(1), "");
    table.SetOutcome(1, {StatusKind::Completed, u"", 12});
    EXPECT_EQ(table.Reason(1), "in 12 ms");
    ClearStatuses(table);
    EXPECT_EQ(table.Reason(1), "");
    EXPECT_EQ(table.Reason(2), "");
    EXPECT_EQ(table.Reason(-1), "");
    EXPECT_THROW(table.SetOutcome(2, {StatusKind::Completed, u"x"}), TableRangeError);
    table.SetListener(nullptr);
}

void ExpectOutcome(const PingTable& table, int row, const CheckOutcome& expected)
{
    const CheckOutcome kept = table.Outcome(row);
    EXPECT_EQ(kept.status, expected.status) << "row " << row;
    EXPECT_EQ(kept.reason, expected.reason) << "row " << row;
    EXPECT_EQ(kept.elapsedMs, expected.elapsedMs) << "row " << row;
    EXPECT_EQ(kept.finalUrl, expected.finalUrl) << "row " << row;
    EXPECT_EQ(table.GetCell(PingTable::ColumnStatus, row), QString::fromStdU16String(StatusText(expected.status)))
        << "row " << row;
    EXPECT_EQ(table.Reason(row), QString::fromStdU16String(ShownReason(expected))) << "row " << row;
}

// The table keeps an outcome's parts and composes the reason a user reads from them when asked.
TEST(PingTable, KeepsTheOutcomesPartsAndComposesTheShownReason)
{
    PingTable table;
    table.SetRowCount(3);
    const CheckOutcome moved{StatusKind::Completed, u"redirect limit reached", 42, u"https://example.com/\u00E9"};
    table.SetOutcome(0, moved);
    table.SetOutcome(1, {CheckStatus::HttpError(404), u"", 7});
    ExpectOutcome(table, 0, moved);
    EXPECT_EQ(table.Reason(0),
              QStringLiteral("moved to https://example.com/\u00E9 \u00B7 redirect limit reached \u00B7 in 42 ms"));
    ExpectOutcome(table, 1, {CheckStatus::HttpError(404), u"", 7});
    ExpectOutcome(table, 2, {});
    ExpectOutcome(table, 3, {});

    table.SetOutcome(0, {StatusKind::Timeout, u"no answer for 3 s"});
    ExpectOutcome(table, 0, {StatusKind::Timeout, u"no answer for 3 s"});
    table.SetOutcome(0, moved);
    table.SetRowCount(1);
    table.SetRowCount(3);
    ExpectOutcome(table, 0, moved);
    ExpectOutcome(table, 1, {});
}

// A million rows with a few statuses or notes read those few strings, shared.
TEST(PingTable, RowsWithTheSameStatusShareOneString)
{
    for (const CheckStatus& status : {CheckStatus(StatusKind::Completed), CheckStatus::Noted(u"retired")}) {
        const QString text = QString::fromStdU16String(StatusText(status));
        PingTable table;
        table.SetRowCount(3);
        table.SetOutcome(0, {status, u"", 5});
        table.SetOutcome(2, {status, u"", 9});
        table.SetCell(PingTable::ColumnStatus, 1, text);
        const QString first = table.GetCell(PingTable::ColumnStatus, 0);
        EXPECT_EQ(first, text);
        EXPECT_EQ(first.constData(), table.GetCell(PingTable::ColumnStatus, 2).constData()) << first.toStdString();
        EXPECT_EQ(first.constData(), table.GetCell(PingTable::ColumnStatus, 1).constData()) << first.toStdString();
        EXPECT_NE(first.constData(), text.constData()) << first.toStdString();
    }
}

// Every kind, the codes at the edges of what a row holds itself and beyond, and notes come back as they went in,
// through the outcome and through the status cell's text.
TEST(PingTable, StatusesRoundTripByKindAndCode)
{
    const CheckStatus statuses[] = {
        StatusKind::NotChecked,
        StatusKind::UnderWay,
        StatusKind::Completed,
        CheckStatus::HttpError(-1),
        CheckStatus::HttpError(0),
        CheckStatus::HttpError(404),
        CheckStatus::HttpError(8189),
        CheckStatus::HttpError(8190),
        CheckStatus::HttpError(-2),
        CheckStatus::HttpError(std::numeric_limits<std::int32_t>::max()),
        CheckStatus::HttpError(std::numeric_limits<std::int32_t>::min()),
        StatusKind::Timeout,
        StatusKind::NoAnswer,
        StatusKind::Aborted,
        CheckStatus::Noted(u"retired page"),
    };
    PingTable table;
    table.SetRowCount(static_cast<int>(std::size(statuses)));
    for (int row = 0; row < table.RowCount(); ++row) table.SetOutcome(row, {statuses[row], u"why", row});
    for (int row = 0; row < table.RowCount(); ++row) {
        EXPECT_EQ(table.Status(row), statuses[row]) << "row " << row;
        ExpectOutcome(table, row, {statuses[row], u"why", row});
    }

    PingTable byText;
    byText.SetRowCount(table.RowCount());
    for (int row = 0; row < table.RowCount(); ++row)
        byText.SetCell(PingTable::ColumnStatus, row, table.GetCell(PingTable::ColumnStatus, row));
    for (int row = 0; row < table.RowCount(); ++row) {
        const StatusKind kind = statuses[row].kind == StatusKind::NoAnswer ? StatusKind::Aborted : statuses[row].kind;
        EXPECT_EQ(byText.Status(row).kind, kind) << "row " << row;
        EXPECT_EQ(byText.Status(row).code, statuses[row].code) << "row " << row;
    }
    EXPECT_EQ(byText.Status(-1), CheckStatus()) << "outside the table";
    EXPECT_EQ(byText.Status(byText.RowCount()), CheckStatus()) << "outside the table";
}

// Past the numbers a row has room for, texts are kept row by row, and still read back and go with their rows.
TEST(PingTable, MoreDistinctTextsThanThePoolsHoldStillReadBack)
{
    constexpr int Rows = 70'000;
    PingTable table;
    table.SetRowCount(Rows);
    const auto outcomeOf = [](int row) {
        const std::u16string number = QString::number(row).toStdU16String();
        const CheckStatus status =
            row % 2 == 0 ? CheckStatus::HttpError(row * 1000 - 1) : CheckStatus::Noted(u"status " + number);
        return CheckOutcome(status, u"reason " + number, row, row % 3 == 0 ? u"https://x/" + number : u"");
    };
    for (int row = 0; row < Rows; ++row) table.SetOutcome(row, outcomeOf(row));
    for (const int row : {0, 1, 32'000, 40'000, 65'533, 65'534, 65'535, Rows - 1})
        ExpectOutcome(table, row, outcomeOf(row));

    table.SetOutcome(Rows - 1, {StatusKind::Completed});
    ExpectOutcome(table, Rows - 1, {StatusKind::Completed});
    table.SetRowCount(Rows - 2);
    table.SetRowCount(Rows);
    ExpectOutcome(table, Rows - 2, {});

    PingTable taken;
    taken.TakeRowsOf(table);
    ExpectOutcome(taken, 69'999 - 3, outcomeOf(69'999 - 3));
    ExpectOutcome(taken, 3, outcomeOf(3));
    EXPECT_EQ(table.RowCount(), 0);
    table.SetRowCount(1);
    ExpectOutcome(table, 0, {});
}

TEST(PingTable, SetRowCountKeepsLeadingRowsAndAddsEmptyOnes)
{
    PingTable table;
    table.SetRowCount(3);
    table.SetCell(0, 0, "a");
    table.SetCell(1, 2, "c");
    table.SetRowCount(2);
    table.SetRowCount(4);
    ExpectRows(table, {{"a", ""}, {"", ""}, {"", ""}, {"", ""}});
    table.SetRowCount(-1);
    EXPECT_EQ(table.RowCount(), 4);
}

TEST(PingTable, GetCellOutsideTheTableIsEmpty)
{
    PingTable table;
    table.SetRowCount(1);
    table.SetCell(0, 0, "url");
    table.SetCell(1, 0, "Completed");
    EXPECT_EQ(table.GetCell(0, -1), QString());
    EXPECT_EQ(table.GetCell(0, 1), QString());
    EXPECT_EQ(table.GetCell(2, 0), QString());
    EXPECT_EQ(table.GetCell(-1, 0), QString());
    EXPECT_EQ(table.GetCell(1, 0), QString("Completed"));
}

TEST(PingTable, SetCellOutsideTheTableIsRefusedAndWritesNothing)
{
    PingTable table;
    table.SetRowCount(2);
    RecordingListener listener;
    table.SetListener(&listener);
    const std::vector<std::pair<int, int>> outside = {{0, -1}, {0, 2}, {2, 0}, {-1, 1}, {1, 100}};
    for (const auto& [column, row] : outside) {
        EXPECT_THROW(table.SetCell(column, row, "x"), TableRangeError) << column << "," << row;
    }
    EXPECT_TRUE(listener.events.empty());
    ExpectRows(table, {{"", ""}, {"", ""}});
    EXPECT_NO_THROW(table.SetCell(1, 1, "x"));
    ExpectRows(table, {{"", ""}, {"", "x"}});
}

TEST(PingTable, RangeErrorIsALarkspireError)
{
    PingTable table;
    try {
        table.SetCell(0, 0, "x");
        FAIL() << "no error";
    } catch (const LarkspireError& error) {
        EXPECT_STREQ(error.what(), "Grid index out of range");
    }
}

TEST(PingTable, SingleCellWritesNotifyThatCell)
{
    PingTable table;
    table.SetRowCount(3);
    RecordingListener listener;
    table.SetListener(&listener);
    table.SetCell(1, 2, "Completed");
    EXPECT_EQ(listener.events, std::vector<std::string>{"cell 1,2"});
}

TEST(PingTable, BulkOperationsSendOneReset)
{
    PingTable table;
    RecordingListener listener;
    table.SetListener(&listener);

    table.SetRowCount(1000);
    EXPECT_EQ(listener.events, OneReset);

    listener.events.clear();
    FillWithUrls(table, Lines({"a||b", "c", "d"}));
    EXPECT_EQ(listener.events, OneReset);

    listener.events.clear();
    ClearStatuses(table);
    EXPECT_EQ(listener.events, OneReset);

    listener.events.clear();
    ClearTable(table);
    EXPECT_EQ(listener.events, OneReset);
}

// A table built elsewhere comes in whole with one reset; the table it came from is left empty.
TEST(PingTable, TakeRowsOfMovesEveryRowWithOneReset)
{
    PingTable built;
    FillWithUrls(built, Lines({"a||Completed", "b"}));
    PingTable table;
    table.SetRowCount(5);
    RecordingListener listener;
    table.SetListener(&listener);

    table.TakeRowsOf(built);

    ExpectRows(table, {{"a", "Completed"}, {"b", ""}});
    EXPECT_EQ(built.RowCount(), 0);
    EXPECT_EQ(listener.events, OneReset);
    table.SetListener(nullptr);
}

TEST(PingTable, NestedBatchesNotifyOnceAtTheOutermostEnd)
{
    PingTable table;
    RecordingListener listener;
    table.SetListener(&listener);
    {
        PingTable::Batch outer(table);
        EXPECT_EQ(listener.events, std::vector<std::string>{"about-to-reset"});
        table.SetRowCount(2);
        table.SetCell(0, 1, "x");
        PingTable::Batch inner(table);
        table.SetCell(1, 1, "y");
    }
    EXPECT_EQ(listener.events, OneReset);
}

TEST(FillWithUrls, SplitsAtTheSeparatorIntoUrlAndStatus)
{
    PingTable table;
    FillWithUrls(table, Lines({"a||b", "c", "d||e||f", "||g", "h||"}));
    ExpectRows(table, {{"a", "b"}, {"c", ""}, {"d", "e"}, {"", "g"}, {"h", ""}});
}

TEST(FillWithUrls, TakesLinesUnchangedAndSeparatorCaseSensitively)
{
    PingTable table;
    FillWithUrls(table, Lines({"", " spaced ", "a|b", "a||||b", "x||y||"}));
    ExpectRows(table, {{"", ""}, {" spaced ", ""}, {"a|b", ""}, {"a", ""}, {"x", "y"}});
}

TEST(FillWithUrls, EmptyListLeavesNoRows)
{
    PingTable table;
    table.SetRowCount(5);
    FillWithUrls(table, {});
    EXPECT_EQ(table.RowCount(), 0);
}

// A fill makes a fresh table: a row in the place of a checked one is not checked, whether the table shrinks,
// keeps its size or grows, from lines or from a file.
TEST(FillWithUrls, OverATableHoldingStatusesLeavesNone)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath("urls.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x\r\ny\r\nz\r\n");
    file.close();
    struct FreshFill {
        const char* name;
        QStringList urls;
        bool fromFile;
    };
    const std::vector<FreshFill> fills = {{"fewer", Lines({"x"}), false},
                                          {"as many", Lines({"x", "y", "z"}), false},
                                          {"more", Lines({"x", "y", "z", "w", "v"}), false},
                                          {"from a file", Lines({"x", "y", "z"}), true}};
    for (const FreshFill& fill : fills) {
        PingTable table;
        table.SetRowCount(3);
        for (int row = 0; row < 3; ++row)
            table.SetOutcome(row, CheckOutcome(CheckStatus::HttpError(404), u"Not Found", 120));
        table.SetCell(PingTable::ColumnStatus, 0, QStringLiteral("Completed"));
        if (fill.fromFile)
            FillWithUrlFile(table, path);
        else
            FillWithUrls(table, fill.urls);
        ASSERT_EQ(table.RowCount(), fill.urls.size()) << fill.name;
        for (int row = 0; row < table.RowCount(); ++row) {
            EXPECT_EQ(table.GetCell(PingTable::ColumnUrl, row), fill.urls[row]) << fill.name << " row " << row;
            const CheckOutcome outcome = table.Outcome(row);
            EXPECT_EQ(outcome.status, CheckStatus()) << fill.name << " row " << row;
            EXPECT_EQ(outcome.reason, u"") << fill.name << " row " << row;
            EXPECT_EQ(outcome.elapsedMs, -1) << fill.name << " row " << row;
        }
    }
}

// The file's lines go into the rows as FillWithUrls would put them; a file that cannot be read leaves the
// table as it was.
TEST(FillWithUrlFile, FillsRowsFromTheFileOrLeavesTheTable)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath("urls.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a||Completed\r\nb\r\n\r\nc||Error 404||x");
    file.close();
    PingTable table;
    RecordingListener listener;
    table.SetListener(&listener);
    FillWithUrlFile(table, path);
    ExpectRows(table, {{"a", "Completed"}, {"b", ""}, {"", ""}, {"c", "Error 404"}});
    EXPECT_EQ(listener.events, OneReset);

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("\xEF\xBB\xBFok\r\nbad \xC3\r\n");
    file.close();
    EXPECT_THROW(FillWithUrlFile(table, path), FileError);
    ExpectRows(table, {{"a", "Completed"}, {"b", ""}, {"", ""}, {"c", "Error 404"}});
    table.SetListener(nullptr);
}

TEST(ClearStatuses, EmptiesStatusesAndKeepsRows)
{
    PingTable table;
    FillWithUrls(table, Lines({"a||1", "b||2", "c||3", "d||4", "e||5"}));
    ClearStatuses(table);
    ExpectRows(table, {{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}, {"e", ""}});
}

TEST(ClearTable, LeavesNoRows)
{
    PingTable table;
    FillWithUrls(table, Lines({"a||1", "b||2", "c||3", "d||4", "e||5"}));
    ClearTable(table);
    EXPECT_EQ(table.RowCount(), 0);
    table.SetRowCount(2);
    ExpectRows(table, {{"", ""}, {"", ""}});
}

}  // namespace
}  // namespace larkspire
