#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "net/CheckReasons.h"
#include "net/NetworkErrors.h"

namespace larkspire {
namespace {

// A failed system call is thrown as the type its error is.
TEST(ThrowSystemFailure, ThrowsRefusedAndResetAsTheirOwnTypes)
{
    EXPECT_THROW(ThrowSystemFailure("connect", ECONNREFUSED), ConnectionRefusedError);
    EXPECT_THROW(ThrowSystemFailure("receive", ECONNRESET), ConnectionResetError);
    EXPECT_THROW(ThrowSystemFailure("send", EPIPE), ConnectionResetError);
    try {
        ThrowSystemFailure("connect", ENETUNREACH);
        ADD_FAILURE() << "nothing thrown";
    } catch (const ConnectionRefusedError&) {
        ADD_FAILURE() << "an unreachable network is no refused connection";
    } catch (const ConnectionResetError&) {
        ADD_FAILURE() << "an unreachable network is no reset";
    } catch (const TransportError& error) {
        EXPECT_EQ(error.OsErrorCode(), ENETUNREACH);
        EXPECT_EQ(std::string(error.what()), reason::SystemFailure("connect", ENETUNREACH));
    }
}

}  // namespace
}  // namespace larkspire
