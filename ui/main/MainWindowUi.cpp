#include "ui/main/MainWindowUi.h"

#include "base/ElapsedTimeText.h"
#include "lists/PingListExpansion.h"
#include "lists/PingTable.h"
#include "ui/main/PingTableFilter.h"
#include "ui/main/RunSummaryView.h"
#include "ui/widgets/SliderWithBox.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace larkspire {
namespace {

const QString WebsitesPlaceholder = QStringLiteral("Insert your websites");

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel* MakeCaption(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLabel* MakeValueLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setContentsMargins(5, 0, 0, 0);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(15);
    label->setFont(font);
    return label;
}

QAction* MakeAction(QMenu* menu, const char* name, const QString& text, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    return action;
}

QWidget* MakeBand(QWidget* parent, const char* name, int height)
{
    auto* band = new QWidget(parent);
    band->setObjectName(QLatin1String(name));
    band->setFixedHeight(height);
    return band;
}

// A counter block: two rows of a caption and its value, in two columns of equal width.
void LayOutCounterBlock(QWidget& block, std::pair<QLabel*, QLabel*> row0, std::pair<QLabel*, QLabel*> row1)
{
    auto* grid = new QGridLayout(&block);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(row0.first, 0, 0);
    grid->addWidget(row0.second, 0, 1);
    grid->addWidget(row1.first, 1, 0);
    grid->addWidget(row1.second, 1, 1);
}

// A command that lives in no menu: a button's, whose menu items are commands of their own.
QAction* MakeButtonAction(QWidget& window, const char* name)
{
    auto* action = new QAction(&window);
    action->setObjectName(QLatin1String(name));
    window.addAction(action);
    return action;
}

// The button triggers its action and is enabled exactly when the action is.
void BindButton(QPushButton* button, QAction* action)
{
    button->setEnabled(action->isEnabled());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
}

}  // namespace

void MainWindowUi::Build(QMainWindow& window, QAbstractItemModel& tableRows)
{
    auto* client = new QWidget(&window);
    client->setObjectName(QStringLiteral("ClientArea"));
    window.setCentralWidget(client);

    BuildListsBand(window);
    BuildRunButtonsBand(window);
    BuildTablePanel(window, tableRows);
    BuildCountersBand(window);
    BuildMenus(window);
    showServicesMenuAction = MakeButtonAction(window, "showServicesMenuAction");
    showExportMenuAction = MakeButtonAction(window, "showExportMenuAction");
    BindButtonsToActions();

    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->setSpacing(0);
    layout->addWidget(listsBand);
    layout->addWidget(runButtonsBand);
    layout->addWidget(tablePanel, 1);
    layout->addWidget(countersBand);
}

void MainWindowUi::ClearWebsitesPath() { websitesPathEdit->setText(WebsitesPlaceholder); }

void MainWindowUi::BindButtonsToActions()
{
    BindButton(loadWebsitesButton, openWebsitesAction);
    BindButton(editWebsitesButton, editWebsitesAction);
    BindButton(clearWebsitesButton, clearWebsitesAction);
    BindButton(editServicesButton, editServicesAction);
    BindButton(clearServicesButton, clearServicesAction);
    BindButton(servicesMenuButton, showServicesMenuAction);
    BindButton(startButton, startAction);
    BindButton(abortButton, abortAction);
    BindButton(exportButton, showExportMenuAction);
    // Abort has nothing to stop until a run starts.
    abortAction->setEnabled(false);
}

void MainWindowUi::BuildListsBand(QWidget& parent)
{
    listsBand = MakeBand(&parent, "listsBand", 97);
    QWidget* band = listsBand;

    clearWebsitesButton = MakeButton(band, "clearWebsitesButton", QStringLiteral("Clear"),
                                     QStringLiteral("Clear your website file path"));
    editWebsitesButton =
        MakeButton(band, "editWebsitesButton", QStringLiteral("Edit"), QStringLiteral("Edit your websites list"));
    websitesPathEdit = new QLineEdit(band);
    ClearWebsitesPath();
    websitesPathEdit->setObjectName(QStringLiteral("websitesPathEdit"));
    loadWebsitesButton =
        MakeButton(band, "loadWebsitesButton", QStringLiteral("Load"), QStringLiteral("Load file for websites"));
    threadsCaption = MakeCaption(band, "threadsCaption", QStringLiteral("Threads #"));
    threadsSetting = new SliderWithBox(band);
    threadsSetting->setObjectName(QStringLiteral("threadsSetting"));
    threadsSetting->setToolTip(QStringLiteral("Threads number"));

    clearServicesButton =
        MakeButton(band, "clearServicesButton", QStringLiteral("Clear"), QStringLiteral("Clear indexing sites"));
    editServicesButton =
        MakeButton(band, "editServicesButton", QStringLiteral("Edit"), QStringLiteral("Edit pinging list"));
    servicesCombo = new QComboBox(band);
    servicesCombo->setObjectName(QStringLiteral("servicesCombo"));
    servicesMenuButton = MakeButton(band, "servicesMenuButton", QStringLiteral("Load/Remove"),
                                    QStringLiteral("Load or Remove index files"));
    timeoutCaption = MakeCaption(band, "timeoutCaption", QStringLiteral("Timeout (seconds)"));
    timeoutSetting = new SliderWithBox(band);
    timeoutSetting->setObjectName(QStringLiteral("timeoutSetting"));
    timeoutSetting->setToolTip(QStringLiteral("Timeout"));

    // Columns 70, 75, the rest, 90, 110 and 100 wide; the controls keep a small gap inside their cells.
    const int widths[] = {70, 75, 0, 90, 110, 100};
    auto* grid = new QGridLayout(band);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    for (int column = 0; column < 6; ++column) {
        grid->setColumnMinimumWidth(column, widths[column]);
        grid->setColumnStretch(column, widths[column] == 0 ? 1 : 0);
    }
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);
    const QList<QList<QWidget*>> rows = {
        {clearWebsitesButton, editWebsitesButton, websitesPathEdit, loadWebsitesButton, threadsCaption, threadsSetting},
        {clearServicesButton, editServicesButton, servicesCombo, servicesMenuButton, timeoutCaption, timeoutSetting},
    };
    for (int column = 0; column < 6; ++column) {
        // Both controls of a fixed column are equally wide, and never narrower than their text needs.
        int width = widths[column] - 6;
        for (const auto& row : rows) width = std::max(width, row[column]->sizeHint().width());
        for (int row = 0; row < 2; ++row) {
            if (widths[column] != 0) rows[row][column]->setFixedWidth(width);
            grid->addWidget(rows[row][column], row, column, Qt::AlignCenter);
        }
    }
    // The two text controls fill their column.
    grid->setAlignment(websitesPathEdit, Qt::AlignVCenter);
    grid->setAlignment(servicesCombo, Qt::AlignVCenter);
}

void MainWindowUi::BuildRunButtonsBand(QWidget& parent)
{
    runButtonsBand = MakeBand(&parent, "runButtonsBand", 56);
    startButton = MakeButton(runButtonsBand, "startButton", QStringLiteral("Start"), QStringLiteral("Start pinging"));
    startButton->setFixedSize(175, 30);
    abortButton = MakeButton(runButtonsBand, "abortButton", QStringLiteral("Abort"), QString());
    abortButton->setFixedSize(150, 30);

    auto* grid = new QGridLayout(runButtonsBand);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(startButton, 0, 0, Qt::AlignCenter);
    grid->addWidget(abortButton, 0, 1, Qt::AlignCenter);
}

void MainWindowUi::BuildTablePanel(QWidget& parent, QAbstractItemModel& tableRows)
{
    tablePanel = new QFrame(&parent);
    tablePanel->setObjectName(QStringLiteral("tablePanel"));
    pingTableView = new QTableView(tablePanel);
    pingTableView->setObjectName(QStringLiteral("pingTableView"));
    pingTableView->setModel(&tableRows);
    pingTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    pingTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pingTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control instead of walking a million cells.
    pingTableView->setTabKeyNavigation(false);
    pingTableView->setContextMenuPolicy(Qt::CustomContextMenu);
    pingTableView->setShowGrid(true);
    pingTableView->setWordWrap(false);
    pingTableView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every row equally high, so the view never measures rows: a million of them scroll as smoothly as ten.
    QHeaderView* rows = pingTableView->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(21);
    rows->hide();
    QHeaderView* columns = pingTableView->horizontalHeader();
    // The URL column takes the width the window gives; the status column keeps its own.
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setSectionResizeMode(PingTable::ColumnUrl, QHeaderView::Stretch);
    // A click on a header sorts by it, a second the other way, a third back to the table's order.
    columns->setSortIndicatorClearable(true);
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    pingTableView->setSortingEnabled(true);
    // The selected row stays marked while the focus is elsewhere.
    QPalette palette = pingTableView->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    pingTableView->setPalette(palette);

    BuildTableFilterBar();
    BuildTableMenu(parent);
    auto* layout = new QVBoxLayout(tablePanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(tableFilterBar);
    layout->addWidget(pingTableView);
}

void MainWindowUi::BuildTableFilterBar()
{
    tableFilterBar = new QWidget(tablePanel);
    tableFilterBar->setObjectName(QStringLiteral("tableFilterBar"));
    auto* showCaption = new QLabel(QStringLiteral("&Show"), tableFilterBar);
    statusFilterCombo = new QComboBox(tableFilterBar);
    statusFilterCombo->setObjectName(QStringLiteral("statusFilterCombo"));
    statusFilterCombo->addItem(QStringLiteral("All"), static_cast<int>(StatusFilter::All));
    statusFilterCombo->addItem(QStringLiteral("Completed"), static_cast<int>(StatusFilter::Completed));
    statusFilterCombo->addItem(QStringLiteral("Failed"), static_cast<int>(StatusFilter::Failed));
    statusFilterCombo->addItem(QStringLiteral("Not checked"), static_cast<int>(StatusFilter::NotChecked));
    showCaption->setBuddy(statusFilterCombo);
    urlFilterEdit = new QLineEdit(tableFilterBar);
    urlFilterEdit->setObjectName(QStringLiteral("urlFilterEdit"));
    urlFilterEdit->setPlaceholderText(QStringLiteral("Filter URLs"));
    urlFilterEdit->setClearButtonEnabled(true);

    auto* layout = new QHBoxLayout(tableFilterBar);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->addWidget(showCaption);
    layout->addWidget(statusFilterCombo);
    layout->addWidget(urlFilterEdit, 1);
}

void MainWindowUi::BuildTableMenu(QWidget& window)
{
    tableMenu = new QMenu(&window);
    tableMenu->setObjectName(QStringLiteral("tableMenu"));
    copyUrlAction = MakeAction(tableMenu, "copyUrlAction", QStringLiteral("Copy URL"));
    copyRowsAction = MakeAction(tableMenu, "copyRowsAction", QStringLiteral("Copy rows"), QKeySequence::Copy);
    // Ctrl+C belongs to the table, not to the fields that have their own copy.
    copyRowsAction->setShortcutContext(Qt::WidgetShortcut);
    pingTableView->addAction(copyRowsAction);
    openInBrowserAction = MakeAction(tableMenu, "openInBrowserAction", QStringLiteral("Open in browser"));
    tableMenu->addSeparator();
    checkAgainAction = MakeAction(tableMenu, "checkAgainAction", QStringLiteral("Check again"));
    checkFailedAgainAction = MakeAction(tableMenu, "checkFailedAgainAction", QStringLiteral("Check failed again"));
}

void MainWindowUi::BuildCountersBand(QWidget& parent)
{
    countersBand = MakeBand(&parent, "countersBand", 98);
    QWidget* band = countersBand;

    tableCounters = new QWidget(band);
    tableCounters->setObjectName(QStringLiteral("tableCounters"));
    websitesServicesCaption =
        MakeCaption(tableCounters, "websitesServicesCaption", QStringLiteral("Websites/Services for website"));
    websitesServicesValueLabel = MakeValueLabel(tableCounters, "websitesServicesValueLabel", QStringLiteral("0/0"));
    totalUrlsCaption = MakeCaption(tableCounters, "totalUrlsCaption", QStringLiteral("Total Url Loaded"));
    totalUrlsValueLabel = MakeValueLabel(tableCounters, "totalUrlsValueLabel", QStringLiteral("0"));

    progressCounters = new QWidget(band);
    progressCounters->setObjectName(QStringLiteral("progressCounters"));
    processedCaption = MakeCaption(progressCounters, "processedCaption", QStringLiteral("Processed"));
    processedValueLabel = MakeValueLabel(progressCounters, "processedValueLabel", QStringLiteral("0"));
    timeCaption = MakeCaption(progressCounters, "timeCaption", QStringLiteral("Time"));
    timeValueLabel = MakeValueLabel(progressCounters, "timeValueLabel", QStringView(ZeroTimeText).toString());

    LayOutCounterBlock(*tableCounters, {websitesServicesCaption, websitesServicesValueLabel},
                       {totalUrlsCaption, totalUrlsValueLabel});
    LayOutCounterBlock(*progressCounters, {processedCaption, processedValueLabel}, {timeCaption, timeValueLabel});

    exportButton = MakeButton(band, "exportButton", QStringLiteral("Export"), QStringLiteral("Export pinged list"));
    exportButton->setFixedSize(149, 26);
    bottomStatusBar = new QStatusBar(band);
    bottomStatusBar->setObjectName(QStringLiteral("bottomStatusBar"));
    bottomStatusBar->setSizeGripEnabled(true);
    bottomStatusBar->setFixedHeight(22);
    runSummaryView = new RunSummaryView(bottomStatusBar);
    bottomStatusBar->addPermanentWidget(runSummaryView);

    // Columns 39.5 %, 39.5 % and 21 % of the width.
    auto* grid = new QGridLayout(band);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnStretch(0, 395);
    grid->setColumnStretch(1, 395);
    grid->setColumnStretch(2, 210);
    grid->setRowStretch(0, 1);
    grid->addWidget(tableCounters, 0, 0);
    grid->addWidget(progressCounters, 0, 1);
    grid->addWidget(exportButton, 0, 2, Qt::AlignCenter);
    grid->addWidget(bottomStatusBar, 1, 0, 1, 3);
}

void MainWindowUi::BuildMenus(QMainWindow& window)
{
    QMenuBar* menuBar = window.menuBar();
    menuBar->setObjectName(QStringLiteral("mainMenuBar"));
    fileMenu = menuBar->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    QMenu* file = fileMenu;
    BuildFileMenu(window);
    // Off unless the user turned it on: old and self-signed servers are what a pinger meets.
    verifyTlsAction = MakeAction(file, "verifyTlsAction", QStringLiteral("Verify TLS certificates"));
    verifyTlsAction->setCheckable(true);
    settingsAction = MakeAction(file, "settingsAction", QStringLiteral("Settings\u2026"));
    file->addSeparator();
    exitAction = MakeAction(file, "exitAction", QStringLiteral("Exit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu* help = menuBar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    aboutAction = MakeAction(help, "aboutAction", QStringLiteral("About"));
    onlineManualAction =
        MakeAction(help, "onlineManualAction", QStringLiteral("Online manual"), QKeySequence(Qt::Key_F1));
    supportAction = MakeAction(help, "supportAction", QStringLiteral("Support request"));
}

void MainWindowUi::BuildFileMenu(QMainWindow& window)
{
    QMenu* file = fileMenu;
    openWebsitesAction = MakeAction(file, "openWebsitesAction", QStringLiteral("Open websites file\u2026"),
                                    QKeySequence(Qt::CTRL | Qt::Key_O));
    openUrlListAction = MakeAction(file, "openUrlListAction", QStringLiteral("Open URL list\u2026"),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    editWebsitesAction =
        MakeAction(file, "editWebsitesAction", QStringLiteral("Edit websites"), QKeySequence(Qt::CTRL | Qt::Key_E));
    clearWebsitesAction = MakeAction(file, "clearWebsitesAction", QStringLiteral("Clear websites"));
    file->addSeparator();
    editServicesAction = MakeAction(file, "editServicesAction", QStringLiteral("Edit services"));
    clearServicesAction = MakeAction(file, "clearServicesAction", QStringLiteral("Clear services"));
    servicesMenu = new QMenu(QStringLiteral("Services"), &window);
    servicesMenu->setObjectName(QStringLiteral("servicesMenu"));
    loadServicesFileAction = MakeAction(servicesMenu, "loadServicesFileAction", QStringLiteral("Load Services"));
    removeServicesFileAction = MakeAction(servicesMenu, "removeServicesFileAction", QStringLiteral("Remove Services"));
    file->addMenu(servicesMenu);
    file->addSeparator();
    startAction = MakeAction(file, "startAction", QStringLiteral("Start"), QKeySequence(Qt::CTRL | Qt::Key_Return));
    startAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    abortAction = MakeAction(file, "abortAction", QStringLiteral("Abort"), QKeySequence(Qt::Key_Escape));
    file->addAction(checkFailedAgainAction);
    exportMenu = new QMenu(QStringLiteral("Export"), &window);
    exportMenu->setObjectName(QStringLiteral("exportMenu"));
    exportCompletedAction = MakeAction(exportMenu, "exportCompletedAction", QStringLiteral("Export all completed"),
                                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    exportNotCompletedAction =
        MakeAction(exportMenu, "exportNotCompletedAction", QStringLiteral("Export all not-completed"),
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    exportAllAction = MakeAction(exportMenu, "exportAllAction", QStringLiteral("Export all entries"),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    exportFailedAction = MakeAction(exportMenu, "exportFailedAction", QStringLiteral("Export all failed"),
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    file->addMenu(exportMenu);
    file->addSeparator();
}

}  // namespace larkspire
