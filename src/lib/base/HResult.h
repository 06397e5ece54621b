#pragma once
// HRESULT-style result codes: 32-bit signed, negative means failure. The
// values are the Win32 and COM ones, since they reach the log, the
// exit-error box and stored diagnostics unchanged.
#include <cstdint>

using HRESULT = std::int32_t;

constexpr HRESULT MakeHResult(std::uint32_t bits) {
    return static_cast<HRESULT>(bits);
}

constexpr bool Succeeded(HRESULT hr) {
    return hr >= 0;
}
constexpr bool Failed(HRESULT hr) {
    return hr < 0;
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001);
constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002);
constexpr HRESULT E_POINTER = MakeHResult(0x80004003);
constexpr HRESULT E_ABORT = MakeHResult(0x80004004);
constexpr HRESULT E_FAIL = MakeHResult(0x80004005);
constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFF);
constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005);
constexpr HRESULT E_HANDLE = MakeHResult(0x80070006);
constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000E);
constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057);

// The program's own codes.
constexpr HRESULT HR_NOT_MAIN_THREAD = MakeHResult(0x80040202);
constexpr HRESULT HR_NOT_READY = MakeHResult(0x80040203);

// Marker for "no HRESULT" in the reporter.
constexpr HRESULT kNoHResult = MakeHResult(0xFFFFFFFF);

// A Win32 error above 0 becomes 0x80070000 | (code & 0xFFFF); 0 and negative
// values pass unchanged.
constexpr HRESULT HResultFromWin32(std::int64_t code) {
    if (code <= 0)
        return static_cast<HRESULT>(code);
    return MakeHResult(0x80070000u | (static_cast<std::uint32_t>(code) & 0xFFFFu));
}

// HResultFromWin32 of the calling thread's last system error.
HRESULT HResultFromLastError();
