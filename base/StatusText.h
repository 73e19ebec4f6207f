#pragma once

#include <string>
#include <string_view>

#include "base/CheckOutcome.h"

namespace larkspire {

// The one place a status becomes the text the user reads and the files hold: "" (not checked),
// "Pinging page...", "Completed", "Error %d" with the code (e.g. "Error 404", "Error -1"), "Timeout", "Aborted"
// (no answer and cut by Abort alike), and a note's own text.
std::u16string StatusText(const CheckStatus& status);

// The status whose text is `text`; a text StatusText does not make is a note. StatusText gives the text back.
CheckStatus StatusOfText(std::u16string_view text);

}  // namespace larkspire
