/*
 * Opens, finds and names archive members, letting a loose file under the data folder take the
 * place of the archived one. OpenArchiveMember and its by-index form build the loose path first,
 * then open either that file or the archive through the Vosk calls, and attach the result to the
 * caller's reader. Functions without a folder parameter that look up archives use the folder set
 * by SetHdDataFolder, so it must be set first. The CD folder is only stored and handed back here.
 */
#include "lib/archive/ArchiveMember.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "lib/archive/Vosk.h"
#include "lib/report/Report.h"
#include "lib/util/PathString.h"
#include "platform/os/Path.h"
#include "platform/os/Win32Error.h"

namespace talvenia::lib {

namespace {

constexpr std::size_t kMaxPath = 260;

// A function-local static is built on first use, so the setters work even when called during
// static initialisation.
std::string& DataFolder() {
    static std::string folder;
    return folder;
}

std::string& CdFolder() {
    static std::string folder;
    return folder;
}

bool IsFile(const char* path) {
    return os::GetPathKind(path) == os::PathKind::File;
}

// Folder and archive are joined as they stand, so the folder must bring its own trailing
// separator: "data" and "a.dat" would give "dataa.dat". The limit leaves 259 characters plus the
// NUL. A path that is too long is still left in out.
HRESULT ArchivePath(std::string& out, const char* folder, const char* archive) {
    out = std::string(folder) + archive;
    if (out.size() >= kMaxPath)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

HRESULT AttachMember(CArchiveReader* reader, const os::ScopedHandle& h,
                     const SVoskMemberInfo& info) {
    const HRESULT hr = reader->Attach(h.Get(), info.size);
    if (Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

// By name, or by number when member is null.
HRESULT OpenMember(CArchiveReader* reader, const char* folder, const char* archive,
                   const char* member, std::uint32_t number) {
    // The null checks for both public wrappers sit here. A null member is not an error at this
    // point: it selects opening by number.
    if (reader == nullptr || folder == nullptr || archive == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    std::string path;
    if (const HRESULT hr = ArchivePath(path, folder, archive); Failed(hr))
        return hr;
    os::ScopedHandle h;
    SVoskMemberInfo info{};
    // With a member name the number is ignored, which is why OpenMemberFromArchive can pass 0. A
    // null name passed to that wrapper therefore opens by number 0.
    const std::uint32_t r =
        member != nullptr ? VoskOpenByName(h.Put(), path.c_str(), member, nullptr, &info, false)
                          : VoskOpenByNumber(h.Put(), path.c_str(), number, nullptr, &info);
    if (r != kVoskOk) {
        if (member != nullptr)
            return ReportHr(ArchiveErrorToHr(r), SRCLOC, ReportLevel::Error,
                            "error : file=\"%s\", content=\"%s\"", path.c_str(), member);
        return ReportHr(ArchiveErrorToHr(r), SRCLOC, ReportLevel::Error,
                        "error : file=\"%s\", content=%u", path.c_str(), number);
    }
    return AttachMember(reader, h, info);
}

}  // namespace

void SetHdDataFolder(const char* folder) {
    // Null is turned into an empty string because a std::string must not be assigned from a null
    // pointer.
    DataFolder() = folder != nullptr ? folder : "";
}

// The pointer refers to the stored string and can become invalid once SetHdDataFolder or
// ResetArchiveState changes it. Copy the text if it has to last longer.
const char* HdDataFolder() {
    return DataFolder().c_str();
}

void SetCdDataFolder(const char* folder) {
    CdFolder() = folder != nullptr ? folder : "";
}

const char* CdDataFolder() {
    return CdFolder().c_str();
}

// Forgets both folders as well as the Vosk caches, so the folders must be set again before the
// next lookup.
void ResetArchiveState() {
    DataFolder().clear();
    CdFolder().clear();
    VoskDropCaches();
}

HRESULT ResolveDataPath(std::string* out, const char* folder, const char* name) {
    if (out == nullptr || folder == nullptr || name == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // A root, or a drive or server, would replace the folder; ResolveBelow
    // refuses the ".." that climb above it.
    const bool rooted = name[0] == '\\' || name[0] == '/' || (name[0] != '\0' && name[1] == ':');
    // "C:x" counts as rooted through its second character. An empty name does not, and is left to
    // ResolveBelow. *out is written only when a path results.
    auto path = rooted ? std::nullopt : os::ResolveBelow(folder, name);
    if (!path)
        return ReportHr(HR_BAD_PATHNAME, SRCLOC, ReportLevel::Error, "error : content=\"%s\"",
                        name);
    *out = std::move(*path);
    return S_OK;
}

// Builds the path a loose copy would have, without checking that it exists. With FindExtension
// pointing at the dot, archive "voice.dat" and member "a.wav" give "voice\a.wav" below the folder;
// archive "voice" gives just "a.wav".
HRESULT BuildLooseMemberPath(char* out, std::size_t size, const char* folder, const char* archive,
                             const char* member) {
    if (out == nullptr || folder == nullptr || archive == nullptr || member == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // The folder named after the archive, or the data folder itself when the
    // archive name has no extension.
    std::string stem(archive, static_cast<std::size_t>(FindExtension(archive) - archive));
    if (*FindExtension(archive) != '\0')
        stem += '\\';
    else
        stem.clear();
    char relative[kMaxPath + 1];
    if (CombinePath(relative, sizeof relative, stem.c_str(), member) != kCombineOk)
        return ReportHr(HR_BAD_PATHNAME, SRCLOC, ReportLevel::Error, "error : content=\"%s\"",
                        member);
    // The combined name goes through ResolveDataPath, so member names are held below the folder
    // too, including those that come out of an archive by number.
    std::string path;
    if (const HRESULT hr = ResolveDataPath(&path, folder, relative); Failed(hr))
        return hr;
    // The NUL is counted because the copy below includes it. Nothing is written to out on any
    // failure.
    if (path.size() + 1 > size)
        return ReportHr(HR_INSUFFICIENT_BUFFER, SRCLOC, ReportLevel::Error, "error");
    std::memcpy(out, path.c_str(), path.size() + 1);
    return S_OK;
}

// Loose files are found by name, so the archive is opened just to turn the number into one. The
// archive must therefore be present even when a loose copy would be used, unlike in the lookup by
// name.
HRESULT BuildLooseMemberPathByNumber(char* out, std::size_t size, const char* folder,
                                     const char* archive, std::uint32_t number) {
    if (out == nullptr || folder == nullptr || archive == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    std::string path;
    if (const HRESULT hr = ArchivePath(path, folder, archive); Failed(hr))
        return hr;
    os::ScopedHandle h;
    SVoskMemberInfo info{};
    const std::uint32_t r = VoskOpenByNumber(h.Put(), path.c_str(), number, nullptr, &info);
    if (r != kVoskOk)
        return ReportHr(ArchiveErrorToHr(r), SRCLOC, ReportLevel::Error,
                        "error : file=\"%s\", content=%u", path.c_str(), number);
    return BuildLooseMemberPath(out, size, folder, archive, info.name);
}

HRESULT OpenMemberFromArchive(CArchiveReader* reader, const char* folder, const char* archive,
                              const char* member) {
    return OpenMember(reader, folder, archive, member, 0);
}

HRESULT OpenMemberFromArchiveByNumber(CArchiveReader* reader, const char* folder,
                                      const char* archive, std::uint32_t number) {
    return OpenMember(reader, folder, archive, nullptr, number);
}

// Attaches a whole file to the reader. The path is opened as given, with no data folder added.
HRESULT OpenLooseFile(CArchiveReader* reader, const char* path) {
    os::ScopedHandle h;
    HRESULT hr = OpenFileHandle(h.Put(), path, true, false, false);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    std::uint64_t size = 0;
    hr = GetFileSize64(h.Get(), &size);
    // The limit is tested on the 64-bit size before the cast to 32 bits below, which would turn a
    // size of 0x100000001 into 1.
    if (Succeeded(hr) && size > kMaxLooseFileSize)
        hr = ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error : size=%llu",
                      static_cast<unsigned long long>(size));
    if (Succeeded(hr))
        hr = reader->Attach(h.Get(), static_cast<std::uint32_t>(size));
    // Each step above runs only if the one before succeeded, so hr still holds the first failure,
    // and this adds the path to it.
    if (Failed(hr))
        Report(hr, SRCLOC, ReportLevel::Error, "error : file=\"%s\"", path);
    return hr;
}

// The reader is closed before the lookup, so a failed open does not leave it on its previous
// member. Null arguments are refused earlier and leave the reader as it was.
HRESULT OpenArchiveMember(CArchiveReader* reader, const char* archive, const char* member,
                          int* fromArchive) {
    if (reader == nullptr || archive == nullptr || member == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    (void)reader->Close();  // never fails
    char loose[kMaxPath * 2];
    HRESULT hr = BuildLooseMemberPath(loose, sizeof loose, HdDataFolder(), archive, member);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // The source is chosen once, by whether the loose file exists. A loose file that exists but
    // cannot be opened is an error; the archive is not tried instead.
    const bool tryLoose = IsFile(loose);
    hr = tryLoose ? OpenLooseFile(reader, loose)
                  : OpenMemberFromArchive(reader, HdDataFolder(), archive, member);
    if (Failed(hr)) {
        Report(SRCLOC, ReportLevel::Error, "file=\"%s\", content=\"%s\", %d", archive, member,
               tryLoose ? 1 : 0);
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    }
    // Set only on success, so after a failure the caller's variable keeps its old value.
    if (fromArchive != nullptr)
        *fromArchive = tryLoose ? 0 : 1;
    return S_OK;
}

// Folds the various read, seek and open failures into the single code for damaged data. Codes not
// listed, success included, pass through unchanged.
HRESULT MemberFailureCode(HRESULT hr) {
    switch (hr) {
        case E_FAIL:
        case HR_READ_FAULT:
        case HR_HANDLE_EOF:
        case HR_INVALID_DATA:
        case HR_SEEK:
        case HR_OPEN_FAILED:
            return HR_DAMAGED_DATA;
        default:
            return hr;
    }
}

// Returns the folded code and not the one passed in, so callers can report and return in one
// statement.
HRESULT ReportMemberFailure(const CSourceLocation& where, HRESULT hr, const char* archive,
                            const char* member) {
    hr = MemberFailureCode(hr);
    Report(hr, where, ReportLevel::Error, "error : file=\"%s\", content=\"%s\"",
           archive ? archive : "", member ? member : "");
    return hr;
}

// The name is only for the message. When it cannot be looked up, the number stands in as text,
// such as "7", and the original failure is still the one reported.
HRESULT ReportMemberFailureByNumber(const CSourceLocation& where, HRESULT hr, const char* archive,
                                    std::uint32_t number) {
    std::string name;
    if (archive == nullptr || Failed(GetArchiveMemberName(&name, archive, number)))
        name = std::to_string(number);
    return ReportMemberFailure(where, hr, archive, name.c_str());
}

// A failed open is returned without a report, since ReportMemberFailureByNumber calls this while
// already reporting something else. It asks the archive only and never looks at loose files.
HRESULT GetArchiveMemberName(std::string* name, const char* archive, std::uint32_t number) {
    if (name == nullptr || archive == nullptr)
        return E_INVALIDARG;
    std::string path;
    if (const HRESULT hr = ArchivePath(path, HdDataFolder(), archive); Failed(hr))
        return hr;
    os::ScopedHandle h;
    SVoskMemberInfo info{};
    if (const std::uint32_t r = VoskOpenByNumber(h.Put(), path.c_str(), number, nullptr, &info);
        r != kVoskOk)
        return ArchiveErrorToHr(r);
    *name = info.name;
    return S_OK;
}

// Works like OpenArchiveMember with a number, but the name lookup opens the archive first, so a
// missing archive fails here before any loose file is considered.
HRESULT OpenArchiveMemberByIndex(CArchiveReader* reader, const char* archive, std::uint32_t number,
                                 int* fromArchive) {
    if (reader == nullptr || archive == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    (void)reader->Close();  // never fails
    char loose[kMaxPath * 2];
    HRESULT hr = BuildLooseMemberPathByNumber(loose, sizeof loose, HdDataFolder(), archive, number);
    if (Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "file=\"%s\", content=%u", archive, number);
    const bool tryLoose = IsFile(loose);
    if (tryLoose) {
        hr = OpenLooseFile(reader, loose);
        if (Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "file=\"%s\"", loose);
    } else {
        hr = OpenMemberFromArchiveByNumber(reader, HdDataFolder(), archive, number);
        if (Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "file=\"%s\", content=%u", archive,
                            number);
    }
    if (fromArchive != nullptr)
        *fromArchive = tryLoose ? 0 : 1;
    return S_OK;
}

// Has three outcomes: S_OK when found, HR_NOT_FOUND without a report when either the archive or
// the name is missing, and a reported error for anything else. Callers must tell absence apart
// from failure.
HRESULT MemberExistsInArchive(const char* folder, const char* archive, const char* member) {
    if (folder == nullptr || archive == nullptr || member == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    std::string path;
    if (const HRESULT hr = ArchivePath(path, folder, archive); Failed(hr))
        return hr;
    if (!IsFile(path.c_str()))
        return HR_NOT_FOUND;
    const std::uint32_t r = VoskFindName(path.c_str(), member);
    if (r == kVoskOk)
        return S_OK;
    if (r == kVoskNotFound)
        return HR_NOT_FOUND;
    return ReportHr(ArchiveErrorToHr(r), SRCLOC, ReportLevel::Error,
                    "error : file=\"%s\", content=\"%s\"", path.c_str(), member);
}

// Looks in the same order as OpenArchiveMember, so it names the source that function would choose.
HRESULT ArchiveMemberExists(const char* archive, const char* member, int* fromArchive) {
    if (archive == nullptr || member == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    char loose[kMaxPath * 2];
    HRESULT hr = BuildLooseMemberPath(loose, sizeof loose, HdDataFolder(), archive, member);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    if (IsFile(loose)) {
        if (fromArchive != nullptr)
            *fromArchive = 0;
        return S_OK;
    }
    hr = MemberExistsInArchive(HdDataFolder(), archive, member);
    // fromArchive becomes 1 for HR_NOT_FOUND as well, so check the result before relying on it.
    if (hr == S_OK || hr == HR_NOT_FOUND) {
        if (fromArchive != nullptr)
            *fromArchive = 1;
        return hr;
    }
    return ReportHr(hr, SRCLOC, ReportLevel::Error, "file=\"%s\", content=\"%s\"", archive, member);
}

// Consults the archive alone; a loose file of that name makes no difference. *number is written
// only on success.
HRESULT GetArchiveMemberNumber(std::uint32_t* number, const char* archive, const char* member) {
    if (number == nullptr || archive == nullptr || member == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    std::string path;
    if (const HRESULT hr = ArchivePath(path, HdDataFolder(), archive); Failed(hr))
        return hr;
    os::ScopedHandle h;
    SVoskMemberInfo info{};
    const std::uint32_t r = VoskOpenByName(h.Put(), path.c_str(), member, nullptr, &info, true);
    if (r != kVoskOk)
        return ReportHr(ArchiveErrorToHr(r), SRCLOC, ReportLevel::Error,
                        "error : file=\"%s\", content=\"%s\"", path.c_str(), member);
    *number = info.number;
    return S_OK;
}

// Tries base plus ".def", then base plus ".bin", so ".def" wins when both exist. *binary receives
// the index of the match: 0 for ".def", 1 for ".bin". The base is used as given, without the data
// folder.
HRESULT FindDefinitionFile(char* out, std::size_t capacity, const char* base, int* binary) {
    if (out == nullptr || base == nullptr || binary == nullptr || std::strlen(base) >= 261)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    static const char* const kExtensions[] = {".def", ".bin"};
    for (int i = 0; i < 2; ++i) {
        const std::string path = std::string(base) + kExtensions[i];
        if (!IsFile(path.c_str()))
            continue;
        // A match that does not fit ends the search with an error; the next extension is not
        // tried. The longest accepted base, 260 characters, needs 265 bytes with extension and
        // NUL.
        if (path.size() + 1 > capacity)
            return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
        std::memcpy(out, path.c_str(), path.size() + 1);
        *binary = i;
        return S_OK;
    }
    // Finding neither file is returned without a report, leaving out and *binary untouched.
    return HR_FILE_NOT_FOUND;
}

}  // namespace talvenia::lib
