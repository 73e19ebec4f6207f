#include <gtest/gtest.h>

#include <string>

#include "base/UrlHost.h"

namespace larkspire {
namespace {

struct HostCase {
    const char* name;
    std::u16string url;
    std::u16string host;
};

void PrintTo(const HostCase& param, std::ostream* out) { *out << param.name; }

class UrlHostTest : public ::testing::TestWithParam<HostCase> {};

TEST_P(UrlHostTest, IsTheHostNameAsWrittenInLowerCase) { EXPECT_EQ(HostOfUrl(GetParam().url), GetParam().host); }

INSTANTIATE_TEST_SUITE_P(
    Urls, UrlHostTest,
    ::testing::Values(HostCase{"MixedCase", u"http://Example.COM/path", u"example.com"},
                      HostCase{"UserInfoAndPort", u"https://user:pw@Host.org:8443/a?b", u"host.org"},
                      HostCase{"Ipv6KeepsItsBrackets", u"http://[::1]:80/", u"[::1]"},
                      HostCase{"NoPath", u"http://www.example.com", u"www.example.com"},
                      HostCase{"NoScheme", u"example.com/x", u"example.com"},
                      HostCase{"QueryRightAfterTheHost", u"http://a.example?x=http://b.example/", u"a.example"},
                      HostCase{"AtInThePathIsNoUserInfo", u"http://a.example/mail@b.example", u"a.example"},
                      HostCase{"NoHost", u"http:///path", u""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace larkspire
