#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace larkspire {

// What a check's outcome says about checking the URL again.
enum class Recheck : std::uint8_t {
    Never,
    // The server asked for a later try: a 429, or a 503 with Retry-After.
    WhenAsked,
    // A failure that may pass: a time-out, a reset, a refused connection, a TLS failure.
    MayPass,
};

// What a row's status says, as a number: its text is made from it (base/StatusText.h) only to be shown or written.
enum class StatusKind : std::uint8_t {
    NotChecked,
    UnderWay,
    Completed,
    // The server answered with an HTTP error; its code is the status's code.
    HttpError,
    Timeout,
    // The check got no answer: a refused or reset connection, a TLS failure, a host not found, no memory.
    NoAnswer,
    // The check was cut by Abort.
    Aborted,
    // A row's free text in the status column, the part after "||" of its line.
    Note,
};

// A row's status: its kind, with the HTTP code of an HttpError and the text of a Note.
struct CheckStatus {
    CheckStatus() = default;
    // Not explicit: a kind alone is a whole status.
    CheckStatus(StatusKind kind, std::int32_t code = 0) : kind(kind), code(code) {}
    static CheckStatus HttpError(std::int32_t code) { return {StatusKind::HttpError, code}; }
    static CheckStatus Noted(std::u16string text)
    {
        CheckStatus status(StatusKind::Note);
        status.note = std::move(text);
        return status;
    }

    friend bool operator==(const CheckStatus&, const CheckStatus&) = default;

    StatusKind kind = StatusKind::NotChecked;
    // -1 when the status line held no code; 0 for every kind but HttpError.
    std::int32_t code = 0;
    // Empty for every kind but Note.
    std::u16string note;
};

// A check that ended without success, and a row whose note stands where such a status would: counted with them.
bool IsFailure(StatusKind kind);

// What one check of a URL ends with: its status, and what explains it, kept in parts so that a table of a million
// rows, the results files and the JSON lines can each keep or write what they need.
struct CheckOutcome {
    CheckOutcome() = default;
    // Not explicit: a status alone is a whole outcome.
    CheckOutcome(CheckStatus status, std::u16string reason = {}, std::int32_t elapsedMs = -1,
                 std::u16string finalUrl = {})
        : status(std::move(status)), reason(std::move(reason)), elapsedMs(elapsedMs), finalUrl(std::move(finalUrl))
    {}

    CheckStatus status;
    // A failure's reason in plain words, or a note beside an answer ("redirect limit reached"); may be empty.
    std::u16string reason;
    // How long a check that got an answer took; -1 for a check that got none.
    std::int32_t elapsedMs = -1;
    // Where redirects moved the check; empty when they did not move it.
    std::u16string finalUrl;
    Recheck recheck = Recheck::Never;
    // The wait in seconds a WhenAsked answer named in its Retry-After; -1 when it named none.
    std::int32_t askedWaitSeconds = -1;
};

// The reason a user reads beside the status, from the parts present, in this order:
// "moved to https://example.com/ · redirect limit reached · in 42 ms".
std::u16string ShownReason(const CheckOutcome& outcome);

}  // namespace larkspire
