#include "base/UrlHost.h"

#include "base/AsciiText.h"

namespace larkspire {

std::u16string HostOfUrl(const std::u16string& url)
{
    std::size_t begin = url.find(u"://");
    begin = begin == std::u16string::npos ? 0 : begin + 3;
    std::size_t end = url.find_first_of(u"/?#", begin);
    if (end == std::u16string::npos) end = url.size();
    const std::size_t at = url.rfind(u'@', end);
    if (at != std::u16string::npos && at >= begin) begin = at + 1;
    std::size_t hostEnd = end;
    if (begin < end && url[begin] == u'[') {
        const std::size_t close = url.find(u']', begin);
        if (close != std::u16string::npos && close < end) hostEnd = close + 1;
    } else {
        const std::size_t colon = url.find(u':', begin);
        if (colon != std::u16string::npos && colon < end) hostEnd = colon;
    }
    return AsciiLower(std::u16string_view(url).substr(begin, hostEnd - begin));
}

}  // namespace larkspire
