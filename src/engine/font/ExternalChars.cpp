/*
 * Owns the single external-character database, created on first use, and fills or empties it.
 * Loading builds a base path, lets FindDefinitionFile settle which form exists, then passes that
 * path and its binary flag to LoadFile.
 */
#include "engine/font/ExternalChars.h"

#include <cstdio>

#include "lib/archive/ArchiveMember.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

CEudcDatabase& ExternalChars() {
    static CEudcDatabase database;
    return database;
}

HRESULT LoadExternalChars(const char* folder) {
    if (folder == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    char base[300];
    const int n = std::snprintf(base, sizeof base, "%seudd", folder);
    // snprintf returns the uncut length, so a folder of up to 295 bytes fits with "eudd" and the
    // NUL.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof base)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    char path[310];
    int binary = 0;
    HRESULT hr = FindDefinitionFile(path, sizeof path, base, &binary);
    if (Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error : file=\"%s.def\" or \"%s.bin\"",
                        base, base);
    hr = ExternalChars().LoadFile(path, binary != 0);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

void ReleaseExternalChars() {
    ExternalChars().Clear();
}

}  // namespace talvenia::engine
