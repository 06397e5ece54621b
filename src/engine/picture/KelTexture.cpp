#include "engine/picture/KelTexture.h"

#include <new>

#include "engine/picture/PngPicture.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

HRESULT KelLoadArchiveTextureEntry(SKelTextureEntry* entry, const char* archive,
                                   std::uint32_t member) {
    if (!entry || !archive)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    KelReleaseTextureEntry(entry);
    entry->system = new (std::nothrow) CSTexture;
    if (!entry->system)
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    CArchiveReader reader;
    HRESULT hr = OpenArchiveMemberByIndex(&reader, archive, member, nullptr);
    if (Succeeded(hr)) {
        hr = LoadPngFromHandle(entry->system, &entry->size, reader.GetHandle(), gpu::Format{},
                               true, nullptr, nullptr);
        (void)reader.Close();  // only read
    }
    if (Succeeded(hr))
        hr = KelCreateVideoTextureFor(entry, entry->system, "KelLoadTextureFromVosk");
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        KelReleaseTextureEntry(entry);
    }
    return hr;
}

}  // namespace talvenia::engine
