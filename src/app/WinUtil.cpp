/*
 * Holds small helpers that share no changing state. The version ones form a chain: GetFileVersion
 * accepts only the executable's own path and sends the built-in text through ParseFileVersion.
 */
#include "app/WinUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/AppGlobals.h"
#include "lib/report/Report.h"
#include "platform/os/File.h"
#include "platform/os/Process.h"
#include "platform/text/Cp932.h"
#include "platform/window/Window.h"
#include "lib/base/ScreenSize.h"

#ifndef TALVENIA_FILE_VERSION
// Stands in when the build defines no version; a replacement has to keep the form ParseFileVersion
// accepts.
#define TALVENIA_FILE_VERSION "1, 0, 0, 0"
#endif

namespace talvenia::app {

namespace {

constexpr std::size_t kDisplayListLimit = 1024;

}  // namespace

std::uint32_t ParseFileVersion(const char* text) {
    if (text == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return 0xFFFFFFFFu;
    }
    std::uint32_t version = 0;
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        while (*p == ' ' || *p == '\t')
            ++p;
        // Needed before strtoul, which would accept a sign and turn an empty field, as in
        // "1,,2,3", into 0.
        if (*p < '0' || *p > '9') {
            Report(SRCLOC, ReportLevel::Error, "error");
            return 0xFFFFFFFFu;
        }
        char* end = nullptr;
        // strtoul sets errno on overflow but does not clear it, so an older error would make a
        // good number fail.
        errno = 0;
        const unsigned long n = std::strtoul(p, &end, 10);
        if (errno != 0 || n > 255) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return 0xFFFFFFFFu;
        }
        // Earlier numbers move up a byte each round: "1, 2, 3, 4" gives 0x1, 0x102, 0x10203 and
        // then 0x1020304.
        version = version << 8 | static_cast<std::uint32_t>(n);
        p = end;
        while (*p == ' ' || *p == '\t')
            ++p;
        // A comma is required after the first three numbers only; after the fourth, just blanks
        // may follow.
        if (i < 3 && *p++ != ',') {
            Report(SRCLOC, ReportLevel::Error, "error");
            return 0xFFFFFFFFu;
        }
    }
    if (*p != '\0') {
        Report(SRCLOC, ReportLevel::Error, "error");
        return 0xFFFFFFFFu;
    }
    return version;
}

const char* ExeFileVersionText() {
    return TALVENIA_FILE_VERSION;
}

std::uint32_t GetFileVersion(const char* path) {
    if (path == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return 0xFFFFFFFFu;
    }
    // Files here carry no version record; the executable's is built in.
    if (os::GetExecutablePath() != path)
        return 0xFFFFFFFFu;
    return ParseFileVersion(ExeFileVersionText());
}

HRESULT QueryDisplayDevices(std::string* text) {
    text->clear();
    for (const auto& d : window::ListDisplays()) {
        char line[600];
        std::snprintf(line, sizeof line, "%s\t%dx%d %dHz %dbpp\n", d.name.c_str(), d.mode.width,
                      d.mode.height, d.mode.refreshRate, d.mode.bitsPerPixel);
        // Keeps the text at 1023 bytes or less: with 1000 held, a line of 23 fits and one of 24
        // ends the list, even if a later line were shorter.
        if (text->size() + std::strlen(line) >= kDisplayListLimit)
            break;
        *text += line;
    }
    if (text->empty())
        *text = text::Cp932("取得できませんでした");
    return S_OK;
}

void GetShortcutMenuAnchor(int menuPosition, const std::function<void(int*, int*)>& mouseInScreen,
                           int* x, int* y) {
    switch (menuPosition) {
        case 0:
            *x = kVirtualScreenWidth;
            *y = kVirtualScreenHeight;
            break;
        case 1:
            *x = 0;
            *y = 0;
            break;
        case 2:
            if (mouseInScreen)
                mouseInScreen(x, y);
            break;
        // Like position 2 without a callback, an unknown position leaves x and y untouched, so the
        // caller should set them beforehand.
        default:
            break;
    }
}

bool FileExists(const char* path) {
    return path && os::GetPathKind(path) == os::PathKind::File;
}

const char* EnableText(bool flag) {
    return flag ? "enable" : "disable";
}

const char* YesNoText(bool flag) {
    return flag ? "yes" : "no";
}

// Nonzero means failure here: 1 gives E_FAIL and 0 gives S_OK.
HRESULT FailIfTrue(int value) {
    return value != 0 ? E_FAIL : S_OK;
}

}  // namespace talvenia::app
