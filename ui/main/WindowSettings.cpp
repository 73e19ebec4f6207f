#include "ui/main/WindowSettings.h"

#include <algorithm>

namespace larkspire {
namespace {

const QString VerifyTlsKey = QStringLiteral("VerifyTlsCertificates");
const QString RetriesWhenAskedKey = QStringLiteral("pace/RetriesWhenAsked");
const QString RetriesOfFailuresKey = QStringLiteral("pace/RetriesOfFailures");
const QString ChecksPerHostKey = QStringLiteral("pace/ChecksPerHost");
const QString RequestsPerSecondKey = QStringLiteral("pace/RequestsPerSecond");
const QString GeometryKey = QStringLiteral("Window/Geometry");
const QString StatusColumnWidthKey = QStringLiteral("Window/StatusColumnWidth");

QString FolderKey(WindowSettings::Place place)
{
    switch (place) {
    case WindowSettings::Place::Websites:
        return QStringLiteral("Folders/Websites");
    case WindowSettings::Place::Services:
        return QStringLiteral("Folders/Services");
    case WindowSettings::Place::UrlList:
        return QStringLiteral("Folders/UrlList");
    case WindowSettings::Place::Export:
        return QStringLiteral("Folders/Export");
    }
    return {};
}

// A stored pace setting, kept inside its range.
int PaceValue(const QSettings& settings, const QString& key, int fallback, int most)
{
    bool number = false;
    const int value = settings.value(key, fallback).toInt(&number);
    return number ? std::clamp(value, 0, most) : fallback;
}

}  // namespace

WindowSettings::WindowSettings()
    : settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Larkspire"), QStringLiteral("Indexer"))
{}

QString WindowSettings::Folder(Place place) const { return settings_.value(FolderKey(place)).toString(); }

void WindowSettings::SetFolder(Place place, const QString& folder) { settings_.setValue(FolderKey(place), folder); }

bool WindowSettings::VerifyTls() const { return settings_.value(VerifyTlsKey, false).toBool(); }

void WindowSettings::SetVerifyTls(bool on) { settings_.setValue(VerifyTlsKey, on); }

RunPace WindowSettings::Pace() const
{
    const RunPace defaults;
    return RunPace{
        .retriesWhenAsked = PaceValue(settings_, RetriesWhenAskedKey, defaults.retriesWhenAsked, kMostRetriesWhenAsked),
        .retriesOfFailures =
            PaceValue(settings_, RetriesOfFailuresKey, defaults.retriesOfFailures, kMostRetriesOfFailures),
        .checksPerHost = PaceValue(settings_, ChecksPerHostKey, defaults.checksPerHost, kMostChecksPerHost),
        .requestsPerSecond =
            PaceValue(settings_, RequestsPerSecondKey, defaults.requestsPerSecond, kMostRequestsPerSecond)};
}

void WindowSettings::SetPace(const RunPace& pace)
{
    settings_.setValue(RetriesWhenAskedKey, pace.retriesWhenAsked);
    settings_.setValue(RetriesOfFailuresKey, pace.retriesOfFailures);
    settings_.setValue(ChecksPerHostKey, pace.checksPerHost);
    settings_.setValue(RequestsPerSecondKey, pace.requestsPerSecond);
}

QByteArray WindowSettings::Geometry() const { return settings_.value(GeometryKey).toByteArray(); }

void WindowSettings::SetGeometry(const QByteArray& geometry) { settings_.setValue(GeometryKey, geometry); }

int WindowSettings::StatusColumnWidth() const { return std::max(settings_.value(StatusColumnWidthKey, 0).toInt(), 0); }

void WindowSettings::SetStatusColumnWidth(int width) { settings_.setValue(StatusColumnWidthKey, width); }

}  // namespace larkspire
