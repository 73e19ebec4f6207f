#include "net/NetworkErrors.h"

#include <cerrno>

#include "net/CheckReasons.h"

namespace larkspire {

CheckCutError::CheckCutError() : LarkspireError(reason::CutByAbort) {}

ConnectionResetError::ConnectionResetError(int osErrorCode) : TransportError(reason::ConnectionReset, osErrorCode) {}

ConnectionRefusedError::ConnectionRefusedError() : TransportError(reason::ConnectionRefused, ECONNREFUSED) {}

void ThrowSystemFailure(const char* what, int error)
{
    if (error == ECONNREFUSED) throw ConnectionRefusedError();
    if (error == ECONNRESET || error == EPIPE) throw ConnectionResetError(error);
    throw TransportError(reason::SystemFailure(what, error), error);
}

}  // namespace larkspire
