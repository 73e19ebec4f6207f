#include "ui/main/MainWindow.h"

#include "base/ElapsedTimeText.h"
#include "http/UrlChecker.h"
#include "lists/PingListExpansion.h"
#include "lists/PingTableExport.h"
#include "lists/PingTableFill.h"
#include "lists/PosixFile.h"
#include "lists/ServicesFolder.h"
#include "run/DetachedThread.h"
#include "run/RunLimits.h"
#include "run/RunThread.h"
#include "ui/about/AboutWindow.h"
#include "ui/editor/ListEditorWindow.h"
#include "ui/main/MainWindowRunView.h"
#include "ui/main/PingTableFilter.h"
#include "ui/main/PingTableModel.h"
#include "ui/main/RunFollower.h"
#include "ui/main/RunPaceDialog.h"
#include "ui/main/RunSummaryView.h"
#include "ui/main/ServicesRow.h"
#include "ui/main/TableRebuildProgress.h"
#include "ui/main/TableSelection.h"
#include "ui/main/WindowCommand.h"
#include "ui/widgets/DesktopLinks.h"
#include "ui/widgets/SliderWithBox.h"
#include "ui/widgets/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QStatusBar>
#include <QTableView>

#include <algorithm>

namespace larkspire {
namespace {

constexpr int MinClientWidth = 733;
constexpr int MinClientHeight = 618;
// The time-out slider's range, within what a run takes (LeastTimeoutSeconds to MostTimeoutSeconds).
constexpr int TimeoutSliderLeast = 3;
constexpr int TimeoutSliderMost = 30;

const QString NoFileSelected = QStringLiteral("No file selected");
const QString AbortingMessage = QStringLiteral("Aborting\u2026");

// A save dialog's default extension: added when the chosen name has none.
QString WithDefaultExtension(const QString& path)
{
    return FileNamePart(path).contains(QLatin1Char('.')) ? path : path + QStringLiteral(".txt");
}

}  // namespace

MainWindow::MainWindow(unsigned processorCount, std::unique_ptr<AppInfo> programInfo, QWidget* parent)
    : QMainWindow(parent),
      runWindow_(std::make_shared<MainWindowRunView>(*this)),
      AbortFlag(runWindow_->AbortFlag()),
      TimeoutSeconds(runWindow_->TimeoutSeconds()),
      ProgramInfo(std::move(programInfo)),
      openListDialog{QStringLiteral("Open"), QStringLiteral("Text files (*.txt);;All files (*)"), QString()},
      saveExportDialog{QStringLiteral("Save As"), QStringLiteral("Text file (*.txt);;All files (*)"), QString()},
      tableModel_(std::make_unique<PingTableModel>(Table)),
      tableFilter_(std::make_unique<PingTableFilter>(Table, *tableModel_))
{
    // Room for a run's workers, the run's other threads and Qt's own, so that the GUI thread's arena is its own.
    GiveThreadsArenasOfTheirOwn(2 * MostWorkersSetting);
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QString::fromStdString(ProgramInfo->mainWindowCaption));
    ui_.Build(*this, *tableFilter_);
    runFollower_ = new RunFollower(*ui_.pingTableView, *tableFilter_);
    selection_ = std::make_unique<TableSelection>(*ui_.pingTableView, *tableFilter_, Table);
    runPaceDialog_ = new RunPaceDialog(this);
    ui_.verifyTlsAction->setChecked(WindowSettings().VerifyTls());
    resize(MinClientSizeOnScreen(*this, {MinClientWidth, MinClientHeight}));
    ConnectCommands();
    // After the sliders are connected: their first value becomes the time-out the runs read.
    SetSettingRanges(processorCount);

    services_ = std::make_unique<ServicesRow>(*this, *ui_.servicesCombo, *ui_.bottomStatusBar, lists_,
                                              [this] { ReloadPingTable(); });
    services_->SetFolder(PathFromNative(QByteArray::fromStdString(ProgramInfo->servicesFolder)));
    // A services file that cannot be read is reported, and the window still comes up whole.
    RunCommand(this, [this] { ReloadServicesList(QString()); });
    CenterInAvailableArea(*this);
    RestorePlaces();
    ui_.pingTableView->viewport()->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    // A run still under way must not reach this window any more; its threads end on their own.
    runWindow_->Close();
    StorePlaces();
}

void MainWindow::ConnectCommands()
{
    const std::pair<QAction*, void (MainWindow::*)()> commands[] = {
        {ui_.openWebsitesAction, &MainWindow::onLoadWebsitesClicked},
        {ui_.openUrlListAction, &MainWindow::onOpenUrlListTriggered},
        {ui_.editWebsitesAction, &MainWindow::onEditWebsitesClicked},
        {ui_.clearWebsitesAction, &MainWindow::onClearWebsitesClicked},
        {ui_.editServicesAction, &MainWindow::onEditServicesClicked},
        {ui_.clearServicesAction, &MainWindow::onClearServicesClicked},
        {ui_.showServicesMenuAction, &MainWindow::onServicesMenuClicked},
        {ui_.loadServicesFileAction, &MainWindow::onLoadServicesFileTriggered},
        {ui_.removeServicesFileAction, &MainWindow::onRemoveServicesFileTriggered},
        {ui_.startAction, &MainWindow::onStartClicked},
        {ui_.abortAction, &MainWindow::onAbortClicked},
        {ui_.showExportMenuAction, &MainWindow::onExportClicked},
        {ui_.exportCompletedAction, &MainWindow::onExportCompletedTriggered},
        {ui_.exportNotCompletedAction, &MainWindow::onExportNotCompletedTriggered},
        {ui_.exportAllAction, &MainWindow::onExportAllTriggered},
        {ui_.exportFailedAction, &MainWindow::onExportFailedTriggered},
        {ui_.checkAgainAction, &MainWindow::onCheckAgainTriggered},
        {ui_.checkFailedAgainAction, &MainWindow::onCheckFailedAgainTriggered},
        {ui_.copyUrlAction, &MainWindow::onCopyUrlTriggered},
        {ui_.copyRowsAction, &MainWindow::onCopyRowsTriggered},
        {ui_.openInBrowserAction, &MainWindow::onPingTableDoubleClicked},
        {ui_.settingsAction, &MainWindow::onSettingsTriggered},
        {ui_.exitAction, &MainWindow::onExitTriggered},
        {ui_.aboutAction, &MainWindow::onAboutTriggered},
        {ui_.onlineManualAction, &MainWindow::onOnlineManualTriggered},
        {ui_.supportAction, &MainWindow::onSupportTriggered},
    };
    for (const auto& [action, command] : commands) connect(action, &QAction::triggered, this, command);
    connect(ui_.servicesCombo, &QComboBox::currentIndexChanged, this, &MainWindow::onServicesSelectionChanged);
    connect(ui_.timeoutSetting, &SliderWithBox::Changed, this, &MainWindow::onTimeoutChanged);
    connect(ui_.pingTableView, &QWidget::customContextMenuRequested, this, &MainWindow::onTableContextMenu);
    connect(ui_.statusFilterCombo, &QComboBox::currentIndexChanged, this, &MainWindow::onTableFilterChanged);
    connect(ui_.urlFilterEdit, &QLineEdit::textChanged, this, &MainWindow::onTableFilterChanged);
    connect(ui_.verifyTlsAction, &QAction::toggled, this, [](bool on) { WindowSettings().SetVerifyTls(on); });
    connect(runPaceDialog_, &QDialog::accepted, this, [this] { WindowSettings().SetPace(runPaceDialog_->Pace()); });
}

void MainWindow::RestorePlaces()
{
    const WindowSettings settings;
    const QByteArray geometry = settings.Geometry();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
    const int statusWidth = settings.StatusColumnWidth();
    if (statusWidth > 0) ui_.pingTableView->horizontalHeader()->resizeSection(PingTable::ColumnStatus, statusWidth);
}

void MainWindow::StorePlaces()
{
    WindowSettings settings;
    settings.SetGeometry(saveGeometry());
    settings.SetStatusColumnWidth(ui_.pingTableView->horizontalHeader()->sectionSize(PingTable::ColumnStatus));
}

void MainWindow::SetTextEditor(ListEditorWindow* editor) { textEditor_ = editor; }

void MainWindow::SetAboutWindow(AboutWindow* about) { aboutWindow_ = about; }

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    LayOutOnResize();
}

void MainWindow::LayOutOnResize()
{
    // On a small or scaled screen the designed minimum would put the counters and Export out of reach.
    const QSize minimum = MinClientSizeOnScreen(*this, {MinClientWidth, MinClientHeight});
    EnsureMinClientSize(*this, minimum.width(), minimum.height());
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The frame is known once the window is shown: frame and all, it stays inside the screen's free area.
    if (!event->spontaneous()) FitIntoAvailableArea(*this);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    // Closing this window ends the program even while the About window is open.
    QCoreApplication::quit();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_.pingTableView->viewport() && event->type() == QEvent::MouseButtonDblClick)
        onPingTableDoubleClicked();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::SetSettingRanges(unsigned processorCount)
{
    // A processor count of 0 means the system could not tell; one processor is the safe reading.
    const int processors = static_cast<int>(std::max(processorCount, 1u));
    ui_.threadsSetting->SetMin(processors);
    // Steps of the processor count, up to the most workers a run takes.
    const int mostWorkers = MostWorkers(processors);
    ui_.threadsSetting->SetMax(mostWorkers - mostWorkers % processors);
    ui_.threadsSetting->SetStep(processors);

    ui_.timeoutSetting->SetMin(TimeoutSliderLeast);
    ui_.timeoutSetting->SetMax(TimeoutSliderMost);
}

void MainWindow::onTimeoutChanged() { TimeoutSeconds = ui_.timeoutSetting->Text().toInt(); }

void MainWindow::SetRunningState(bool running)
{
    if (!running && ui_.bottomStatusBar->currentMessage() == AbortingMessage) ui_.bottomStatusBar->clearMessage();
    // Every command that changes the lists, the table's rows or their statuses, or writes them, waits for the
    // run's end; Abort is the one command a run has.
    for (QAction* command :
         {ui_.openWebsitesAction, ui_.openUrlListAction, ui_.editWebsitesAction, ui_.clearWebsitesAction,
          ui_.editServicesAction, ui_.clearServicesAction, ui_.showServicesMenuAction, ui_.loadServicesFileAction,
          ui_.removeServicesFileAction, ui_.startAction, ui_.checkAgainAction, ui_.checkFailedAgainAction,
          ui_.showExportMenuAction, ui_.exportCompletedAction, ui_.exportNotCompletedAction, ui_.exportAllAction,
          ui_.exportFailedAction})
        command->setEnabled(!running);
    ui_.abortAction->setEnabled(running);
    ui_.servicesCombo->setEnabled(!running);
    ui_.websitesPathEdit->setEnabled(!running);
    if (running) runFollower_->Resume();
}

void MainWindow::FollowRow(int row) { runFollower_->FollowRow(row); }

void MainWindow::HoldTableChanges() { tableModel_->HoldChanges(); }

void MainWindow::FlushTableChanges() { tableModel_->FlushChanges(); }

void MainWindow::ShowProcessed(const QString& text) { ui_.processedValueLabel->setText(text); }

void MainWindow::ShowElapsed(const QString& text) { ui_.timeValueLabel->setText(text); }

void MainWindow::ShowSummary() { ui_.runSummaryView->Show(statusTally_); }

std::vector<int> MainWindow::SelectedTableRows() const { return selection_->Rows(); }

void MainWindow::ReloadPingTable()
{
    // Always rebuilt, so that no row of an earlier list outlives it, also when the lists now give none.
    // The old rows go first, also when the build then fails and leaves the table empty.
    statusTally_.Reset(0);
    ui_.runSummaryView->Show(statusTally_);
    lists_.Rebuild(Table, [this](PingTable& table, const QStringList& websites, const QStringList& templates) {
        return RebuildPingTableShowingProgress(table, websites, templates, *ui_.bottomStatusBar);
    });
    statusTally_.Reset(Table.RowCount());
    ui_.runSummaryView->Show(statusTally_);
    RefreshCounters();
}

void MainWindow::RefreshCounters()
{
    const RowSourceCounts counts = lists_.Counts();
    ui_.websitesServicesValueLabel->setText(WebsitesNumberText(counts.Websites, counts.Templates));
    ui_.totalUrlsValueLabel->setText(TotalUrlText(Table.RowCount()));
    ui_.timeValueLabel->setText(QStringView(ZeroTimeText).toString());
}

const QString& MainWindow::ServicesFolderPath() const { return services_->Folder(); }

void MainWindow::ReloadServicesList(const QString& nameToSelect)
{
    services_->Reload(nameToSelect);
    RefreshCounters();
}

void MainWindow::onServicesSelectionChanged()
{
    RunCommand(this, [this] { services_->LoadSelected(); });
}

void MainWindow::onClearServicesClicked()
{
    RunCommand(this, [this] {
        services_->SelectFirst();
        RefreshCounters();
    });
}

void MainWindow::onServicesMenuClicked() { PopupMenuUnderControl(*this, *ui_.servicesMenuButton, *ui_.servicesMenu); }

void MainWindow::onLoadServicesFileTriggered()
{
    RunCommand(this, [this] {
        const QString path = ChooseListToOpen(WindowSettings::Place::Services);
        if (!path.isEmpty()) services_->AddFile(path);
    });
}

void MainWindow::onRemoveServicesFileTriggered()
{
    RunCommand(this, [this] { services_->RemoveSelected(); });
}

QString MainWindow::ChooseListToOpen(WindowSettings::Place place)
{
    return ChooseFileRemembering(this, openListDialog, place, Dialogs::GetOpenFileName);
}

void MainWindow::onLoadWebsitesClicked() { OpenIntoWebsitesField(WindowSettings::Place::Websites, false); }

void MainWindow::onOpenUrlListTriggered() { OpenIntoWebsitesField(WindowSettings::Place::UrlList, true); }

void MainWindow::OpenIntoWebsitesField(WindowSettings::Place place, bool urlList)
{
    RunCommand(this, [&] {
        const QString path = ChooseListToOpen(place);
        if (path.isEmpty()) return;
        ui_.websitesPathEdit->setText(path);
        if (urlList)
            lists_.LoadUrlList(path);
        else
            lists_.LoadWebsites(path);
        ReloadPingTable();
    });
}

void MainWindow::LoadWebsitesField() { lists_.ReloadWebsitesOrUrls(ui_.websitesPathEdit->text()); }

void MainWindow::onClearWebsitesClicked()
{
    ui_.ClearWebsitesPath();
    lists_.ClearWebsites();
    ReloadPingTable();
}

void MainWindow::onExportClicked() { PopupMenuUnderControl(*this, *ui_.exportButton, *ui_.exportMenu); }

void MainWindow::onExportFailedTriggered() { ExportRows(ExportSelection::Failed); }

QString MainWindow::ChooseExportPath()
{
    const QString path =
        ChooseFileRemembering(this, saveExportDialog, WindowSettings::Place::Export, Dialogs::GetSaveFileName);
    return path.isEmpty() ? path : WithDefaultExtension(path);
}

void MainWindow::onExportCompletedTriggered() { ExportRows(ExportSelection::Completed); }

void MainWindow::onExportNotCompletedTriggered() { ExportRows(ExportSelection::NotCompleted); }

void MainWindow::onExportAllTriggered() { ExportRows(ExportSelection::All); }

void MainWindow::ExportRows(ExportSelection selection)
{
    RunCommand(this, [&] {
        const QString path = ChooseExportPath();
        if (!path.isEmpty()) ExportUrls(Table, path, selection);
    });
}

void MainWindow::onPingTableDoubleClicked()
{
    const QString url = Table.GetCell(PingTable::ColumnUrl, selection_->Row());
    if (!IsWebAddress(url)) {
        Dialogs::ShowMessage(this, NotAWebAddressMessage(url));
        return;
    }
    OpenWithShell(url);
}

void MainWindow::onOnlineManualTriggered() { OpenLink(this, OnlineManualAddress()); }

void MainWindow::onSupportTriggered() { OpenLink(this, SupportLink(*ProgramInfo)); }

void MainWindow::onAboutTriggered()
{
    Q_ASSERT(aboutWindow_ != nullptr);
    aboutWindow_->show();
    aboutWindow_->raise();
    aboutWindow_->activateWindow();
}

void MainWindow::onEditWebsitesClicked()
{
    RunCommand(this, [this] {
        if (!IsExistingFile(ui_.websitesPathEdit->text())) {
            Dialogs::ShowMessage(this, NoFileSelected);
            return;
        }
        EditFile(ui_.websitesPathEdit->text());
        LoadWebsitesField();
        ReloadPingTable();
    });
}

void MainWindow::onEditServicesClicked()
{
    RunCommand(this, [this] {
        // An empty services folder leaves nothing to edit.
        const QString path = services_->SelectedPath();
        if (path.isEmpty()) {
            Dialogs::ShowMessage(this, NoFileSelected);
            return;
        }
        EditFile(path);
        services_->LoadSelected();
    });
}

void MainWindow::EditFile(const QString& path)
{
    Q_ASSERT(textEditor_ != nullptr);
    textEditor_->currentFilename = path;
    textEditor_->LoadFile(path);
    textEditor_->ShowModal();
}

void MainWindow::onExitTriggered() { QCoreApplication::quit(); }

// Window-modal and returning at once: the dialog starts from what was last kept, and only OK keeps its values.
void MainWindow::onSettingsTriggered()
{
    runPaceDialog_->SetPace(WindowSettings().Pace());
    runPaceDialog_->open();
}

void MainWindow::onStartClicked() { StartChecking({}); }

void MainWindow::onCheckAgainTriggered()
{
    std::vector<int> rows = SelectedTableRows();
    if (!rows.empty()) StartChecking(std::move(rows));
}

void MainWindow::onCheckFailedAgainTriggered()
{
    std::vector<int> rows;
    for (int row = 0; row < Table.RowCount(); ++row)
        if (IsFailure(Table.Status(row).kind)) rows.push_back(row);
    if (!rows.empty()) StartChecking(std::move(rows));
}

void MainWindow::onCopyUrlTriggered() { selection_->CopyUrl(); }

void MainWindow::onCopyRowsTriggered() { selection_->CopyRows(); }

void MainWindow::onTableContextMenu(const QPoint& position)
{
    ui_.tableMenu->popup(ui_.pingTableView->viewport()->mapToGlobal(position));
}

void MainWindow::onTableFilterChanged()
{
    runFollower_->ChangeView([this] {
        tableFilter_->SetStatusFilter(static_cast<StatusFilter>(ui_.statusFilterCombo->currentData().toInt()));
        tableFilter_->SetUrlText(ui_.urlFilterEdit->text());
    });
}

void MainWindow::StartChecking(std::vector<int> rows)
{
    RunCommand(this, [&] {
        RunOptions options;
        options.checker = ui_.verifyTlsAction->isChecked() ? CheckUrlStatusVerifyingTls : CheckUrlStatus;
        options.pace = WindowSettings().Pace();
        options.workerCount = ui_.threadsSetting->Value();
        runWindow_->CheckRows(std::move(rows));
        StartRun(runWindow_, options);
    });
}

void MainWindow::onAbortClicked()
{
    AbortFlag = true;
    if (!ui_.abortAction->isEnabled()) return;
    // The checks under way take a moment to end: until the idle state is back, the window says so and a second
    // Abort cannot be asked for.
    ui_.abortAction->setEnabled(false);
    ui_.bottomStatusBar->showMessage(AbortingMessage);
}

}  // namespace larkspire
