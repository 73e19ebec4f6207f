#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>

#include "base/StatusText.h"
#include "http/UrlChecker.h"
#include "net/CheckReasons.h"
#include "net/NetworkErrors.h"

namespace larkspire {
namespace {

struct FailureCase {
    const char* name;
    std::function<std::exception_ptr()> failure;
    StatusKind kind;
    Recheck recheck;
    std::u16string reason;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

template <typename Error, typename... Arguments>
std::function<std::exception_ptr()> Raised(Arguments... arguments)
{
    return [=] { return std::make_exception_ptr(Error(arguments...)); };
}

class UnansweredOutcomeOf : public testing::TestWithParam<FailureCase> {};

// What may be checked again follows the failure's type alone: a reason worded like a passing failure's does not
// make a lasting failure pass, and a passing failure passes whatever its words.
TEST_P(UnansweredOutcomeOf, FollowsTheTypeOfTheFailure)
{
    const CheckOutcome outcome = UnansweredOutcome(GetParam().failure());
    EXPECT_EQ(outcome.status, CheckStatus(GetParam().kind));
    EXPECT_EQ(StatusText(outcome.status), GetParam().kind == StatusKind::Timeout ? u"Timeout" : u"Aborted");
    EXPECT_EQ(outcome.recheck, GetParam().recheck);
    EXPECT_EQ(outcome.reason, GetParam().reason);
    EXPECT_EQ(outcome.elapsedMs, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, UnansweredOutcomeOf,
    testing::Values(FailureCase{"ReadTimeout", Raised<ReadTimeoutError>("no answer for 3 s"), StatusKind::Timeout,
                                Recheck::MayPass, u"no answer for 3 s"},
                    FailureCase{"ConnectTimeout", Raised<ConnectTimeoutError>("no connection within 2 s"),
                                StatusKind::Timeout, Recheck::MayPass, u"no connection within 2 s"},
                    FailureCase{"CheckTimeLimit", Raised<CheckTimeLimitError>("check took longer than 30 s"),
                                StatusKind::Timeout, Recheck::MayPass, u"check took longer than 30 s"},
                    FailureCase{"CutByAbort", Raised<CheckCutError>(), StatusKind::Aborted, Recheck::Never,
                                u"cut by Abort"},
                    FailureCase{"Refused", Raised<ConnectionRefusedError>(), StatusKind::NoAnswer, Recheck::MayPass,
                                u"connection refused"},
                    FailureCase{"Reset", Raised<ConnectionResetError>(104), StatusKind::NoAnswer, Recheck::MayPass,
                                u"connection reset"},
                    FailureCase{"TlsFailure", Raised<TlsFailureError>(reason::TlsFailed("handshake", "bad record mac")),
                                StatusKind::NoAnswer, Recheck::MayPass, u"TLS handshake failed: bad record mac"},
                    FailureCase{"TlsFailureInOtherWords", Raised<TlsFailureError>("secure channel broke"),
                                StatusKind::NoAnswer, Recheck::MayPass, u"secure channel broke"},
                    FailureCase{"RefusedWordsOnATransportError", Raised<TransportError>(reason::ConnectionRefused, 0),
                                StatusKind::NoAnswer, Recheck::Never, u"connection refused"},
                    FailureCase{"TlsWordsOnATransportError",
                                Raised<TransportError>(reason::TlsFailed("handshake", "bad record mac"), 0),
                                StatusKind::NoAnswer, Recheck::Never, u"TLS handshake failed: bad record mac"},
                    FailureCase{"HostNotFound", Raised<TransportError>(reason::HostNotFound, 0), StatusKind::NoAnswer,
                                Recheck::Never, u"host not found"},
                    FailureCase{"OtherError", Raised<LarkspireError>("The proxy port is not a valid port number."),
                                StatusKind::NoAnswer, Recheck::Never, u"The proxy port is not a valid port number."},
                    FailureCase{"OutOfMemory", [] { return std::make_exception_ptr(std::bad_alloc()); },
                                StatusKind::NoAnswer, Recheck::Never, u"out of memory"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Only the engine's failures and memory exhaustion become outcomes; anything else is no check's outcome.
TEST(UnansweredOutcome, RethrowsWhatIsNoFailureOfTheCheck)
{
    EXPECT_THROW(UnansweredOutcome(std::make_exception_ptr(std::logic_error("bug"))), std::logic_error);
}

}  // namespace
}  // namespace larkspire
