#include <gtest/gtest.h>

#include "http/HttpRequest.h"
#include "net/NetworkErrors.h"

namespace larkspire {
namespace {

const std::string Accept = "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n";

HttpUrl Resolve(const std::u16string& url) { return ResolveUrl(url, std::nullopt); }

struct PingRequestCase {
    const char* Name;
    std::u16string Url;
    std::string Expected;
};

void PrintTo(const PingRequestCase& param, std::ostream* out) { *out << param.Name; }

class PingRequestBytes : public testing::TestWithParam<PingRequestCase> {};

// What a ping sends: only "Host" and "Accept", the target as browsers encode it.
TEST_P(PingRequestBytes, AreExact)
{
    const PingRequestCase& testCase = GetParam();
    EXPECT_EQ(BuildGetRequest(Resolve(testCase.Url), {}, u"", RequestTargetForm::Origin), testCase.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, PingRequestBytes,
    testing::Values(
        PingRequestCase{"DefaultPort", u"http://example.com",
                        "GET / HTTP/1.1\r\nHost: example.com\r\n" + Accept + "\r\n"},
        PingRequestCase{"PortAndQuery", u"http://example.com:8080/ping?x=1",
                        "GET /ping?x=1 HTTP/1.1\r\nHost: example.com:8080\r\n" + Accept + "\r\n"},
        PingRequestCase{"FragmentLeftOut", u"http://example.com/a/page.html#section",
                        "GET /a/page.html HTTP/1.1\r\nHost: example.com\r\n" + Accept + "\r\n"},
        // Outside printable ASCII and the space as UTF-8 bytes; an existing %XX and other signs as written.
        PingRequestCase{
            "NonAsciiAndSpacePercentEncoded", u"http://example.com/a b/caf\u00e9?q=\u00fc%20&u=https://x/~y",
            "GET /a%20b/caf%C3%A9?q=%C3%BC%20&u=https://x/~y HTTP/1.1\r\nHost: example.com\r\n" + Accept + "\r\n"},
        PingRequestCase{"BeyondTheBasicPlaneAsFourBytes", u"http://example.com/\U0001F600%zz",
                        "GET /%F0%9F%98%80%zz HTTP/1.1\r\nHost: example.com\r\n" + Accept + "\r\n"},
        PingRequestCase{"HttpsDefaultPortLeftOut", u"https://example.com:443/",
                        "GET / HTTP/1.1\r\nHost: example.com\r\n" + Accept + "\r\n"},
        PingRequestCase{"HttpsPortOnHttpKept", u"http://example.com:443/",
                        "GET / HTTP/1.1\r\nHost: example.com:443\r\n" + Accept + "\r\n"},
        PingRequestCase{"Ipv6Literal", u"http://[::1]:8080/",
                        "GET / HTTP/1.1\r\nHost: [::1]:8080\r\n" + Accept + "\r\n"},
        PingRequestCase{"UserInfoLeftOut", u"http://user:secret@example.com/",
                        "GET / HTTP/1.1\r\nHost: example.com\r\n" + Accept + "\r\n"}),
    [](const testing::TestParamInfo<PingRequestCase>& info) { return std::string(info.param.Name); });

TEST(HttpRequest, OptionalHeadersComeInOrderWhenSet)
{
    RequestHeaderSettings settings;
    settings.Referer = u"http://ref.example/";
    settings.UserAgent = u"Agent/1.0 \u00e9";
    settings.BasicAuthentication = true;
    settings.ProxyUsername = u"Aladdin";
    settings.ProxyPassword = u"open sesame";
    EXPECT_EQ(BuildGetRequest(Resolve(u"http://h/"), settings, u"a=1; b=2", RequestTargetForm::Origin),
              "GET / HTTP/1.1\r\nHost: h\r\n" + Accept +
                  "Referer: http://ref.example/\r\n"
                  "User-Agent: Agent/1.0 ?\r\n"
                  "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"
                  "Cookie: a=1; b=2\r\n\r\n");
}

TEST(HttpRequest, ControlCharactersCannotSplitTheRequest)
{
    const HttpUrl url = ResolveUrl(u"/next\r\nX-Injected: 1\tz", Resolve(u"http://h/"));
    EXPECT_EQ(BuildGetRequest(url, {}, u"c=1\r\nEvil: 2", RequestTargetForm::Origin),
              "GET /next%0D%0AX-Injected:%201%09z HTTP/1.1\r\nHost: h\r\n" + Accept + "Cookie: c=1??Evil: 2\r\n\r\n");
}

// A request line past 64 KiB is refused before anything is sent; one at the limit goes out.
TEST(HttpRequest, RequestLineIsAtMost64KiB)
{
    const std::string fixed = "GET / HTTP/1.1";
    const std::u16string longest(MaxRequestLineBytes - fixed.size(), u'a');
    EXPECT_NO_THROW(BuildGetRequest(Resolve(u"http://h/" + longest), {}, u"", RequestTargetForm::Origin));
    try {
        BuildGetRequest(Resolve(u"http://h/" + longest + u"a"), {}, u"", RequestTargetForm::Origin);
        FAIL() << "an over-long request line was built";
    } catch (const TransportError& error) {
        EXPECT_STREQ(error.what(), "URL too long");
    }
}

TEST(HttpRequest, ProxyCredentialsAreSentOnlyWithBasicAuthentication)
{
    RequestHeaderSettings settings;
    settings.ProxyUsername = u"user";
    settings.ProxyPassword = u"pw";
    const std::string request = BuildGetRequest(Resolve(u"http://h/"), settings, u"", RequestTargetForm::Origin);
    EXPECT_EQ(request.find("Proxy-Authorization"), std::string::npos) << request;
}

TEST(HttpRequest, ProxyGetsTheAbsoluteUrlWithoutUserInfoAndFragment)
{
    EXPECT_EQ(BuildGetRequest(Resolve(u"http://u:p@example.com:8080/a/b?q#f"), {}, u"", RequestTargetForm::Absolute),
              "GET http://example.com:8080/a/b?q HTTP/1.1\r\nHost: example.com:8080\r\n" + Accept + "\r\n");
}

TEST(HttpRequest, ConnectNamesHostAndPortAndCarriesTheProxyHeaders)
{
    RequestHeaderSettings settings;
    settings.BasicAuthentication = true;
    settings.ProxyUsername = u"u";
    settings.ProxyPassword = u"p";
    EXPECT_EQ(BuildConnectRequest(Resolve(u"https://secure.example/page"), settings),
              "CONNECT secure.example:443 HTTP/1.1\r\n"
              "Pragma: no-cache\r\n"
              "Proxy-Connection: keep-alive\r\n"
              "Host: secure.example\r\n" +
                  Accept + "Proxy-Authorization: Basic dTpw\r\n\r\n");
    EXPECT_EQ(BuildConnectRequest(Resolve(u"https://[::1]:8443/"), {}).substr(0, 32),
              "CONNECT [::1]:8443 HTTP/1.1\r\nPra");
}

TEST(HttpRequest, Base64PadsEveryRemainder)
{
    const std::pair<std::string, std::string> cases[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"},
                                                         {"\xff\xfe", "//4="}};
    for (const auto& [plain, encoded] : cases) EXPECT_EQ(Base64Encode(plain), encoded) << plain;
}

}  // namespace
}  // namespace larkspire
