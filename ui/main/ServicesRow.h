#pragma once

#include <QString>

#include <functional>

class QComboBox;
class QStatusBar;
class QWidget;

namespace larkspire {

class PingListSession;

// The main window's services row: the services folder's files in the selector, the selected file read into the
// lists, and the commands that add a file to the folder or delete one. Every change of the services list is
// followed by `servicesChanged`, which rebuilds the table. GUI thread only.
class ServicesRow {
public:
    ServicesRow(QWidget& window, QComboBox& selector, QStatusBar& statusBar, PingListSession& lists,
                std::function<void()> servicesChanged);

    // The services folder, ending with "/".
    const QString& Folder() const { return folder_; }
    void SetFolder(const QString& folder) { folder_ = folder; }

    // Rescans the folder, selects and loads the file named `nameToSelect`, or the first file when there is none
    // of that name. With no services file the lists hold no services. Throws FileError when the file cannot be
    // read; the lists then hold no services.
    void Reload(const QString& nameToSelect);
    // The selector's change: reads the selected file, warning in the status bar when no template holds
    // "{website}". Throws as Reload does.
    void LoadSelected();
    // The first file of the folder, loaded; nothing when the folder holds none.
    void SelectFirst();
    // The selected file's path; empty when the folder holds none.
    QString SelectedPath() const;
    // Copies the file at `path` into the folder, says so, and selects it.
    void AddFile(const QString& path);
    // Asks, deletes the selected file and says so, then rescans; a file that cannot be deleted is reported.
    void RemoveSelected();

private:
    // Changes the selection as the program does, loading the file when the index really changes.
    void Select(int index);

    QWidget& window_;
    QComboBox& selector_;
    QStatusBar& statusBar_;
    PingListSession& lists_;
    const std::function<void()> servicesChanged_;
    QString folder_;
};

}  // namespace larkspire
