#pragma once
// HRESULT result codes: 32-bit signed, negative means failure. The values
// reach the log, the exit-error box and stored diagnostics unchanged. The
// type is the platform's checked result type (platform/os/Result.h): a
// dropped HRESULT does not compile, and an HRESULT is never an integer
// without a cast. Write codes by their names below, never by number.
#include <cstdint>

#include "lib/base/Namespaces.h"
#include "platform/os/Result.h"

namespace talvenia {

using HRESULT = os::Result;

constexpr HRESULT MakeHResult(std::uint32_t bits) {
    return os::MakeResult(bits);
}

using os::Failed;
using os::Succeeded;

// Every code the program uses has its one name here. The codes the platform
// returns are written in platform/os/Result.h (the platform cannot see this
// layer) and named here by using-declarations. System errors come as
// 0x8007xxxx, from the numbers of platform/os/Win32Error.h.
using os::E_FAIL;
using os::E_INVALIDARG;
using os::E_OUTOFMEMORY;
using os::E_POINTER;
using os::HR_DEVICE_LOST;
using os::HR_DEVICE_NOT_RESET;
using os::HR_INVALID_ACCESS;
using os::HR_INVALID_CALL;
using os::HR_INVALID_DATA;
using os::HR_NOT_AVAILABLE;
using os::HR_OUT_OF_VIDEO_MEMORY;
using os::HR_READ_FAULT;
using os::HR_SOUND_BAD_FORMAT;
using os::HR_SOUND_CONTROL_UNAVAILABLE;
using os::HR_SOUND_INVALID_CALL;
using os::HR_SOUND_NO_DRIVER;
using os::HR_WAS_STILL_DRAWING;
using os::S_OK;

constexpr HRESULT S_FALSE = MakeHResult(1);
constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001);
constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002);
constexpr HRESULT E_ABORT = MakeHResult(0x80004004);
constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFF);
constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005);
constexpr HRESULT E_HANDLE = MakeHResult(0x80070006);

// System errors.
constexpr HRESULT HR_FILE_NOT_FOUND = MakeHResult(0x80070002);
constexpr HRESULT HR_PATH_NOT_FOUND = MakeHResult(0x80070003);
constexpr HRESULT HR_SEEK = MakeHResult(0x80070019);
constexpr HRESULT HR_WRITE_FAULT = MakeHResult(0x8007001D);
constexpr HRESULT HR_SHARING_VIOLATION = MakeHResult(0x80070020);
constexpr HRESULT HR_HANDLE_EOF = MakeHResult(0x80070026);
constexpr HRESULT HR_OPEN_FAILED = MakeHResult(0x8007006E);
constexpr HRESULT HR_DISK_FULL = MakeHResult(0x80070070);
constexpr HRESULT HR_INSUFFICIENT_BUFFER = MakeHResult(0x8007007A);
constexpr HRESULT HR_NEGATIVE_SEEK = MakeHResult(0x80070083);
constexpr HRESULT HR_BAD_PATHNAME = MakeHResult(0x800700A1);
constexpr HRESULT HR_FILENAME_EXCED_RANGE = MakeHResult(0x800700CE);
// Not a regular file: a FIFO, a device, a socket.
constexpr HRESULT HR_BAD_FILE_TYPE = MakeHResult(0x800700DE);
constexpr HRESULT HR_NO_MORE_ITEMS = MakeHResult(0x80070103);
constexpr HRESULT HR_NOT_FOUND = MakeHResult(0x80070490);
// Damaged or malformed data: a wrong tag, size, CRC or digest.
constexpr HRESULT HR_DAMAGED_DATA = MakeHResult(0x8007049C);
constexpr HRESULT HR_CANCELLED = MakeHResult(0x800704C7);
constexpr HRESULT HR_OBJECT_ALREADY_EXISTS = MakeHResult(0x80071392);
constexpr HRESULT HR_FILE_READ_ONLY = MakeHResult(0x80071779);

// The program's own codes.
// Busy: the one slot a kind of work runs in is taken (a running transition).
constexpr HRESULT HR_BUSY = MakeHResult(0x80040200);
// No task: a boot object that created no task to push, or a null task node
// where one is required (the quick-menu tray's calls).
constexpr HRESULT HR_NO_TASK = MakeHResult(0x80040201);
// Refused: another thread than the owner's, no controller, a configuration
// mode, some fonts not registered.
constexpr HRESULT HR_REFUSED = MakeHResult(0x80040202);
constexpr HRESULT HR_NOT_READY = MakeHResult(0x80040203);
constexpr HRESULT HR_BAD_TASK_WORK = MakeHResult(0x80040204);
constexpr HRESULT HR_WRONG_SAVE_FORMAT = MakeHResult(0x80040205);
// Sharing and access failures while reading or writing; nothing produces
// them any more, the exit-error classes still map them.
constexpr HRESULT HR_SHARING_READ = MakeHResult(0x80040206);
constexpr HRESULT HR_SHARING_WRITE = MakeHResult(0x80040207);
constexpr HRESULT HR_ACCESS_READ = MakeHResult(0x80040208);
constexpr HRESULT HR_ACCESS_WRITE = MakeHResult(0x80040209);

// Marker for "no HRESULT" in the reporter.
constexpr HRESULT kNoHResult = MakeHResult(0xFFFFFFFF);

// A Win32 error above 0 becomes 0x80070000 | (code & 0xFFFF); 0 and negative
// values pass unchanged.
constexpr HRESULT HResultFromWin32(std::int64_t code) {
    if (code <= 0)
        return static_cast<HRESULT>(static_cast<std::int32_t>(code));
    return MakeHResult(0x80070000u | (static_cast<std::uint32_t>(code) & 0xFFFFu));
}

// HResultFromWin32 of the calling thread's last system error.
HRESULT HResultFromLastError();

}  // namespace talvenia
