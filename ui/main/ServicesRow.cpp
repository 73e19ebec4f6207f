#include "ui/main/ServicesRow.h"

#include "lists/PingListExpansion.h"
#include "lists/PingListSession.h"
#include "lists/ServicesFolder.h"
#include "lists/TextListFile.h"
#include "ui/main/WindowCommand.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStatusBar>

#include <algorithm>
#include <utility>

namespace larkspire {
namespace {

QString DeleteQuestion(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("Delete file?") : QStringLiteral("Delete file %1?").arg(name);
}

QString SameUrlWarning(const QString& servicesName)
{
    return QStringLiteral("No line of %1 holds {website}: every website gets the same URL.").arg(servicesName);
}

}  // namespace

ServicesRow::ServicesRow(QWidget& window, QComboBox& selector, QStatusBar& statusBar, PingListSession& lists,
                         std::function<void()> servicesChanged)
    : window_(window),
      selector_(selector),
      statusBar_(statusBar),
      lists_(lists),
      servicesChanged_(std::move(servicesChanged))
{}

void ServicesRow::Reload(const QString& nameToSelect)
{
    lists_.ClearServices();
    QStringList names;
    ListFilesByMask(folder_, QStringLiteral("*.txt"), names);
    // Emptying the selector deselects (a change with nothing selected, so nothing to load); the new
    // items come in unselected, and selecting the first one below is the change that loads it.
    Select(-1);
    {
        const QSignalBlocker unselectedItems(&selector_);
        selector_.clear();
        selector_.addItems(names);
        selector_.setCurrentIndex(-1);
    }
    if (selector_.count() > 0)
        Select(std::max(0, selector_.findText(nameToSelect)));
    else
        servicesChanged_();  // no services file, no rows
}

void ServicesRow::Select(int index)
{
    if (selector_.currentIndex() == index) return;
    {
        const QSignalBlocker programmaticChange(&selector_);
        selector_.setCurrentIndex(index);
    }
    LoadSelected();
}

void ServicesRow::LoadSelected()
{
    if (selector_.currentIndex() < 0) return;
    const QString name = selector_.currentText();
    try {
        lists_.LoadServices(folder_ + name);
    } catch (const LarkspireError&) {
        // The selector shows the file that failed: no rows of the file before it may stay and be pinged.
        servicesChanged_();
        throw;
    }
    servicesChanged_();
    if (lists_.Counts().Templates > 0 && !HoldsPlaceholder(lists_.Services()))
        statusBar_.showMessage(SameUrlWarning(name));
    else
        statusBar_.clearMessage();
}

void ServicesRow::SelectFirst()
{
    if (selector_.count() > 0) Select(0);
}

QString ServicesRow::SelectedPath() const
{
    return selector_.currentIndex() < 0 ? QString() : folder_ + selector_.currentText();
}

void ServicesRow::AddFile(const QString& path)
{
    const QString name = AddServicesFile(path, folder_);
    Dialogs::ShowMessage(&window_, ServicesFileLoadedMessage(name));
    Reload(name);
}

void ServicesRow::RemoveSelected()
{
    const bool selected = selector_.currentIndex() >= 0;
    const QString name = selector_.currentText();
    if (!Dialogs::Confirm(&window_, DeleteQuestion(selected ? name : QString()))) return;
    // With no services file there is nothing to delete. A file that cannot be deleted is reported, and
    // the rescan follows either way.
    if (selected)
        RunCommand(&window_, [&] {
            RemoveServicesFile(folder_ + name);
            Dialogs::ShowMessage(&window_, ServicesFileDeletedMessage(name));
        });
    Reload(QString());
}

}  // namespace larkspire
