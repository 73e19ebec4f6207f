#include "lists/PingTableExport.h"

#include "lists/AnsiCodec.h"
#include "lists/BufferedAtomicWriter.h"
#include "lists/FileErrors.h"
#include "lists/PingTable.h"

#include <string>

namespace larkspire {

namespace {

constexpr qsizetype LongestExportPath = 259;

// Whether a row whose status is of this kind is in the selection.
bool Selects(ExportSelection selection, StatusKind kind)
{
    switch (selection) {
    case ExportSelection::All:
        return true;
    case ExportSelection::Completed:
        return kind == StatusKind::Completed;
    case ExportSelection::NotCompleted:
        return kind == StatusKind::NotChecked;
    case ExportSelection::Failed:
        return IsFailure(kind);
    }
    return false;
}

}  // namespace

// The URLs reach the replacement file a buffer at a time, straight from the table, so a large export is never
// held in memory as a whole; a first pass over them chooses the encoding.
void ExportUrls(const PingTable& table, const QString& path, ExportSelection selection)
{
    if (path.size() > LongestExportPath) throw InvalidFileNameError(path);
    const auto eachUrl = [&](auto&& take) {
        for (int row = 0; row < table.RowCount(); ++row) {
            if (Selects(selection, table.Status(row).kind) && !take(table.GetCell(PingTable::ColumnUrl, row))) return;
        }
    };
    bool fitsAnsi = true;
    eachUrl([&fitsAnsi](const QString& line) { return fitsAnsi = FitsAnsi(line); });
    BufferedAtomicWriter file(path);
    if (!fitsAnsi) file.Append("\xEF\xBB\xBF");
    std::string line;
    eachUrl([&](const QString& url) {
        line.clear();
        if (fitsAnsi) {
            AppendAnsi(url, line);
        } else {
            const QByteArray utf8 = url.toUtf8();
            line.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        }
        line.append("\r\n");
        file.Append(line);
        return true;
    });
    file.Commit();
}

}  // namespace larkspire
