#include "ui/main/PingTableFilter.h"

#include "base/CheckOutcome.h"

#include <QItemSelection>

#include <algorithm>

namespace larkspire {
namespace {

bool StatusPasses(StatusFilter filter, StatusKind kind)
{
    switch (filter) {
    case StatusFilter::Completed:
        return kind == StatusKind::Completed;
    case StatusFilter::Failed:
        return IsFailure(kind);
    case StatusFilter::NotChecked:
        return kind == StatusKind::NotChecked;
    case StatusFilter::All:
        break;
    }
    return true;
}

// Sorted by status, rows come by outcome as its text reads: completed, errors (notes among them), time-outs,
// aborted (no answer among them), under way, not checked.
int OutcomeRank(StatusKind kind)
{
    switch (kind) {
    case StatusKind::Completed:
        return 0;
    case StatusKind::HttpError:
    case StatusKind::Note:
        return 1;
    case StatusKind::Timeout:
        return 2;
    case StatusKind::NoAnswer:
    case StatusKind::Aborted:
        return 3;
    case StatusKind::UnderWay:
        return 4;
    case StatusKind::NotChecked:
        break;
    }
    return 5;
}

}  // namespace

PingTableFilter::PingTableFilter(const PingTable& table, QAbstractItemModel& tableModel, QObject* parent)
    : QSortFilterProxyModel(parent), table_(table)
{
    setSourceModel(&tableModel);
}

void PingTableFilter::SetStatusFilter(StatusFilter filter)
{
    if (filter == statusFilter_) return;
    statusFilter_ = filter;
    invalidateRowsFilter();
}

void PingTableFilter::SetUrlText(const QString& text)
{
    if (text == urlText_) return;
    urlText_ = text;
    invalidateRowsFilter();
}

bool PingTableFilter::InTableOrder() const { return sortColumn() < 0; }

std::vector<int> PingTableFilter::TableRows(const QSortFilterProxyModel& proxy, const QItemSelection& selection)
{
    std::vector<int> viewRows;
    for (const QItemSelectionRange& range : selection)
        for (int row = range.top(); row <= range.bottom(); ++row) viewRows.push_back(row);
    std::sort(viewRows.begin(), viewRows.end());
    viewRows.erase(std::unique(viewRows.begin(), viewRows.end()), viewRows.end());
    std::vector<int> tableRows;
    tableRows.reserve(viewRows.size());
    for (int row : viewRows) tableRows.push_back(proxy.mapToSource(proxy.index(row, 0)).row());
    return tableRows;
}

bool PingTableFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    if (statusFilter_ != StatusFilter::All && !StatusPasses(statusFilter_, table_.Status(sourceRow).kind)) return false;
    return urlText_.isEmpty() ||
           table_.GetCell(PingTable::ColumnUrl, sourceRow).contains(urlText_, Qt::CaseInsensitive);
}

bool PingTableFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const int column = left.column();
    const QString leftText = table_.GetCell(column, left.row());
    const QString rightText = table_.GetCell(column, right.row());
    if (column == PingTable::ColumnStatus) {
        const int leftRank = OutcomeRank(table_.Status(left.row()).kind);
        const int rightRank = OutcomeRank(table_.Status(right.row()).kind);
        if (leftRank != rightRank) return leftRank < rightRank;
    }
    // Equal cells keep the table's order between them, so a re-sort during a run moves no row needlessly.
    return leftText != rightText ? leftText < rightText : left.row() < right.row();
}

}  // namespace larkspire
