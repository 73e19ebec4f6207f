#include "base/StatusTally.h"

#include <numeric>

#include "base/StatusText.h"

namespace larkspire {
namespace {

std::size_t Slot(StatusKind kind) { return static_cast<std::size_t>(kind); }

// Counts `by` more under `key`; a count that reaches zero goes, so the map holds only what some row shows.
template <typename Key>
void Add(std::map<Key, int>& counts, const Key& key, int by)
{
    const int count = counts[key] += by;
    if (count == 0) counts.erase(key);
}

}  // namespace

void StatusTally::Reset(int rows)
{
    counts_.fill(0);
    errorCodes_.clear();
    notes_.clear();
    counts_[Slot(StatusKind::NotChecked)] = rows;
}

void StatusTally::Change(const CheckStatus& before, const CheckStatus& after)
{
    Move(before, -1);
    Move(after, 1);
}

void StatusTally::Move(const CheckStatus& status, int by)
{
    counts_[Slot(status.kind)] += by;
    if (status.kind == StatusKind::HttpError) Add(errorCodes_, status.code, by);
    if (status.kind == StatusKind::Note) Add(notes_, status.note, by);
}

int StatusTally::Count(StatusKind kind) const { return counts_[Slot(kind)]; }

int StatusTally::Rows() const { return std::accumulate(counts_.begin(), counts_.end(), 0); }

int StatusTally::Finished() const { return Rows() - Count(StatusKind::NotChecked) - Count(StatusKind::UnderWay); }

std::vector<std::pair<std::u16string, int>> StatusTally::Counts() const
{
    std::vector<std::pair<std::u16string, int>> counts;
    const auto add = [&counts](const CheckStatus& status, int count) {
        if (count > 0) counts.emplace_back(StatusText(status), count);
    };
    add(StatusKind::Completed, Count(StatusKind::Completed));
    for (const auto& [code, count] : errorCodes_) add(CheckStatus::HttpError(code), count);
    add(StatusKind::Timeout, Count(StatusKind::Timeout));
    // A check that got no answer and one cut by Abort show the same text.
    add(StatusKind::Aborted, Count(StatusKind::NoAnswer) + Count(StatusKind::Aborted));
    for (const auto& [text, count] : notes_) add(CheckStatus::Noted(text), count);
    return counts;
}

}  // namespace larkspire
