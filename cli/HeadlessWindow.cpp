#include "cli/HeadlessWindow.h"

#include <QString>

#include "http/UrlChecker.h"
#include "lists/PingTable.h"
#include "lists/PingTableFill.h"

namespace larkspire {

HeadlessWindow::HeadlessWindow(PingTable& table, int timeoutSeconds)
    : LinkedRunWindow([this] { calls_.Post([this] { Link().RunPass(); }); }, timeoutSeconds), table_(table)
{}

HeadlessWindow::~HeadlessWindow() { Link().Close(); }

int HeadlessWindow::RowCount() { return table_.RowCount(); }

std::u16string HeadlessWindow::RowUrl(int row) { return table_.GetCell(PingTable::ColumnUrl, row).toStdU16String(); }

void HeadlessWindow::SetRowStatus(int row, const CheckOutcome& outcome)
{
    const CheckStatus before = table_.Status(row);
    table_.SetOutcome(row, outcome);
    progress_.finished.Change(before, outcome.status);
}

void HeadlessWindow::ClearStatusColumn()
{
    ClearStatuses(table_);
    progress_.finished.Reset(table_.RowCount());
}

void HeadlessWindow::FollowRow(int)
{
    // Nothing scrolls here: the progress line shows the row beside "Processed" instead.
}

void HeadlessWindow::SetProcessedText(const std::u16string& text) { progress_.lastStarted = text; }

void HeadlessWindow::SetElapsedText(const std::u16string& text) { progress_.elapsed = text; }

void HeadlessWindow::SetRunningState(bool running)
{
    // The run clears its abort request as it enters the running state: an Abort that came earlier is renewed
    // here, before any row has started.
    if (running && abortAsked_) AbortFlag() = true;
    progress_.running = running;
    if (running) progress_.startedAt = std::chrono::steady_clock::now();
}

void HeadlessWindow::ShowMessage(const std::u16string& text) { progress_.endMessage = text; }

void HeadlessWindow::Abort()
{
    abortAsked_ = true;
    AbortFlag() = true;
}

void HeadlessWindow::ServeUntilRunEnds(const std::function<void()>& betweenSteps, std::chrono::milliseconds tick)
{
    auto nextTick = std::chrono::steady_clock::now();
    while (progress_.endMessage.empty()) {
        calls_.ServeUntil(nextTick);
        if (std::chrono::steady_clock::now() >= nextTick) {
            betweenSteps();
            nextTick = std::chrono::steady_clock::now() + tick;
        }
    }
    Link().Close();
    calls_.DiscardAll();
}

}  // namespace larkspire
