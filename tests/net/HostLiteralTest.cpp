#include <gtest/gtest.h>

#include <string>

#include "net/HostLiteral.h"

namespace larkspire {
namespace {

struct HostCase {
    const char* name;
    std::string host;
    std::string bare;
};

void PrintTo(const HostCase& param, std::ostream* out) { *out << param.name; }

class WithoutBracketsTest : public testing::TestWithParam<HostCase> {};

// Only a pair of brackets around the whole host goes; a lone or inner bracket is left for the address parser to
// refuse.
TEST_P(WithoutBracketsTest, TakesOffOnlyTheEnclosingPair)
{
    EXPECT_EQ(WithoutBrackets(GetParam().host), GetParam().bare);
}

INSTANTIATE_TEST_SUITE_P(Hosts, WithoutBracketsTest,
                         testing::Values(HostCase{"Ipv6Literal", "[::1]", "::1"},
                                         HostCase{"Ipv6WithZone", "[fe80::1%lo]", "fe80::1%lo"},
                                         HostCase{"EmptyBrackets", "[]", ""}, HostCase{"Ipv6Bare", "::1", "::1"},
                                         HostCase{"Ipv4", "127.0.0.1", "127.0.0.1"},
                                         HostCase{"Name", "localhost", "localhost"}, HostCase{"Empty", "", ""},
                                         HostCase{"LoneOpen", "[", "["}, HostCase{"LoneClose", "]", "]"},
                                         HostCase{"OpenOnly", "[::1", "[::1"}, HostCase{"CloseOnly", "::1]", "::1]"},
                                         HostCase{"InnerPair", "a[::1]b", "a[::1]b"}),
                         [](const testing::TestParamInfo<HostCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace larkspire
