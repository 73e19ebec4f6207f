#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/CheckOutcome.h"

namespace larkspire {

// How many rows of a table are in each status, kept up to date one status change at a time, so that neither
// program's summary needs to walk the table. Errors are counted by code and notes by text as well, for a summary
// that names them.
class StatusTally {
public:
    // Every one of `rows` rows not checked.
    void Reset(int rows);
    // One row's status went from `before` to `after`.
    void Change(const CheckStatus& before, const CheckStatus& after);

    int Count(StatusKind kind) const;
    int Rows() const;
    // Rows whose check has ended, whatever its outcome.
    int Finished() const;
    // The finished rows by the text their status shows, with their counts: "Completed" first, then the errors by
    // code, "Timeout", "Aborted", the notes by text. Only texts that some row shows.
    std::vector<std::pair<std::u16string, int>> Counts() const;

private:
    void Move(const CheckStatus& status, int by);

    std::array<int, 8> counts_{};
    std::map<std::int32_t, int> errorCodes_;
    std::map<std::u16string, int> notes_;
};

}  // namespace larkspire
