/*
 * Loads a list of PNG pictures into textures as one background job. AddHandle and AddArchiveMember
 * only queue requests; Run later works through them in LoadAll, each by way of LoadPngFromHandle.
 * The list has no lock, so it must be complete before Run starts. stop_ is the member that may
 * change during the run: OnCancel sets it, LoadAll tests it between pictures and the decoder polls
 * it through StopRequested.
 */
#include "engine/picture/PngSetJob.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include "engine/picture/PngPicture.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/file/File.h"
#include "lib/report/Report.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

constexpr std::size_t kMaxName = 260;
// The result of a cancelled load, by which LoadAll and Run tell it from a failure.
const HRESULT kHrCancelled = GrCodeToHResult(kGrCancelled);

// user must be the address of the job's atomic flag. The atomic load lets a stop set on another
// thread be noticed in the middle of a decode.
int StopRequested(void* user) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

HRESULT LoadPngFile(CSTexture* texture, SPictureSize* size, const char* name, gpu::Format format,
                    bool create, CancelFn cancel, void* cancelUser) {
    if (!name)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    std::string path;
    if (const HRESULT hr = ResolveDataPath(&path, HdDataFolder(), name); Failed(hr))
        return hr;
    os::ScopedHandle h;
    if (const HRESULT hr = OpenFileHandle(h.Put(), path.c_str(), true, false, false); Failed(hr))
        return hr;
    return LoadPngFromHandle(texture, size, h.Get(), format, create, cancel, cancelUser);
}

HRESULT CThreadJob_LoadPngSetForSTexture::AddHandle(os::FileHandle h, CSTexture* texture,
                                                    SPictureSize* size, bool create,
                                                    const char* archive, const char* member) {
    if (h == os::kInvalidFile || !texture)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // Copying the names and growing the list can both throw; the exception ends here as a result
    // code.
    try {
        // The first two strings stay empty because an empty archive is how LoadAll recognises a
        // handle request; the given names go into the fields used for reports. The final 0 asks
        // for the default texture format.
        requests_.push_back(
            {"", "", h, archive ? archive : "", member ? member : "", texture, size, create, 0});
    } catch (const std::exception& e) {
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s", e.what());
    }
    return S_OK;
}

HRESULT CThreadJob_LoadPngSetForSTexture::AddArchiveMember(const char* archive, const char* member,
                                                           CSTexture* texture, SPictureSize* size,
                                                           bool create) {
    // The pointers are tested before they are dereferenced. An empty archive name has to be
    // refused, since LoadAll would take the request for a handle one.
    if (!archive || !member || !texture || !*archive || !*member)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // The limit leaves room for a terminating null: 259 characters pass, 260 do not.
    if (std::strlen(archive) >= kMaxName || std::strlen(member) >= kMaxName)
        return ReportHr(HR_INSUFFICIENT_BUFFER, SRCLOC, ReportLevel::Error, "error");
    try {
        requests_.push_back(
            {archive, member, os::kInvalidFile, archive, member, texture, size, create, 0});
    } catch (const std::exception& e) {
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s", e.what());
    }
    return S_OK;
}

HRESULT CThreadJob_LoadPngSetForSTexture::GetInfo(char* buffer, std::size_t size) {
    if (!buffer || size == 0)
        return E_INVALIDARG;
    // snprintf cuts the text to fit and still terminates it: with 12 requests and a size of 8,
    // "count=12" becomes "count=1".
    std::snprintf(buffer, size, "count=%u", static_cast<unsigned>(requests_.size()));
    return S_OK;
}

HRESULT CThreadJob_LoadPngSetForSTexture::LoadAll() {
    // Remembers a failure while the loop goes on. If the second of three requests fails, the first
    // and third are still loaded and the result is HR_DAMAGED_DATA, not the failed request's own
    // code.
    bool anyFailed = false;
    for (const SRequest& r : requests_) {
        if (stop_) {
            Report(SRCLOC, ReportLevel::Cancel, "cancel");
            return kHrCancelled;
        }
        HRESULT hr = S_OK;
        if (!r.archive.empty()) {
            // Lives to the end of this branch, so the handle it lends stays usable throughout the
            // load.
            CArchiveReader reader;
            hr = OpenArchiveMember(&reader, r.archive.c_str(), r.member.c_str(), nullptr);
            if (Failed(hr)) {
                Report(SRCLOC, ReportLevel::Error,
                       text::Cp932("hr=0x%08x : ファイル \"%s\" が存在していません。"),
                       static_cast<unsigned>(hr), r.member.c_str());
                // The continue skips the shared check below, which would report the same member a
                // second time.
                anyFailed = true;
                continue;
            }
            hr = LoadPngFromHandle(r.texture, r.size, reader.GetHandle(), r.format, r.create,
                                   StopRequested, &stop_);
        } else {
            hr = LoadPngFromHandle(r.texture, r.size, r.handle, r.format, r.create, StopRequested,
                                   &stop_);
        }
        // Tested ahead of the general failure check, which would log the cancellation as an error
        // and go on. Textures finished earlier keep their pictures.
        if (hr == kHrCancelled) {
            Report(SRCLOC, ReportLevel::Cancel, "cancel");
            return hr;
        }
        if (Failed(hr)) {
            Report(SRCLOC, ReportLevel::Error,
                   text::Cp932("hr=0x%08x : ファイル \"%s\" のロードに失敗。"),
                   static_cast<unsigned>(hr), r.namedMember.c_str());
            if (!r.namedArchive.empty())
                (void)ReportMemberFailure(SRCLOC, hr, r.namedArchive.c_str(),
                                          r.namedMember.c_str());  // the set ends as damaged below
            anyFailed = true;
        }
    }
    if (anyFailed)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

std::uint32_t CThreadJob_LoadPngSetForSTexture::Run(IThreadJobHandlerInterface* handler) {
    const HRESULT hr = LoadAll();
    if (Succeeded(hr))
        return WorkerResult::Done;
    // A cancellation is told by the return value alone; the handler gets a result code only for a
    // real failure.
    if (hr == kHrCancelled) {
        Report(SRCLOC, ReportLevel::Cancel, "cancel");
        return WorkerResult::Cancelled;
    }
    handler->SetResultCode(hr);
    ReportHResultError(SRCLOC, hr);
    return WorkerResult::Failed;
}

}  // namespace talvenia::engine
