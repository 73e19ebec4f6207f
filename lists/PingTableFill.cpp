#include "lists/PingTableFill.h"

#include "lists/PingTable.h"
#include "lists/TextListFile.h"

#include <limits>

namespace larkspire {

namespace {

void FillRow(PingTable& table, int row, const QString& line)
{
    qsizetype found = line.indexOf(StatusSeparator);
    if (found < 0) {
        table.SetCell(PingTable::ColumnUrl, row, line);
        return;
    }
    table.SetCell(PingTable::ColumnUrl, row, line.left(found));
    const qsizetype start = found + StatusSeparator.size();
    found = line.indexOf(StatusSeparator, start);
    if (found >= 0)
        table.SetCell(PingTable::ColumnStatus, row, line.mid(start, found - start));
    else if (start < line.size())  // the text after the last separator counts only when there is some
        table.SetCell(PingTable::ColumnStatus, row, line.mid(start));
}

}  // namespace

void ClearTable(PingTable& table) { table.SetRowCount(0); }

void ClearStatuses(PingTable& table)
{
    PingTable::Batch batch(table);
    const QString empty;
    for (int row = 0; row < table.RowCount(); ++row) table.SetCell(PingTable::ColumnStatus, row, empty);
}

void FillWithUrls(PingTable& table, const QStringList& lines)
{
    if (lines.size() > std::numeric_limits<int>::max()) throw TableRangeError();
    PingTable::Batch batch(table);
    // The rows that stay would keep their statuses otherwise.
    ClearTable(table);
    table.SetRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < table.RowCount(); ++row) FillRow(table, row, lines[row]);
}

void FillWithUrlFile(PingTable& table, const QString& path)
{
    PingTable filled;
    ReadTextLines(path, [&](QString&& line) {
        const int row = filled.RowCount();
        if (row == std::numeric_limits<int>::max()) throw TableRangeError();
        filled.SetRowCount(row + 1);
        FillRow(filled, row, line);
    });
    table.TakeRowsOf(filled);
}

}  // namespace larkspire
