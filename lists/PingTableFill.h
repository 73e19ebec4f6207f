#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace larkspire {

class PingTable;

// A line of a URL list or of the expansion may carry a status after this separator, as the table's own text
// form does.
inline constexpr QStringView StatusSeparator = u"||";

// No rows left.
void ClearTable(PingTable& table);

// Every row not checked; the rows and their URLs stay. One reset notification.
void ClearStatuses(PingTable& table);

// One row per line in place of every earlier row, so no status of a row before outlives it. A line goes whole
// into the URL; a line holding StatusSeparator is split at it: the text before it is the URL, the text up to a
// second separator (or to the end, when not empty) the status, anything after a second one is dropped.
// One reset notification.
void FillWithUrls(PingTable& table, const QStringList& lines);

// FillWithUrls over the lines of the list file at `path` as ReadTextLines gives them, each line's text going into
// its row without a list of every line beside the table. Throws ReadTextLines' FileError, or TableRangeError for
// more lines than a table holds; the table is then left as it was.
void FillWithUrlFile(PingTable& table, const QString& path);

}  // namespace larkspire
