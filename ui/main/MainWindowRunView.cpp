#include "ui/main/MainWindowRunView.h"

#include "base/LarkspireError.h"
#include "base/StatusTally.h"
#include "lists/PingTable.h"
#include "lists/PingTableFill.h"
#include "ui/main/RunViewWindow.h"
#include "ui/widgets/Dialogs.h"

#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace larkspire {

namespace {

int NewWakeCounter()
{
    const int counter = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (counter < 0) throw LarkspireError("The window cannot follow a ping run: no event counter is left for it.");
    return counter;
}

}  // namespace

MainWindowRunView::MainWindowRunView(RunViewWindow& window)
    : LinkedRunWindow([this] { WakeGuiThread(); }, 0),
      window_(window),
      wakeCounter_(NewWakeCounter()),
      wakeNotifier_(new QSocketNotifier(wakeCounter_, QSocketNotifier::Read, &window.Widget()))
{
    QObject::connect(wakeNotifier_, &QSocketNotifier::activated, &window.Widget(), [this] { RunPass(); });
}

MainWindowRunView::~MainWindowRunView()
{
    // The link's waker writes to the counter and its steps use this object's members.
    Link().Close();
    ::close(wakeCounter_);
}

void MainWindowRunView::WakeGuiThread()
{
    const std::uint64_t one = 1;
    // The counter can only be full after 2^64 - 1 wakes without a pass; a failed write leaves it readable anyway.
    [[maybe_unused]] const ssize_t written = ::write(wakeCounter_, &one, sizeof one);
}

void MainWindowRunView::RunPass()
{
    std::uint64_t wakes = 0;
    [[maybe_unused]] const ssize_t read = ::read(wakeCounter_, &wakes, sizeof wakes);
    BeginPass();
    Link().RunPass();
    EndPass();
}

void MainWindowRunView::CheckRows(std::vector<int> rows) { checkedRows_ = std::move(rows); }

int MainWindowRunView::TableRow(int runRow) const
{
    return checkedRows_.empty() ? runRow : checkedRows_[static_cast<std::size_t>(runRow)];
}

void MainWindowRunView::Close()
{
    Link().Close();
    wakeNotifier_->setEnabled(false);
}

int MainWindowRunView::RowCount()
{
    return checkedRows_.empty() ? window_.Rows().RowCount() : static_cast<int>(checkedRows_.size());
}

std::u16string MainWindowRunView::RowUrl(int row)
{
    return window_.Rows().GetCell(PingTable::ColumnUrl, TableRow(row)).toStdU16String();
}

void MainWindowRunView::SetRowStatus(int runRow, const CheckOutcome& outcome)
{
    const int row = TableRow(runRow);
    const CheckStatus before = window_.Rows().Status(row);
    window_.Rows().SetOutcome(row, outcome);
    window_.Tally().Change(before, outcome.status);
    summaryChanged_ = true;
}

void MainWindowRunView::ClearStatusColumn()
{
    summaryChanged_ = true;
    if (checkedRows_.empty()) {
        ClearStatuses(window_.Rows());
        window_.Tally().Reset(window_.Rows().RowCount());
        return;
    }
    // Only the rows checked again lose their statuses; the others keep what their last check said. The pass holds
    // the model's changes, so the view hears of them once.
    for (int row : checkedRows_) {
        window_.Tally().Change(window_.Rows().Status(row), StatusKind::NotChecked);
        window_.Rows().SetOutcome(row, CheckOutcome());
    }
}

void MainWindowRunView::FollowRow(int row) { pendingTopRow_ = TableRow(row); }

void MainWindowRunView::SetProcessedText(const std::u16string& text)
{
    pendingProcessed_ = QString::fromStdU16String(text);
}

void MainWindowRunView::SetElapsedText(const std::u16string& text)
{
    window_.ShowElapsed(QString::fromStdU16String(text));
}

void MainWindowRunView::SetRunningState(bool running)
{
    window_.FlushTableChanges();
    RefreshView();
    window_.SetRunningState(running);
}

void MainWindowRunView::ShowMessage(const std::u16string& text)
{
    Dialogs::ShowMessage(&window_.Widget(), QString::fromStdU16String(text));
}

void MainWindowRunView::BeginPass() { window_.HoldTableChanges(); }

void MainWindowRunView::EndPass()
{
    window_.FlushTableChanges();
    const auto sinceRefresh = std::chrono::steady_clock::now() - lastRefresh_;
    if (sinceRefresh >= ViewRefreshInterval) {
        RefreshView();
    } else if (!refreshTimerArmed_ && (pendingTopRow_ >= 0 || !pendingProcessed_.isNull() || summaryChanged_)) {
        // What the last passes asked for still shows, a little later, when no more steps come.
        refreshTimerArmed_ = true;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(ViewRefreshInterval - sinceRefresh);
        QTimer::singleShot(wait, &window_.Widget(), [this] {
            refreshTimerArmed_ = false;
            RefreshView();
        });
    }
}

void MainWindowRunView::RefreshView()
{
    lastRefresh_ = std::chrono::steady_clock::now();
    if (pendingTopRow_ >= 0) window_.FollowRow(std::exchange(pendingTopRow_, -1));
    if (!pendingProcessed_.isNull()) window_.ShowProcessed(std::exchange(pendingProcessed_, QString()));
    if (std::exchange(summaryChanged_, false)) window_.ShowSummary();
}

}  // namespace larkspire
