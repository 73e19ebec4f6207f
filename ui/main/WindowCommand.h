#pragma once

#include "base/LarkspireError.h"
#include "ui/main/WindowSettings.h"
#include "ui/widgets/Dialogs.h"

#include <QFileInfo>
#include <QString>

#include <new>

namespace larkspire {

inline const QString OutOfMemoryMessage =
    QStringLiteral("There is not enough memory for this command; it was stopped and the program goes on");

// Ends the command at the failing step and shows the error; steps already done stay done. Running out of
// memory is one more such error: the window and its results stay.
template <typename Command>
void RunCommand(QWidget* window, Command&& command)
{
    try {
        command();
    } catch (const LarkspireError& error) {
        Dialogs::ShowError(window, QString::fromUtf8(error.what()));
    } catch (const std::bad_alloc&) {
        Dialogs::ShowError(window, OutOfMemoryMessage);
    }
}

// Opens a file dialog in the folder it was last left in and remembers the folder of the file chosen.
template <typename Dialog>
QString ChooseFileRemembering(QWidget* parent, FileDialogOptions options, WindowSettings::Place place, Dialog dialog)
{
    options.directory = WindowSettings().Folder(place);
    const QString path = dialog(parent, options);
    if (!path.isEmpty()) WindowSettings().SetFolder(place, QFileInfo(path).absolutePath());
    return path;
}

}  // namespace larkspire
