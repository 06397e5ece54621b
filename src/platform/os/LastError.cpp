/*
 * Keeps one error number per thread and translates POSIX errno values into Win32 numbering. The
 * store is thread-local, so a failure on one thread cannot overwrite the code another is about to
 * read, and each new thread starts at ERROR_SUCCESS. Translation stores nothing itself; the caller
 * passes the result to SetLastError.
 */
#include "platform/os/LastError.h"

#include <cerrno>

#include "platform/os/Win32Error.h"

namespace talvenia::os {
namespace {
thread_local std::uint32_t t_lastError = ERROR_SUCCESS;
}

std::uint32_t GetLastError() {
    return t_lastError;
}
void SetLastError(std::uint32_t code) {
    t_lastError = code;
}

std::uint32_t Win32ErrorFromErrno(int err) {
    switch (err) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        // Several errno values share one code, so the mapping cannot be reversed; code that must
        // tell EROFS from EACCES has to look at errno itself.
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return ERROR_ACCESS_DENIED;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case EIO:
            return ERROR_WRITE_FAULT;
        case EBUSY:
        case ETXTBSY:
            return ERROR_SHARING_VIOLATION;
        case EEXIST:
            return ERROR_ALREADY_EXISTS;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case ENOTEMPTY:
            return ERROR_DIR_NOT_EMPTY;
        case EPIPE:
            return ERROR_BROKEN_PIPE;
        case EOVERFLOW:
        case EFBIG:
            return ERROR_HANDLE_DISK_FULL;
        case ENOSYS:
        case EOPNOTSUPP:
            return ERROR_NOT_SUPPORTED;
        // An unlisted errno still gives a failure code, so only 0 translates to ERROR_SUCCESS.
        default:
            return ERROR_INVALID_FUNCTION;
    }
}

}  // namespace talvenia::os
