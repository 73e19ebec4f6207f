#pragma once

#include <vector>

class QTableView;

namespace larkspire {

class PingTable;
class PingTableFilter;

// The rows the user picked in the table view, as rows of the table (the view may sort and filter), and the
// commands that copy them to the clipboard.
class TableSelection {
public:
    TableSelection(const QTableView& view, const PingTableFilter& filter, const PingTable& table);

    // The selected rows, in the view's order.
    std::vector<int> Rows() const;
    // The view's current row when it is selected, else the first selected row; -1 without one.
    int Row() const;

    // The URL of Row, or of every selected row with its status, onto the clipboard; nothing without a selection.
    void CopyUrl() const;
    void CopyRows() const;

private:
    const QTableView& view_;
    const PingTableFilter& filter_;
    const PingTable& table_;
};

}  // namespace larkspire
