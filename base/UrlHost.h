#pragma once

#include <string>

namespace larkspire {

// The host of a URL as written, in lower case: what follows "://" (or the text's start without it) up to the
// path, query or fragment, without user info and port; an IPv6 literal keeps its brackets. Never fails: a text
// without a host gives an empty one. The run counts its limits per host by it.
std::u16string HostOfUrl(const std::u16string& url);

}  // namespace larkspire
