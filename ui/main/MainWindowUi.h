#pragma once

class QAbstractItemModel;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPushButton;
class QStatusBar;
class QTableView;
class QWidget;

namespace larkspire {

class SliderWithBox;
class RunSummaryView;

// The main window's widgets, menus and actions, laid out as a designer form would lay them out: made once by
// Build, owned by the window through Qt's parents, and private to the window. Tests find them by object name.
//
// Each command is one QAction: its menu item, its shortcut and its button all trigger it, and the button is
// enabled exactly when its action is, so the window sets a command's state in one place.
struct MainWindowUi {
    // Builds every widget into `window`'s central area and menu bar, and binds each button to its action.
    void Build(QMainWindow& window, QAbstractItemModel& tableRows);
    // The websites field as it is when no websites file is named.
    void ClearWebsitesPath();

    // The websites row.
    QWidget* listsBand;
    QPushButton* clearWebsitesButton;
    QPushButton* editWebsitesButton;
    QLineEdit* websitesPathEdit;
    QPushButton* loadWebsitesButton;
    QLabel* threadsCaption;
    SliderWithBox* threadsSetting;
    // The services row.
    QPushButton* clearServicesButton;
    QPushButton* editServicesButton;
    QComboBox* servicesCombo;
    QPushButton* servicesMenuButton;
    QLabel* timeoutCaption;
    SliderWithBox* timeoutSetting;
    // Start and Abort.
    QWidget* runButtonsBand;
    QPushButton* startButton;
    QPushButton* abortButton;
    // The table with the bar above it that picks which rows it shows, and the rows' context menu.
    QFrame* tablePanel;
    QWidget* tableFilterBar;
    QComboBox* statusFilterCombo;
    QLineEdit* urlFilterEdit;
    QTableView* pingTableView;
    QMenu* tableMenu;
    QAction* copyUrlAction;
    QAction* copyRowsAction;
    QAction* openInBrowserAction;
    QAction* checkAgainAction;
    QAction* checkFailedAgainAction;
    // The counters, Export and the status bar.
    QWidget* countersBand;
    QWidget* tableCounters;
    QWidget* progressCounters;
    QLabel* websitesServicesCaption;
    QLabel* websitesServicesValueLabel;
    QLabel* totalUrlsCaption;
    QLabel* totalUrlsValueLabel;
    QLabel* processedCaption;
    QLabel* processedValueLabel;
    QLabel* timeCaption;
    QLabel* timeValueLabel;
    QPushButton* exportButton;
    QStatusBar* bottomStatusBar;
    RunSummaryView* runSummaryView;  // lasts in bottomStatusBar beside its messages
    // The File menu and its Services and Export menus.
    QMenu* fileMenu;
    QAction* openWebsitesAction;
    QAction* openUrlListAction;
    QAction* editWebsitesAction;
    QAction* clearWebsitesAction;
    QAction* editServicesAction;
    QAction* clearServicesAction;
    QMenu* servicesMenu;
    QAction* showServicesMenuAction;  // the Load/Remove button's command: the services menu under the button
    QAction* loadServicesFileAction;
    QAction* removeServicesFileAction;
    QAction* startAction;
    QAction* abortAction;
    QMenu* exportMenu;
    QAction* showExportMenuAction;  // the Export button's command: the export menu under the button
    QAction* exportCompletedAction;
    QAction* exportNotCompletedAction;
    QAction* exportAllAction;
    QAction* exportFailedAction;
    QAction* verifyTlsAction;  // checked: https servers must show a trusted certificate for their host
    QAction* settingsAction;
    QAction* exitAction;
    // The Help menu.
    QAction* aboutAction;
    QAction* onlineManualAction;
    QAction* supportAction;

private:
    void BuildListsBand(QWidget& parent);
    void BuildRunButtonsBand(QWidget& parent);
    void BuildTablePanel(QWidget& parent, QAbstractItemModel& tableRows);
    void BuildTableFilterBar();
    void BuildTableMenu(QWidget& window);
    void BuildCountersBand(QWidget& parent);
    void BuildMenus(QMainWindow& window);
    void BuildFileMenu(QMainWindow& window);
    void BindButtonsToActions();
};

}  // namespace larkspire
