/*
 * Turns picture numbers and data-folder names into an open file and an entry in it, then passes
 * both to the 4ag loaders. Backgrounds and bust-ups differ only in the two-letter file prefix and
 * share one load path and one size path; the load path counts pictures from 0, the size path from
 * 1. When mosaic areas are wanted, they are read through an open of their own before the picture
 * is loaded. The by-name forms open the file, run a single read on its handle and return that
 * read's result. Nothing is kept between calls.
 */
#include "engine/picture/DataPictures.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/picture/Load4ag.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/file/File.h"
#include "lib/image/Gaf4Format.h"
#include "lib/report/ReportBox.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {
constexpr std::uint32_t kPicturesPerFile = 512;
constexpr std::uint32_t kWorkerValue = 1000;

// The caller passes SRCLOC in, so the report names the place that refused and not this helper.
HRESULT Refuse(HRESULT hr, const CSourceLocation& where) {
    return ReportHr(hr, where, ReportLevel::Error, "error");
}

// "<prefix>bg%04d.4ag" of the file holding picture n, and its entry.
std::string NumberedFile(const char* prefix, const char* kind, std::uint32_t n,
                         std::uint32_t* entry) {
    char name[64];
    // Picture 1300 of kind "bg" gives 1300 / 512 = 2 and 1300 % 512 = 276, so entry 276 of
    // "bg0002.4ag". The four digits are a minimum width; a larger file number simply prints
    // longer.
    std::snprintf(name, sizeof name, "%s%04u.4ag", kind, n / kPicturesPerFile);
    *entry = n % kPicturesPerFile;
    return std::string(prefix) + name;
}

// Runs f with the file "<data folder><name>" open for reading.
template <class F>
HRESULT WithDataFile(const char* name, F f) {
    if (!name)
        return Refuse(E_INVALIDARG, SRCLOC);
    std::string path;
    if (const HRESULT hr = ResolveDataPath(&path, HdDataFolder(), name); Failed(hr))
        return hr;
    CRWFile file;
    if (const HRESULT hr = file.Open(path.c_str(), true, false, false); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // file is local to this function, so f has to finish with the handle before it returns and
    // must not keep it.
    return f(file.GetHandle());
}

// number counts from 0 here: 511 is the last entry of file 0 and 512 the first of file 1.
HRESULT LoadNumbered(const char* kind, CSTexture* texture, std::uint32_t number, bool create,
                     SPictureSize* size, CEsMosaicArea* mosaic, std::uint32_t* jobId) {
    if (!texture)
        return Refuse(E_INVALIDARG, SRCLOC);
    std::uint32_t entry = 0;
    const std::string name = NumberedFile("", kind, number, &entry);
    if (mosaic) {
        // Emptied before anything can fail, so a failed load does not leave the areas of the
        // previous picture behind.
        mosaic->Clear();
        std::string path;
        if (const HRESULT hr = ResolveDataPath(&path, HdDataFolder(), name.c_str()); Failed(hr))
            return hr;
        // Done before the picture load: if the areas cannot be read, the function returns with no
        // job queued and the texture not yet touched.
        if (const HRESULT hr = ReadMosaicAreasFromFile(path.c_str(), entry, nullptr, 0, mosaic);
            Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
    }
    // A non-null jobId selects the queued load. Both forms get the same picture arguments; only
    // the queued one also takes kWorkerValue.
    const HRESULT hr = jobId ? Load4agAsyncFromFile(texture, size, name.c_str(), entry, create, 0,
                                                    0, 0, nullptr, 0, jobId, kWorkerValue)
                             : Load4agImageFromFile(texture, size, name.c_str(), entry, create, 0,
                                                    0, 0, nullptr, 0);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

// number counts from 1 here: 513 becomes picture 512, which is entry 0 of file 1. Zero is refused
// first, because subtracting 1 from it would wrap to 4294967295.
bool NumberedSize(const char* kind, std::uint32_t number, bool checkOrigin, SPictureSize* size) {
    if (number == 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    std::uint32_t entry = 0;
    const std::string name = NumberedFile("", kind, number - 1, &entry);
    // Read into a local so that the caller's size changes only when every check has passed.
    SPictureSize found = {};
    if (Failed(Get4agPictureSizeFromFile(name.c_str(), entry, &found)))
        return false;
    // Only whether the origin can be read matters; its value is dropped.
    SPictureOrigin origin;
    if (checkOrigin && Failed(Read4agOriginFromFile(&origin, name.c_str(), entry, nullptr, 0)))
        return false;
    if (size)
        *size = found;
    return true;
}

}  // namespace

HRESULT LoadBackgroundImage(CSTexture* texture, std::uint32_t number, bool create,
                            SPictureSize* size, CEsMosaicArea* mosaic, std::uint32_t* jobId) {
    return LoadNumbered("bg", texture, number, create, size, mosaic, jobId);
}

HRESULT LoadBustupImage(CSTexture* texture, std::uint32_t number, bool create, SPictureSize* size,
                        CEsMosaicArea* mosaic, std::uint32_t* jobId) {
    return LoadNumbered("bu", texture, number, create, size, mosaic, jobId);
}

bool GetBackgroundSize(std::uint32_t number, SPictureSize* size) {
    return NumberedSize("bg", number, false, size);
}

// With checkOrigin set, a bust-up whose size is readable but whose origin is not also gives false.
bool GetBustupSize(std::uint32_t number, bool checkOrigin, SPictureSize* size) {
    return NumberedSize("bu", number, checkOrigin, size);
}

// Opens the container on h, finds the entry's mosaic stream, parses it into a plain area list and
// copies that list into mosaic as the last step. A failure before that copy leaves the caller's
// areas as they were.
HRESULT ReadMosaicAreas(os::FileHandle h, std::uint32_t entry, const std::uint8_t* tableKey,
                        std::uint32_t tableKeyLength, CEsMosaicArea* mosaic) {
    if (!mosaic)
        return Refuse(E_INVALIDARG, SRCLOC);
    CGaf004Loader loader;
    if (const HRESULT hr = Open4agContainer(loader, h, nullptr, tableKey, tableKeyLength);
        Failed(hr))
        return hr;
    SGaf4EntryInfo info = {};
    info.size = sizeof info;
    if (const std::uint32_t gr = loader.GetEntryInfo(entry, &info); gr != kGrOk)
        return ReportHr(GrCodeToHResult(gr), SRCLOC, ReportLevel::Error, "gr=%u", gr);
    // A size of 0 means the entry has no mosaic stream. S_FALSE is a success code, so Failed()
    // does not catch it and a caller that cares must compare for it.
    if (info.map.moz.size == 0) {
        mosaic->Clear();
        return S_FALSE;
    }
    // ReadMosaicData refuses sizes no mosaic stream reaches before this allocates.
    if (info.map.moz.size > kGaf4MaxMosaicSize)
        return Refuse(HR_DAMAGED_DATA, SRCLOC);
    std::vector<std::uint8_t> data(info.map.moz.size);
    if (const std::uint32_t gr =
            loader.ReadMosaicData(entry, data.data(), static_cast<std::uint32_t>(data.size()));
        gr != kGrOk)
        return ReportHr(GrCodeToHResult(gr), SRCLOC, ReportLevel::Error, "gr=%u", gr);
    // Parsed into a separate list first, so the shapes can be checked before mosaic is replaced.
    CMosaicArea areas;
    if (const int status =
            areas.LoadFromMemory(data.data(), static_cast<std::uint32_t>(data.size()));
        status != mosaic::kOk)
        // A stream that does not parse (bad counts, CRCs, positions outside it) is damaged data.
        return ReportHr(status == mosaic::kOutOfMemory ? E_OUTOFMEMORY : HR_DAMAGED_DATA, SRCLOC,
                        ReportLevel::Error, "mosaic=%d", status);
    // One area of another kind refuses the whole entry; the supported areas beside it are not
    // taken over either.
    for (const auto& area : areas.Entries())
        if (area.kind != kMosaicCentred) {
            ReportBox(
                SRCLOC, nullptr, 0, nullptr,
                text::Cp932(
                    "モザイク情報にサポートしない形状が含まれています。: index=%u  size=%u\n"),
                entry, info.map.moz.size);
            return HR_DAMAGED_DATA;
        }
    if (mosaic->CopyFromMosaicArea(&areas, nullptr) != mosaic::kOk)
        return Refuse(E_FAIL, SRCLOC);
    return S_OK;
}

HRESULT ReadMosaicAreasFromFile(const char* path, std::uint32_t entry, const std::uint8_t* tableKey,
                                std::uint32_t tableKeyLength, CEsMosaicArea* mosaic) {
    if (!path || !mosaic)
        return Refuse(E_INVALIDARG, SRCLOC);
    CRWFile file;
    if (const HRESULT hr = file.Open(path, true, false, false); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // Declared outside the if because tableKey may point into it until ReadMosaicAreas has
    // returned.
    std::vector<std::uint8_t> built;
    // A key of length 0 counts as no key, and one is built from the file name instead. The first
    // call, with a null buffer, gives the length; the second fills the buffer.
    if (!tableKey || tableKeyLength == 0) {
        built.resize(Build4agKeyFromFileName(path, nullptr));
        Build4agKeyFromFileName(path, built.data());
        tableKey = built.data();
        tableKeyLength = static_cast<std::uint32_t>(built.size());
    }
    const HRESULT hr = ReadMosaicAreas(file.GetHandle(), entry, tableKey, tableKeyLength, mosaic);
    // Folds S_FALSE into S_OK, so callers learn that there are no areas from the emptied mosaic
    // and not from the code.
    return Failed(hr) ? hr : S_OK;
}

HRESULT Find4agEntryByNameFromFile(std::uint32_t* index, const char* name, const char* wanted,
                                   bool fullName, const std::uint8_t* tableKey,
                                   std::uint32_t tableKeyLength) {
    return WithDataFile(name, [&](os::FileHandle h) {
        // Capturing by reference holds because WithDataFile runs the lambda before it returns.
        // name serves twice, to open the file and as an argument of the look-up.
        return Find4agEntryByName(index, h, name, wanted, fullName, tableKey, tableKeyLength);
    });
}

HRESULT Get4agPictureSizeFromFile(const char* name, std::uint32_t entry, SPictureSize* size) {
    return WithDataFile(name,
                        [&](os::FileHandle h) { return Get4agPictureSize(h, name, entry, size); });
}

HRESULT Read4agOriginFromFile(SPictureOrigin* origin, const char* name, std::uint32_t entry,
                              const std::uint8_t* tableKey, std::uint32_t tableKeyLength) {
    return WithDataFile(name, [&](os::FileHandle h) {
        return Read4agOrigin(origin, h, name, entry, tableKey, tableKeyLength);
    });
}

}  // namespace talvenia::engine
