#include "ui/main/TableSelection.h"

#include "lists/PingTable.h"
#include "ui/main/CopiedRows.h"
#include "ui/main/PingTableFilter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTableView>

namespace larkspire {

TableSelection::TableSelection(const QTableView& view, const PingTableFilter& filter, const PingTable& table)
    : view_(view), filter_(filter), table_(table)
{}

std::vector<int> TableSelection::Rows() const
{
    return PingTableFilter::TableRows(filter_, view_.selectionModel()->selection());
}

int TableSelection::Row() const
{
    const QItemSelectionModel& selection = *view_.selectionModel();
    const QModelIndex current = view_.currentIndex();
    if (current.isValid() && selection.isRowSelected(current.row())) return filter_.mapToSource(current).row();
    const std::vector<int> rows = Rows();
    return rows.empty() ? -1 : rows.front();
}

void TableSelection::CopyUrl() const
{
    const int row = Row();
    if (row >= 0) QGuiApplication::clipboard()->setText(table_.GetCell(PingTable::ColumnUrl, row));
}

void TableSelection::CopyRows() const
{
    const std::vector<int> rows = Rows();
    if (!rows.empty()) QGuiApplication::clipboard()->setText(CopiedRowsText(table_, rows));
}

}  // namespace larkspire
