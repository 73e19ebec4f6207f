#pragma once

#include <string_view>

namespace larkspire {

// What the elapsed-time label shows before a run has timed anything: zero in the ticker's "hh:mm:ss".
inline constexpr std::u16string_view ZeroTimeText = u"00:00:00";

}  // namespace larkspire
