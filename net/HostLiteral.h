#pragma once

#include <string>

namespace larkspire {

// A host as the address parser and the certificate check take it: an IPv6 literal without the square brackets
// it has in a URL; any other host as it is.
inline std::string WithoutBrackets(const std::string& host)
{
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
    return host;
}

}  // namespace larkspire
