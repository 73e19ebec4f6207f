#pragma once

#include "base/CheckOutcome.h"
#include "base/LarkspireError.h"
#include "lists/TextPool.h"

#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace larkspire {

// A cell write outside the table.
class TableRangeError : public LarkspireError {
public:
    TableRangeError();
};

// One row of the ping table: the URL and the outcome of its latest check in parts, the texts as numbers of the
// table's pools. 32 bytes, so a million rows cost 32 MB beside their URLs.
struct PingRow {
    QString Url;
    std::int32_t ElapsedMs = -1;
    // The status's kind; its value is an HTTP error's code + 1 or a note's number in the notes' pool, unless the
    // code or note is in the side store.
    std::uint16_t statusKind : 3 = 0;
    std::uint16_t statusValue : 13 = 0;
    // The reason's number in its low 15 bits; the top bit tells that the row has texts in the table's side store.
    std::uint16_t Reason = 0;
};

// Told about changes of a PingTable, so a view can follow them. Bulk changes come as one
// TableAboutToReset / TableReset pair around the whole change, never as a stream of cell changes.
class PingTableListener {
public:
    virtual ~PingTableListener() = default;

    virtual void TableAboutToReset() = 0;
    virtual void TableReset() = 0;
    virtual void CellChanged(int column, int row) = 0;
};

// The two-column result table: column 0 the Url, column 1 the ping status; every row a data row.
class PingTable {
public:
    static constexpr int ColumnUrl = 0;
    static constexpr int ColumnStatus = 1;

    PingTable();

    // Groups every change made while it lives into one reset notification. Nests: only the
    // outermost batch notifies.
    class Batch {
    public:
        explicit Batch(PingTable& table);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PingTable& table_;
    };

    int RowCount() const;
    // Rows beyond `count` are discarded, new rows start empty; a negative count is ignored.
    void SetRowCount(int count);
    int ColumnCount() const;

    // The empty text outside the table (a row of -1 included). The status column shows StatusText of the status.
    QString GetCell(int column, int row) const;
    // Throws TableRangeError, writing nothing, outside the table. A new status, the status of its text
    // (StatusOfText: any text no status shows is a note), clears the rest of the row's outcome.
    void SetCell(int column, int row, const QString& text);

    // A row's status; not checked outside the table.
    CheckStatus Status(int row) const;

    // The reason a user reads beside a row's status (ShownReason of its outcome); empty outside the table.
    QString Reason(int row) const;
    // The parts of a row's latest outcome; an empty outcome outside the table.
    CheckOutcome Outcome(int row) const;
    // The whole outcome in one change of the status cell; throws TableRangeError outside the table.
    void SetOutcome(int row, const CheckOutcome& outcome);

    // Takes every row of `other` in place of this table's own, in one reset notification; `other` is left empty.
    // A table built elsewhere (on another thread) comes in without a copy.
    void TakeRowsOf(PingTable& other);

    // The one listener, or nullptr; it must outlive the table or be replaced before it goes.
    void SetListener(PingTableListener* listener);

private:
    // What a row holds beyond its numbers: the final URL of a check that redirects moved, and an error code too
    // large for the row, or a note or reason that found its pool full.
    struct RowTexts {
        std::int32_t Code = 0;
        QString Note;
        QString Reason;
        QString FinalUrl;
    };

    void BeginBatch();
    void EndBatch();
    void TellCellChanged(int column, int row);
    void StoreOutcome(int row, const CheckStatus& status, std::u16string_view reason, std::int32_t elapsedMs,
                      std::u16string_view finalUrl);
    const QString& NoteText(int row) const;
    const QString& ReasonText(int row) const;
    const RowTexts* SideTexts(int row) const;

    std::vector<PingRow> rows_;
    TextPool notes_;
    TextPool reasons_;
    std::unordered_map<int, RowTexts> sideTexts_;
    PingTableListener* listener_ = nullptr;
    int batchDepth_ = 0;
};

}  // namespace larkspire
