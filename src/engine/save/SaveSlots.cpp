#include "engine/save/SaveSlots.h"

#include <array>
#include <cstring>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Surface.h"
#include "engine/save/FileTime.h"
#include "engine/save/LocalSave.h"
#include "engine/save/LocalSceneParam.h"
#include "engine/save/SafeFile.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/SystemInf.h"
#include "lib/file/File.h"
#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "lib/reportbox/MessageBoxes.h"
#include "platform/dialog/MessageBox.h"
#include "platform/os/Clock.h"
#include "platform/os/File.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

constexpr std::uint32_t kLastCompanionOwner = 103;
constexpr int kSharingTries = 3;
constexpr std::uint32_t kSharingWaitMs = 100;

platform::WindowHandle g_owner = nullptr;

// The three files a slot may be in, newest first.
const std::string* SlotFiles(const std::string& path, std::string (&files)[3]) {
    files[0] = path;
    files[1] = TemporaryPathOf(path);
    files[2] = BackupPathOf(path);
    return files;
}

bool Exists(const std::string& path) {
    return os::GetFileAttributes(path.c_str()) != os::kInvalidFileAttributes;
}

// Removes one file, trying again on a sharing violation; a missing file
// counts as removed.
HRESULT RemoveFile(const std::string& path) {
    for (int attempt = 1;; ++attempt) {
        if (os::DeleteFile(path.c_str()))
            return S_OK;
        const HRESULT hr = HResultFromLastError();
        if (hr == HResultFromWin32(os::ERROR_FILE_NOT_FOUND) ||
            hr == HResultFromWin32(os::ERROR_PATH_NOT_FOUND))
            return S_OK;
        if (hr != HR_SHARING_VIOLATION || attempt == kSharingTries)
            return hr;
        os::Sleep(kSharingWaitMs);
    }
}

HRESULT RemoveSlotFiles(std::uint32_t slot) {
    std::string files[3];
    HRESULT first = S_OK;
    for (const std::string& f : {SlotFiles(SaveSlotFilePath(slot), files)[0], files[1], files[2]})
        if (const HRESULT hr = RemoveFile(f); Failed(hr) && Succeeded(first))
            first = hr;
    return first;
}

HRESULT CopyOnce(const std::string& from, std::uint32_t target) {
    std::string bytes;
    if (!os::ReadWholeFile(from.c_str(), kLargestLocalSave, &bytes))
        return HResultFromLastError();
    CSafeFileWriter file;
    HRESULT hr = file.Begin(SaveSlotFilePath(target).c_str(), CheckLocalSaveCopy);
    if (Succeeded(hr))
        hr = file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    if (Succeeded(hr))
        hr = file.Commit();
    return hr;
}

HRESULT Refused() {
    return ReportErrorHr(SRCLOC, E_INVALIDARG);
}

// A working file next to its slot (0: a slot the mapping refused).
HRESULT Store(std::uint32_t from, std::uint32_t to) {
    return to ? CopySlotFile(from, to) : Refused();
}

// A working file back from its slot; a failed copy removes the working
// file, so that no other game's file is left for a rollback.
HRESULT Fetch(std::uint32_t from, std::uint32_t to) {
    if (from == 0)
        return Refused();
    const HRESULT hr = CopySlotFile(from, to);
    if (Succeeded(hr))
        return S_OK;
    if (const HRESULT removed = RemoveSlotFiles(to); Failed(removed))
        return ReportFailedCall(SRCLOC, removed);
    return S_OK;
}

// A player slot's working files belong to the save whose MD5 (the file's
// last 16 bytes) its pair mark holds: a kill between the slot's commit and
// theirs leaves a mark of the previous save, and a load then takes none.
// A slot without a mark was saved before marks were kept.
constexpr std::uint32_t kDigestSize = 16;
using SlotDigest = std::array<std::uint8_t, kDigestSize>;

bool HasCompanions(std::uint32_t slot) {
    return slot >= 1 && slot <= kLastCompanionOwner;
}

std::string PairMarkPath(std::uint32_t slot) {
    std::string path = SaveSlotFilePath(slot);
    const std::size_t dot = path.rfind('.');
    return path.substr(0, dot) + ".pair";
}

// The MD5 of the copy of the slot a reader takes; zeros for an empty slot.
SlotDigest DigestOfSlot(std::uint32_t slot) {
    SlotDigest digest{};
    std::string bytes;
    const std::string path = ReadableSlotPath(slot);
    if (!path.empty() && os::ReadWholeFile(path.c_str(), kLargestLocalSave, &bytes) &&
        bytes.size() >= kDigestSize)
        std::memcpy(digest.data(), bytes.data() + bytes.size() - kDigestSize, kDigestSize);
    return digest;
}

// The digest a pair mark holds: the file is exactly the digest's size.
HRESULT ReadPairMark(const char* path, SlotDigest* digest, std::uint64_t* validBytes) {
    std::string bytes;
    if (!os::ReadWholeFile(path, kDigestSize + 1, &bytes))
        return HResultFromLastError();
    if (validBytes != nullptr)
        *validBytes = bytes.size();
    if (bytes.size() != kDigestSize)
        return HR_DAMAGED_DATA;
    if (digest != nullptr)
        std::memcpy(digest->data(), bytes.data(), kDigestSize);
    return S_OK;
}

HRESULT CheckPairMark(const char* path, std::uint64_t* validBytes) {
    return ReadPairMark(path, nullptr, validBytes);
}

HRESULT WritePairMark(std::uint32_t slot, const SlotDigest& digest) {
    CSafeFileWriter file;
    HRESULT hr = file.Begin(PairMarkPath(slot).c_str(), CheckPairMark);
    if (Succeeded(hr))
        hr = file.Write(digest.data(), kDigestSize);
    if (Succeeded(hr))
        hr = file.Commit();
    return hr;
}

// Whether the slot's working files are those stored with the save in it.
bool CompanionsBelongToSlot(std::uint32_t slot) {
    const std::string mark = PairMarkPath(slot);
    if (!SavedFileExists(mark, CheckPairMark))
        return true;
    SlotDigest held{};
    const HRESULT hr = ReadSavedFile(
        mark, [&held](const char* path) { return ReadPairMark(path, &held, nullptr); });
    return Succeeded(hr) && held == DigestOfSlot(slot);
}

// The slot whose working file this is: s for 1..103 (its restore point and
// retry save), s for s + 2000 (its retry restore point); 0 for the others.
std::uint32_t CompanionOwner(std::uint32_t slot) {
    if (HasCompanions(slot))
        return slot;
    if (slot > kRetrySaveSlot && HasCompanions(slot - kRetrySaveSlot))
        return slot - kRetrySaveSlot;
    return 0;
}

const char* FailureExplanation(HRESULT hr) {
    if (hr == HResultFromWin32(os::ERROR_DISK_FULL))
        return text::Cp932("\n保存先ディスクの容量が足りませんでした。\n");
    if (hr == HResultFromWin32(os::ERROR_ACCESS_DENIED))
        return text::Cp932("\n保存先ファイルのアクセス権がありませんでした。\n");
    if (hr == HR_SHARING_VIOLATION)
        return text::Cp932(
            "\nファイルが他のアプリケーションによって使用されている為に書き込めませんでした。\n");
    if (hr == HR_FILE_READ_ONLY)
        return text::Cp932("\n保存先ファイルは読み取り専用になっていました。\n");
    return "";
}

}  // namespace

std::uint32_t GetRetrySlotOf(std::uint32_t slot) {
    if (slot >= 1 && slot <= kLastCompanionOwner)
        return slot + kRetrySaveSlot;
    Report(SRCLOC, ReportLevel::Error, "error");
    return 0;
}

std::uint32_t GetRestorePointSlotOf(std::uint32_t slot) {
    if (slot >= 1 && slot <= kLastCompanionOwner)
        return slot + kRestorePointSlot;
    if (slot > kRetrySaveSlot && slot <= kRetrySaveSlot + kLastCompanionOwner)
        return slot + 2000;
    if (slot == kRetrySaveSlot)
        return kRetryRestorePointSlot;
    Report(SRCLOC, ReportLevel::Error, "error");
    return 0;
}

bool BuildLocalSavePath(char* buffer, std::uint32_t slot, std::size_t size) {
    if (buffer == nullptr || size == 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    const std::string path = SaveSlotFilePath(slot);
    if (path.size() >= size) {
        buffer[0] = '\0';
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}

std::string ReadableSlotPath(std::uint32_t slot) {
    std::string path = SaveSlotFilePath(slot);
    SavedCopy copy = SavedCopy::File;
    const HRESULT hr = ReadSavedFile(path, VerifyLocalSaveFile, &copy);
    if (Failed(hr))
        return {};
    if (copy == SavedCopy::Backup)
        return BackupPathOf(path);
    // A whole temporary file has been renamed to the slot's name, unless
    // that rename failed.
    if (copy == SavedCopy::Temporary && Failed(VerifyLocalSaveFile(path.c_str())))
        return TemporaryPathOf(path);
    return path;
}

std::uint32_t GetLocalSaveAttributes(std::uint32_t slot) {
    const std::string path = SaveSlotFilePath(slot);
    const std::uint32_t attributes = os::GetFileAttributes(path.c_str());
    if (attributes != os::kInvalidFileAttributes && Succeeded(VerifyLocalSaveFile(path.c_str())))
        return attributes;
    const std::string readable = ReadableSlotPath(slot);
    return readable.empty() ? attributes : os::GetFileAttributes(readable.c_str());
}

bool DeleteLocalSave(std::uint32_t slot) {
    if (slot == 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    if (g_SystemInf.GetLastSavedSlot() + 1 == static_cast<std::int32_t>(slot))
        g_SystemInf.SetLastSavedSlot(-1);
    std::string files[3];
    SlotFiles(SaveSlotFilePath(slot), files);
    bool any = false;
    for (const std::string& f : files)
        any = any || Exists(f);
    // The pair mark goes with the slot: it names a save that is no more.
    if (HasCompanions(slot))
        for (const std::string& f : {SlotFiles(PairMarkPath(slot), files)[0], files[1], files[2]})
            (void)RemoveFile(f);
    return any && Succeeded(RemoveSlotFiles(slot));
}

HRESULT CopySlotFile(std::uint32_t source, std::uint32_t target) {
    const std::string from = ReadableSlotPath(source);
    if (from.empty()) {
        // Nothing whole to copy: the target must not keep another game's file.
        return RemoveSlotFiles(target);
    }
    for (int attempt = 1;; ++attempt) {
        const HRESULT hr = CopyOnce(from, target);
        if (Succeeded(hr))
            return S_OK;
        if (hr != HR_SHARING_VIOLATION || attempt == kSharingTries)
            return ReportFailedCall(SRCLOC, hr);
        os::Sleep(kSharingWaitMs);
    }
}

HRESULT StoreRetrySave(std::uint32_t slot) {
    return Store(kRetrySaveSlot, GetRetrySlotOf(slot));
}
HRESULT StoreRestorePoint(std::uint32_t slot) {
    return Store(kRestorePointSlot, GetRestorePointSlotOf(slot));
}
HRESULT StoreRetryRestorePoint(std::uint32_t slot) {
    return Store(kRetryRestorePointSlot, GetRestorePointSlotOf(slot));
}
HRESULT StoreSlotCompanions(std::uint32_t slot) {
    HRESULT first = S_OK;
    for (const HRESULT hr : {StoreRestorePoint(slot), StoreRetrySave(slot),
                             StoreRetryRestorePoint(GetRetrySlotOf(slot))})
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            if (Succeeded(first))
                first = hr;
        }
    // Only files that are all this save's are marked as its.
    if (Succeeded(first))
        first = WritePairMark(slot, DigestOfSlot(slot));
    return Failed(first) ? ReportFailedCall(SRCLOC, first) : S_OK;
}

namespace {
// A working file back from its slot when it belongs to the save there; else
// the working file goes, so no other save's is left beside this one.
HRESULT FetchOf(std::uint32_t owner, std::uint32_t from, std::uint32_t to) {
    if (from != 0 && owner != 0 && !CompanionsBelongToSlot(owner)) {
        Report(SRCLOC, ReportLevel::Warning, "slot %u : working file %u is another save's", owner,
               from);
        const HRESULT removed = RemoveSlotFiles(to);
        return Failed(removed) ? ReportFailedCall(SRCLOC, removed) : S_OK;
    }
    return Fetch(from, to);
}
}  // namespace

HRESULT FetchRetrySave(std::uint32_t slot) {
    return FetchOf(CompanionOwner(slot), GetRetrySlotOf(slot), kRetrySaveSlot);
}
HRESULT FetchRestorePoint(std::uint32_t slot) {
    return FetchOf(CompanionOwner(slot), GetRestorePointSlotOf(slot), kRestorePointSlot);
}
HRESULT FetchRetryRestorePoint(std::uint32_t slot) {
    return FetchOf(CompanionOwner(slot), GetRestorePointSlotOf(slot), kRetryRestorePointSlot);
}

bool DeleteRetrySave() {
    return DeleteLocalSave(kRetrySaveSlot);
}

namespace {

HRESULT WriteSlot(std::uint32_t slot, SThumbnailSource small, SThumbnailSource large) {
    if (slot == 0) {
        ReportBox(SRCLOC, nullptr, 0, nullptr, "%s",
                  text::Cp932("ローカルセーブはインデックスゼロに出力できません。"));
        return E_INVALIDARG;
    }
    // A slot saved before marks were kept gets the mark of what it holds
    // first, so a kill before its new working files are stored leaves them
    // unpaired rather than trusted.
    if (HasCompanions(slot) && !SavedFileExists(PairMarkPath(slot), CheckPairMark))
        if (const HRESULT hr = WritePairMark(slot, DigestOfSlot(slot)); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    g_LocalSaveHeader.m_ftSaveTime = LocalFileTimeNow();
    // The writer keeps the old save until the new one is whole, so a failure
    // leaves nothing to delete.
    const HRESULT hr =
        WriteLocalSaveFile(SaveSlotFilePath(slot).c_str(), &g_LocalSaveHeader, small, large);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// The blank thumbnails' PNGs are the same for every save, and encoding them
// was most of a save's time: they are encoded once for the surfaces' format.
struct SBlankThumbnailPngs {
    bool ready = false;
    gpu::Format format{};
    std::vector<std::uint8_t> small;
    std::vector<std::uint8_t> large;
};

// The cached pictures for these surfaces, encoded now when the format is new;
// null when encoding failed (the save then encodes the surfaces itself).
const SBlankThumbnailPngs* BlankThumbnailPngs(CSSurface* small, CSSurface* large) {
    static SBlankThumbnailPngs cache;
    if (cache.ready && cache.format == small->GetFormat() && large->GetFormat() == cache.format)
        return &cache;
    cache.ready = false;
    if (small->GetFormat() != large->GetFormat() ||
        Failed(EncodeThumbnailPng(small, kSmallThumbWidth, kSmallThumbHeight, &cache.small)) ||
        Failed(EncodeThumbnailPng(large, kLargeThumbWidth, kLargeThumbHeight, &cache.large)))
        return nullptr;
    cache.format = small->GetFormat();
    cache.ready = true;
    return &cache;
}

}  // namespace

HRESULT WriteLocalSave(std::uint32_t slot, CSSurface* small, CSSurface* large) {
    return WriteSlot(slot, SThumbnailSource{small}, SThumbnailSource{large});
}

HRESULT WriteLocalSaveBlankThumbnails(std::uint32_t slot) {
    if (slot == 0) {
        ReportBox(SRCLOC, nullptr, 0, nullptr, "%s",
                  text::Cp932("ローカルセーブはインデックスゼロに出力できません。"));
        return E_INVALIDARG;
    }
    CSSurface small;
    CSSurface large;
    HRESULT hr = small.CreateSystemSurface(&g_Graphics, kSmallThumbWidth, kSmallThumbHeight, 0);
    if (Succeeded(hr))
        hr = large.CreateSystemSurface(&g_Graphics, kLargeThumbWidth, kLargeThumbHeight, 0);
    if (Succeeded(hr))
        hr = small.FillRGB(0, 0);
    if (Succeeded(hr))
        hr = large.FillRGB(0, 0);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    CopySceneTitleToHeader();
    const SBlankThumbnailPngs* pngs = BlankThumbnailPngs(&small, &large);
    if (pngs == nullptr)
        return WriteLocalSave(slot, &small, &large);
    return WriteSlot(slot, SThumbnailSource{&small, &pngs->small},
                     SThumbnailSource{&large, &pngs->large});
}

void SetLocalSaveOwnerWindow(platform::WindowHandle owner) {
    g_owner = owner;
}

platform::WindowHandle LocalSaveOwnerWindow() {
    return g_owner;
}

HRESULT WriteLocalSaveWithRetry(std::uint32_t slot) {
    for (;;) {
        const HRESULT hr = WriteLocalSaveBlankThumbnails(slot);
        if (Succeeded(hr))
            return S_OK;
        ReportHResultError(SRCLOC, hr);
        const int answer =
            MsgBox(g_owner, dialog::MB_YESNO | dialog::MB_ICONWARNING, nullptr,
                   text::Cp932("セーブデータの保存に失敗しました。\nhr=0x%08x, "
                               "ix=%u\n%s\n［はい］で再度、書き込み。［いいえ］で保存しません。"),
                   static_cast<std::uint32_t>(hr), slot, FailureExplanation(hr));
        if (answer != dialog::IDYES)
            return hr;
    }
}

HRESULT VerifyLocalSaveSlot(std::uint32_t slot) {
    const std::string path = SaveSlotFilePath(slot);
    const std::string readable = ReadableSlotPath(slot);
    return VerifyLocalSaveFile(readable.empty() ? path.c_str() : readable.c_str());
}

HRESULT OpenLocalSaveSlotAtScene(std::uint32_t slot, CRWFile* file) {
    const std::string readable = ReadableSlotPath(slot);
    const std::string path = readable.empty() ? SaveSlotFilePath(slot) : readable;
    return OpenLocalSaveAtScene(path.c_str(), file);
}

HRESULT ReadLocalSaveSlotHeader(std::uint32_t slot) {
    if (slot < 1)
        return Refused();
    const std::string readable = ReadableSlotPath(slot);
    const std::string path = readable.empty() ? SaveSlotFilePath(slot) : readable;
    return ReadLocalSaveInfo(path.c_str(), &g_LocalSaveHeader, nullptr, nullptr);
}

}  // namespace talvenia::engine
