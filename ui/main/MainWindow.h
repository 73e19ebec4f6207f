#pragma once

#include "base/AppInfo.h"
#include "base/StatusTally.h"
#include "lists/PingListSession.h"
#include "lists/PingTable.h"
#include "lists/PingTableExport.h"
#include "ui/main/MainWindowUi.h"
#include "ui/main/RunViewWindow.h"
#include "ui/main/WindowSettings.h"
#include "ui/widgets/Dialogs.h"

#include <QMainWindow>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

namespace larkspire {

class MainWindowRunView;
class PingTableModel;
class PingTableFilter;
class RunFollower;
class AboutWindow;
class ListEditorWindow;
class RunPaceDialog;
class ServicesRow;
class TableSelection;

// The program's working window: the websites and services rows, the two settings, Start and Abort,
// the ping table with its counters, and the menus. It owns every list, setting and the table for the
// whole life of the program; every handler runs on the GUI thread.
class MainWindow : public QMainWindow, public RunViewWindow {
    Q_OBJECT

    // Made first: the abort flag and the time-out below live in it, since a run may outlive the window.
    std::shared_ptr<MainWindowRunView> runWindow_;

public:
    // `processorCount` sets the thread slider's range (the program passes the machine's logical
    // processors); `programInfo` becomes ProgramInfo.
    MainWindow(unsigned processorCount, std::unique_ptr<AppInfo> programInfo, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The list editor and About windows, which are created after this one and outlive its use of them.
    void SetTextEditor(ListEditorWindow* editor);
    void SetAboutWindow(AboutWindow* about);

    // True: the running state (Start and every list, services, export and websites control disabled,
    // Abort enabled). False: the idle state. Sliders, grid, menus and labels are never touched.
    void SetRunningState(bool running) override;
    // Rebuilds the table from the lists (Lists), so that it holds exactly their rows (none when they give none),
    // and refreshes the counters.
    void ReloadPingTable();
    // "<websites>/<services>" that give rows, the row count and "00:00:00" into the three counters.
    void RefreshCounters();
    // Rescans the services folder, selects and loads the file named `nameToSelect`, or the first file when
    // there is none of that name, and refreshes the counters. With no services file the table is emptied.
    // Throws FileError when the file cannot be read; the table and the services counter then show no rows.
    void ReloadServicesList(const QString& nameToSelect);
    // Scrolls pingTableView so that table row `row` is its top row, keeping the horizontal position, while the
    // view follows the run (RunFollower); a row outside the table or not shown leaves the grid as it is.
    void FollowRow(int row) override;
    // The table rows selected in pingTableView, in the view's order.
    std::vector<int> SelectedTableRows() const;

    // The websites, services or URL list the table is built from.
    const PingListSession& Lists() const { return lists_; }

    // The services folder, ending with "/".
    const QString& ServicesFolderPath() const;
    std::atomic<bool>& AbortFlag;
    std::atomic<int>& TimeoutSeconds;  // seconds; follows timeoutSetting
    std::unique_ptr<AppInfo> ProgramInfo;
    PingTable Table;  // shown in pingTableView

    // File dialogs.
    const FileDialogOptions openListDialog;
    const FileDialogOptions saveExportDialog;

public slots:
    void onStartClicked();
    void onAbortClicked();

    void onLoadWebsitesClicked();
    void onClearWebsitesClicked();
    void onEditWebsitesClicked();
    void onEditServicesClicked();
    void onClearServicesClicked();
    void onServicesSelectionChanged();
    void onServicesMenuClicked();
    void onLoadServicesFileTriggered();
    void onRemoveServicesFileTriggered();
    void onTimeoutChanged();
    void onExportClicked();
    void onExportCompletedTriggered();
    void onExportNotCompletedTriggered();
    void onExportAllTriggered();
    void onExportFailedTriggered();
    void onOpenUrlListTriggered();
    void onCheckAgainTriggered();
    void onCheckFailedAgainTriggered();
    void onCopyUrlTriggered();
    void onCopyRowsTriggered();
    void onTableContextMenu(const QPoint& position);
    void onTableFilterChanged();
    void onPingTableDoubleClicked();
    void onSettingsTriggered();
    void onExitTriggered();
    void onAboutTriggered();
    void onOnlineManualTriggered();
    void onSupportTriggered();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the run's view reaches of the window.
    PingTable& Rows() override { return Table; }
    StatusTally& Tally() override { return statusTally_; }
    void HoldTableChanges() override;
    void FlushTableChanges() override;
    void ShowProcessed(const QString& text) override;
    void ShowElapsed(const QString& text) override;
    void ShowSummary() override;
    QWidget& Widget() override { return *this; }

    // Each action to its command, and the controls that are no command to theirs.
    void ConnectCommands();
    void LayOutOnResize();
    // The thread slider in steps of the processor count, the time-out slider in seconds.
    void SetSettingRanges(unsigned processorCount);

    void ExportRows(ExportSelection selection);
    // The save dialog of the exports; the chosen path with the default extension, or the empty text.
    QString ChooseExportPath();
    // The open dialog for the list kind `placeKey`, starting in the folder that kind was last opened from.
    QString ChooseListToOpen(WindowSettings::Place place);
    // The open dialog, then the chosen file into websitesPathEdit and the table: websites, or a URL list.
    void OpenIntoWebsitesField(WindowSettings::Place place, bool urlList);
    // Loads the file named in websitesPathEdit: as websites, or as the URL list the table holds.
    void LoadWebsitesField();
    // Starts a run over `rows` of the table, or over every row when there are none.
    void StartChecking(std::vector<int> rows);
    // Window geometry and column widths, as left at the previous start, and kept for the next.
    void RestorePlaces();
    void StorePlaces();
    void EditFile(const QString& path);

    std::unique_ptr<PingTableModel> tableModel_;
    std::unique_ptr<PingTableFilter> tableFilter_;  // what pingTableView shows of tableModel_
    MainWindowUi ui_;
    RunFollower* runFollower_ = nullptr;
    RunPaceDialog* runPaceDialog_ = nullptr;  // opened by Settings; OK keeps its pace for the runs to come
    PingListSession lists_;
    std::unique_ptr<ServicesRow> services_;
    std::unique_ptr<TableSelection> selection_;
    StatusTally statusTally_;  // the table's rows by status, shown in runSummaryView
    ListEditorWindow* textEditor_ = nullptr;
    AboutWindow* aboutWindow_ = nullptr;
};

}  // namespace larkspire
