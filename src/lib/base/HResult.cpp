/*
 * Turns the thread's pending system error into an HRESULT.
 */
#include "lib/base/HResult.h"

#include "platform/os/LastError.h"

namespace talvenia {

HRESULT HResultFromLastError() {
    // A last error of 0 comes back as success.
    return HResultFromWin32(static_cast<std::int32_t>(os::GetLastError()));
}

}  // namespace talvenia
