#pragma once

#include "run/RunPace.h"

#include <QByteArray>
#include <QSettings>
#include <QString>

namespace larkspire {

// Every setting the window remembers between starts, each with its key, type, default and range in this one
// place. They live in a file of their own under the user's configuration folder, which the user may edit by hand:
// a value out of its range or of the wrong type reads as its default or is kept inside the range.
class WindowSettings {
public:
    // The folders the file dialogs were last left in, one per kind of file they choose.
    enum class Place { Websites, Services, UrlList, Export };

    WindowSettings();

    QString Folder(Place place) const;
    void SetFolder(Place place, const QString& folder);

    // Off unless the user turned it on: old and self-signed servers are what a pinger meets.
    bool VerifyTls() const;
    void SetVerifyTls(bool on);

    // The retries and the pace per host of the Settings dialog.
    RunPace Pace() const;
    void SetPace(const RunPace& pace);

    // The window's geometry as saveGeometry gave it; empty before the first close.
    QByteArray Geometry() const;
    void SetGeometry(const QByteArray& geometry);
    // The width of the table's status column; 0 when none was kept.
    int StatusColumnWidth() const;
    void SetStatusColumnWidth(int width);

private:
    QSettings settings_;
};

}  // namespace larkspire
