#include "base/StatusText.h"

#include <limits>

#include "base/AsciiText.h"

namespace larkspire {
namespace {

constexpr std::u16string_view UnderWayText = u"Pinging page...";
constexpr std::u16string_view CompletedText = u"Completed";
constexpr std::u16string_view TimeoutText = u"Timeout";
constexpr std::u16string_view AbortedText = u"Aborted";
constexpr std::u16string_view ErrorPrefix = u"Error ";

// The code of an "Error %d" text exactly as StatusText writes it: no sign but a minus, no leading zero, no "-0",
// within an int32. Any other text is no error's.
bool ParseErrorCode(std::u16string_view text, std::int32_t& code)
{
    if (!text.starts_with(ErrorPrefix)) return false;
    std::u16string_view digits = text.substr(ErrorPrefix.size());
    const bool negative = digits.starts_with(u'-');
    if (negative) digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 10 || (digits[0] == u'0' && (digits.size() > 1 || negative))) return false;
    std::int64_t value = 0;
    for (const char16_t c : digits) {
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + (c - u'0');
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return false;
    code = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace

std::u16string StatusText(const CheckStatus& status)
{
    switch (status.kind) {
    case StatusKind::NotChecked:
        return {};
    case StatusKind::UnderWay:
        return std::u16string(UnderWayText);
    case StatusKind::Completed:
        return std::u16string(CompletedText);
    case StatusKind::HttpError:
        return std::u16string(ErrorPrefix) + DecimalText(status.code);
    case StatusKind::Timeout:
        return std::u16string(TimeoutText);
    case StatusKind::NoAnswer:
    case StatusKind::Aborted:
        return std::u16string(AbortedText);
    case StatusKind::Note:
        break;
    }
    return status.note;
}

CheckStatus StatusOfText(std::u16string_view text)
{
    if (text.empty()) return StatusKind::NotChecked;
    if (text == UnderWayText) return StatusKind::UnderWay;
    if (text == CompletedText) return StatusKind::Completed;
    if (text == TimeoutText) return StatusKind::Timeout;
    if (text == AbortedText) return StatusKind::Aborted;
    std::int32_t code = 0;
    if (ParseErrorCode(text, code)) return CheckStatus::HttpError(code);
    return CheckStatus::Noted(std::u16string(text));
}

}  // namespace larkspire
