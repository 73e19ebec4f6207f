#include "lists/PingTable.h"

#include "base/StatusText.h"

#include <array>

namespace larkspire {

namespace {

// The numbers that say a code or text is in the row's side store instead.
constexpr std::uint16_t StatusValueInSideStore = 0x1FFF;
constexpr std::uint16_t ReasonInSideStore = 0x7FFF;
constexpr std::uint16_t ReasonNumberBits = 0x7FFF;
constexpr std::uint16_t HasSideTexts = 0x8000;

static_assert(sizeof(void*) != 8 || sizeof(PingRow) == 32, "a row grew: a million of them are counted on");

std::u16string_view View(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The texts of the kinds without a code or note, made once, so that the cells of a million rows share them.
const QString& SharedStatusText(StatusKind kind)
{
    static const std::array<QString, 8> texts = [] {
        std::array<QString, 8> made;
        for (std::size_t number = 0; number < made.size(); ++number)
            made[number] = QString::fromStdU16String(StatusText(static_cast<StatusKind>(number)));
        return made;
    }();
    return texts[static_cast<std::size_t>(kind)];
}

// The value of an HTTP error's code in a row: codes from -1 up to the largest value below the side store's.
std::optional<std::uint16_t> CodeValue(std::int32_t code)
{
    if (code < -1 || code >= StatusValueInSideStore - 1) return std::nullopt;
    return static_cast<std::uint16_t>(code + 1);
}

}  // namespace

PingTable::PingTable() : notes_(StatusValueInSideStore - 1), reasons_(ReasonInSideStore - 1) {}

TableRangeError::TableRangeError() : LarkspireError("Grid index out of range") {}

PingTable::Batch::Batch(PingTable& table) : table_(table) { table_.BeginBatch(); }

PingTable::Batch::~Batch() { table_.EndBatch(); }

void PingTable::BeginBatch()
{
    if (batchDepth_++ == 0 && listener_) listener_->TableAboutToReset();
}

void PingTable::EndBatch()
{
    if (--batchDepth_ == 0 && listener_) listener_->TableReset();
}

int PingTable::RowCount() const { return static_cast<int>(rows_.size()); }

void PingTable::SetRowCount(int count)
{
    if (count < 0) return;
    Batch batch(*this);
    if (count == 0) {
        // An emptied table gives its memory back, its pools' included.
        std::vector<PingRow>().swap(rows_);
        notes_.Clear();
        reasons_.Clear();
        sideTexts_.clear();
        return;
    }
    if (count < RowCount()) std::erase_if(sideTexts_, [count](const auto& entry) { return entry.first >= count; });
    rows_.resize(static_cast<std::size_t>(count));
}

void PingTable::TakeRowsOf(PingTable& other)
{
    Batch batch(*this);
    rows_ = std::move(other.rows_);
    notes_ = std::move(other.notes_);
    reasons_ = std::move(other.reasons_);
    sideTexts_ = std::move(other.sideTexts_);
    std::vector<PingRow>().swap(other.rows_);
    other.notes_.Clear();
    other.reasons_.Clear();
    other.sideTexts_.clear();
}

int PingTable::ColumnCount() const { return 2; }

QString PingTable::GetCell(int column, int row) const
{
    if (row < 0 || row >= RowCount()) return {};
    const PingRow& cells = rows_[static_cast<std::size_t>(row)];
    switch (column) {
    case ColumnUrl:
        return cells.Url;
    case ColumnStatus: {
        const auto kind = static_cast<StatusKind>(cells.statusKind);
        if (kind == StatusKind::Note) return NoteText(row);
        if (kind == StatusKind::HttpError) return QString::fromStdU16String(StatusText(Status(row)));
        return SharedStatusText(kind);
    }
    default:
        return {};
    }
}

void PingTable::SetCell(int column, int row, const QString& text)
{
    if (column == ColumnStatus) {
        StoreOutcome(row, StatusOfText(View(text)), {}, -1, {});
        return;
    }
    if (row < 0 || row >= RowCount() || column != ColumnUrl) throw TableRangeError();
    rows_[static_cast<std::size_t>(row)].Url = text;
    TellCellChanged(column, row);
}

QString PingTable::Reason(int row) const
{
    if (row < 0 || row >= RowCount()) return {};
    return QString::fromStdU16String(ShownReason(Outcome(row)));
}

CheckStatus PingTable::Status(int row) const
{
    if (row < 0 || row >= RowCount()) return {};
    const PingRow& cells = rows_[static_cast<std::size_t>(row)];
    const auto kind = static_cast<StatusKind>(cells.statusKind);
    switch (kind) {
    case StatusKind::HttpError:
        if (cells.statusValue == StatusValueInSideStore) return CheckStatus::HttpError(SideTexts(row)->Code);
        return CheckStatus::HttpError(static_cast<std::int32_t>(cells.statusValue) - 1);
    case StatusKind::Note:
        return CheckStatus::Noted(NoteText(row).toStdU16String());
    default:
        return kind;
    }
}

CheckOutcome PingTable::Outcome(int row) const
{
    if (row < 0 || row >= RowCount()) return {};
    const RowTexts* side = SideTexts(row);
    return CheckOutcome(Status(row), ReasonText(row).toStdU16String(), rows_[static_cast<std::size_t>(row)].ElapsedMs,
                        side ? side->FinalUrl.toStdU16String() : std::u16string());
}

void PingTable::SetOutcome(int row, const CheckOutcome& outcome)
{
    StoreOutcome(row, outcome.status, outcome.reason, outcome.elapsedMs, outcome.finalUrl);
}

void PingTable::StoreOutcome(int row, const CheckStatus& status, std::u16string_view reason, std::int32_t elapsedMs,
                             std::u16string_view finalUrl)
{
    if (row < 0 || row >= RowCount()) throw TableRangeError();
    RowTexts side;
    side.FinalUrl = ToQString(finalUrl);
    std::optional<std::uint16_t> statusValue = 0;
    if (status.kind == StatusKind::HttpError) {
        statusValue = CodeValue(status.code);
        if (!statusValue) side.Code = status.code;
    } else if (status.kind == StatusKind::Note) {
        statusValue = notes_.Number(status.note);
        if (!statusValue) side.Note = ToQString(status.note);
    }
    const std::optional<std::uint16_t> reasonNumber = reasons_.Number(reason);
    if (!reasonNumber) side.Reason = ToQString(reason);
    const bool needsSide = !statusValue || !reasonNumber || !finalUrl.empty();

    PingRow& cells = rows_[static_cast<std::size_t>(row)];
    if (needsSide)
        sideTexts_.insert_or_assign(row, std::move(side));
    else if (cells.Reason & HasSideTexts)
        sideTexts_.erase(row);
    cells.statusKind = static_cast<std::uint16_t>(status.kind);
    cells.statusValue = statusValue.value_or(StatusValueInSideStore);
    const std::uint16_t sideFlag = needsSide ? HasSideTexts : 0;
    cells.Reason = static_cast<std::uint16_t>(reasonNumber.value_or(ReasonInSideStore) | sideFlag);
    cells.ElapsedMs = elapsedMs;
    // Told after the whole outcome is stored, so a listener reading the row sees the reason of the new status.
    TellCellChanged(ColumnStatus, row);
}

const PingTable::RowTexts* PingTable::SideTexts(int row) const
{
    if (!(rows_[static_cast<std::size_t>(row)].Reason & HasSideTexts)) return nullptr;
    const auto found = sideTexts_.find(row);
    return found == sideTexts_.end() ? nullptr : &found->second;
}

const QString& PingTable::NoteText(int row) const
{
    const std::uint16_t number = rows_[static_cast<std::size_t>(row)].statusValue;
    if (number == StatusValueInSideStore) return SideTexts(row)->Note;
    return notes_.Text(number);
}

const QString& PingTable::ReasonText(int row) const
{
    const std::uint16_t number = rows_[static_cast<std::size_t>(row)].Reason & ReasonNumberBits;
    if (number == ReasonInSideStore) return SideTexts(row)->Reason;
    return reasons_.Text(number);
}

void PingTable::TellCellChanged(int column, int row)
{
    if (batchDepth_ == 0 && listener_) listener_->CellChanged(column, row);
}

void PingTable::SetListener(PingTableListener* listener) { listener_ = listener; }

}  // namespace larkspire
