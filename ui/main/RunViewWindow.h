#pragma once

class QString;
class QWidget;

namespace larkspire {

class PingTable;
class StatusTally;

// What the run's view (MainWindowRunView) may reach of the main window, and nothing more: the table and its count
// of statuses, the table model's batching, the counters it shows and the window's two states. GUI thread only.
class RunViewWindow {
public:
    virtual PingTable& Rows() = 0;
    // The table's rows by status, kept by the view one status change at a time.
    virtual StatusTally& Tally() = 0;
    // Holds back the table model's cell changes until FlushTableChanges tells the view once for the rows touched.
    virtual void HoldTableChanges() = 0;
    virtual void FlushTableChanges() = 0;
    // Scrolls so that table row `row` is the top row while the table follows the run.
    virtual void FollowRow(int row) = 0;
    virtual void ShowProcessed(const QString& text) = 0;
    virtual void ShowElapsed(const QString& text) = 0;
    // The status bar's summary of Tally.
    virtual void ShowSummary() = 0;
    // The running state when `running`, the idle state otherwise.
    virtual void SetRunningState(bool running) = 0;
    // The window itself: the parent of the view's timers and notifier, and of its message boxes.
    virtual QWidget& Widget() = 0;

protected:
    ~RunViewWindow() = default;
};

}  // namespace larkspire
