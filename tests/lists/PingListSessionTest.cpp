#include "FileTestSupport.h"

#include "lists/FileErrors.h"
#include "lists/PingListSession.h"
#include "lists/PingTable.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace larkspire {
namespace {

using test::WriteBytes;

QStringList Rows(const PingTable& table)
{
    QStringList rows;
    for (int row = 0; row < table.RowCount(); ++row)
        rows << table.GetCell(PingTable::ColumnUrl, row) + u'|' + table.GetCell(PingTable::ColumnStatus, row);
    return rows;
}

// Websites "a.example" and "b.example", two templates and a URL list of three lines, one carrying a status.
class PingListSessionTest : public test::TempFolderTest {
protected:
    void SetUp() override
    {
        WriteBytes(PathOf("sites.txt"), "a.example\r\n# not a website\r\nhttps://www.b.example/\r\n");
        WriteBytes(PathOf("services.txt"), "http://x.test/{website}\r\nhttp://y.test/?u={website}\r\n");
        WriteBytes(PathOf("urls.txt"), "http://u.test/1\r\nhttp://u.test/2||Completed\r\nhttp://u.test/3\r\n");
    }

    // A table in which every row was checked.
    static void MarkChecked(PingTable& table)
    {
        for (int row = 0; row < table.RowCount(); ++row)
            table.SetOutcome(row, CheckOutcome(CheckStatus::HttpError(404), u"x", 5));
    }

    const QStringList expanded_ = {"http://x.test/a.example|", "http://y.test/?u=a.example|",
                                   "http://x.test/b.example|", "http://y.test/?u=b.example|"};
    const QStringList urlRows_ = {"http://u.test/1|", "http://u.test/2|Completed", "http://u.test/3|"};
    PingListSession lists_;
    PingTable table_;
};

TEST_F(PingListSessionTest, WebsitesTimesServicesWithWhatGaveRows)
{
    lists_.LoadWebsites(PathOf("sites.txt"));
    lists_.LoadServices(PathOf("services.txt"));
    EXPECT_EQ(lists_.Websites().size(), 3) << "the file's lines as they are";
    EXPECT_EQ(lists_.Services().size(), 2);
    lists_.Rebuild(table_);
    EXPECT_EQ(Rows(table_), expanded_);
    EXPECT_EQ(lists_.Counts().Websites, 2);
    EXPECT_EQ(lists_.Counts().Templates, 2);
}

// The window builds on a thread of its own: the fill it gives is handed the lines and its counts are kept.
TEST_F(PingListSessionTest, RebuildHandsTheLinesToTheGivenFill)
{
    lists_.LoadWebsites(PathOf("sites.txt"));
    lists_.LoadServices(PathOf("services.txt"));
    QStringList seenWebsites;
    QStringList seenTemplates;
    lists_.Rebuild(table_, [&](PingTable& table, const QStringList& websites, const QStringList& templates) {
        EXPECT_EQ(&table, &table_);
        seenWebsites = websites;
        seenTemplates = templates;
        return RowSourceCounts{7, 9};
    });
    EXPECT_EQ(seenWebsites, lists_.Websites());
    EXPECT_EQ(seenTemplates, lists_.Services());
    EXPECT_EQ(lists_.Counts().Websites, 7);
    EXPECT_EQ(lists_.Counts().Templates, 9);
}

// A URL list takes the websites' place whatever the services, each line a fresh row; websites loaded after it
// take its place again.
TEST_F(PingListSessionTest, AUrlListAndWebsitesTakeEachOthersPlace)
{
    lists_.LoadServices(PathOf("services.txt"));
    lists_.LoadWebsites(PathOf("sites.txt"));
    lists_.LoadUrlList(PathOf("urls.txt"));
    EXPECT_TRUE(lists_.IsUrlList());
    EXPECT_TRUE(lists_.Websites().isEmpty());
    lists_.Rebuild(table_);
    EXPECT_EQ(Rows(table_), urlRows_);
    EXPECT_EQ(lists_.Counts().Websites, 3);
    EXPECT_EQ(lists_.Counts().Templates, 1);

    lists_.LoadWebsites(PathOf("sites.txt"));
    EXPECT_FALSE(lists_.IsUrlList());
    EXPECT_TRUE(lists_.UrlList().isEmpty());
    lists_.Rebuild(table_);
    EXPECT_EQ(Rows(table_), expanded_);
}

// Rebuilt over a run's results, a URL list's rows carry only the statuses their own lines give.
TEST_F(PingListSessionTest, AUrlListRebuiltOverCheckedRowsHasNoneChecked)
{
    lists_.LoadUrlList(PathOf("urls.txt"));
    lists_.Rebuild(table_);
    MarkChecked(table_);
    lists_.Rebuild(table_);
    EXPECT_EQ(Rows(table_), urlRows_);
    EXPECT_EQ(table_.Reason(0), QString());

    PingTable streamed;
    streamed.SetRowCount(3);
    MarkChecked(streamed);
    PingListSession once;
    once.LoadUrlListInto(streamed, PathOf("urls.txt"));
    EXPECT_EQ(Rows(streamed), urlRows_);
    EXPECT_TRUE(once.IsUrlList());
    EXPECT_EQ(once.Counts().Websites, 3);
    EXPECT_EQ(once.Counts().Templates, 1);
}

// An edited file is read again into the list the session holds; with no list at all no rows are left.
TEST_F(PingListSessionTest, ReloadReadsTheHeldListAgainAndClearLeavesNone)
{
    lists_.LoadServices(PathOf("services.txt"));
    lists_.LoadUrlList(PathOf("urls.txt"));
    WriteBytes(PathOf("urls.txt"), "http://u.test/9\r\n");
    lists_.ReloadWebsitesOrUrls(PathOf("urls.txt"));
    EXPECT_EQ(lists_.UrlList(), QStringList{"http://u.test/9"});
    EXPECT_TRUE(lists_.Websites().isEmpty());

    lists_.ClearWebsites();
    EXPECT_FALSE(lists_.IsUrlList());
    EXPECT_TRUE(lists_.UrlList().isEmpty());
    lists_.Rebuild(table_);
    EXPECT_EQ(table_.RowCount(), 0);
    EXPECT_EQ(lists_.Counts().Websites, 0);
    EXPECT_EQ(lists_.Counts().Templates, 2);
}

// A websites or URL list that cannot be read stays as it was; services that cannot be read leave none.
TEST_F(PingListSessionTest, AFileThatCannotBeReadKeepsTheListsButTheServices)
{
    lists_.LoadWebsites(PathOf("sites.txt"));
    lists_.LoadServices(PathOf("services.txt"));
    EXPECT_THROW(lists_.ReloadWebsitesOrUrls(PathOf("missing.txt")), FileError);
    EXPECT_EQ(lists_.Websites().size(), 3);
    EXPECT_THROW(lists_.LoadServices(PathOf("missing.txt")), FileError);
    EXPECT_TRUE(lists_.Services().isEmpty());
    lists_.ClearServices();
    lists_.LoadServices(PathOf("services.txt"));
    lists_.ClearServices();
    EXPECT_TRUE(lists_.Services().isEmpty());
}

}  // namespace
}  // namespace larkspire
