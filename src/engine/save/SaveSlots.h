#pragma once
// The slot files of the local saves ("TalveniaKR4417_%04u.bin" in the save
// folder) and the working files that move with a game:
//   1..100 the player's slots      101..103 automatic saves
//   700    the map's automatic save 2000 retry save
//   3000   restore point           4000 retry restore point
//   s+2000, s+3000, s+4000 (s in 1..103) the working files kept with slot s
// Every slot is written crash-safe (SafeFile.h): a failed or interrupted
// write leaves the old save. Readers take the slot file, else the whole
// temporary file an interrupted write left, else the backup, each only when
// it verifies; a deleted slot loses all three.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lib/base/HResult.h"
#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::lib {

class CRWFile;

}  // namespace talvenia::lib

namespace talvenia::engine {

class CSSurface;

constexpr std::uint32_t kRetrySaveSlot = 2000;
constexpr std::uint32_t kRestorePointSlot = 3000;
constexpr std::uint32_t kRetryRestorePointSlot = 4000;
constexpr std::size_t kLocalSavePathMin = 268;

// 1..103 → slot + 2000; else reported, 0.
std::uint32_t GetRetrySlotOf(std::uint32_t slot);
// 1..103 → +3000; 2001..2103 → +2000; 2000 → 4000; else reported, 0.
std::uint32_t GetRestorePointSlotOf(std::uint32_t slot);

// The slot's path into buffer (at least kLocalSavePathMin bytes); false for
// a null buffer or a path that does not fit.
bool BuildLocalSavePath(char* buffer, std::uint32_t slot, std::size_t size = kLocalSavePathMin);
// os::GetFileAttributes of the slot file, or of the copy a reader would take
// when the file is missing or damaged; os::kInvalidFileAttributes for an
// empty slot.
std::uint32_t GetLocalSaveAttributes(std::uint32_t slot);
// Removes the slot file with its temporary file and backup; slot 0 is
// refused. True when something was removed and nothing refused. The
// settings' last-saved slot is forgotten when it is this one.
bool DeleteLocalSave(std::uint32_t slot);
// The source's readable copy onto the target, crash-safe; a missing source
// removes the target. A sharing violation is tried three times, 100 ms
// apart.
HRESULT CopySlotFile(std::uint32_t source, std::uint32_t target);

HRESULT StoreRetrySave(std::uint32_t slot);
HRESULT StoreRestorePoint(std::uint32_t slot);
HRESULT StoreRetryRestorePoint(std::uint32_t slot);
// After a save into a player slot (1..103): its three working files stored
// beside it (each failure reported), then, when all three are, the mark
// that pairs them with the save now in the slot. The first failure is
// returned (the save stands).
HRESULT StoreSlotCompanions(std::uint32_t slot);
// Copy the slot's working file back (a missing one removes the working
// file). Working files of a player slot that are not marked as the save's
// in the slot (a save stopped between the two) are removed instead; a slot
// saved before marks were kept pairs as it did. A copy that fails removes the working file instead,
// so no other game's file stays behind; when that fails too, its code is returned.
HRESULT FetchRetrySave(std::uint32_t slot);
HRESULT FetchRestorePoint(std::uint32_t slot);
HRESULT FetchRetryRestorePoint(std::uint32_t slot);
[[nodiscard]] bool DeleteRetrySave();

// Sets the header's save time and writes the slot; slot 0 is refused.
HRESULT WriteLocalSave(std::uint32_t slot, CSSurface* small, CSSurface* large);
// With blank thumbnails and the scene title copied into the header.
HRESULT WriteLocalSaveBlankThumbnails(std::uint32_t slot);
// Asks the player whether to try again after every failure; 0 or the code
// of the last attempt.
HRESULT WriteLocalSaveWithRetry(std::uint32_t slot);
// The owner of the retry question (the main window; null until set).
void SetLocalSaveOwnerWindow(platform::WindowHandle owner);
platform::WindowHandle LocalSaveOwnerWindow();

HRESULT VerifyLocalSaveSlot(std::uint32_t slot);
HRESULT OpenLocalSaveSlotAtScene(std::uint32_t slot, CRWFile* file);
// Into g_LocalSaveHeader; slot 0 is refused.
HRESULT ReadLocalSaveSlotHeader(std::uint32_t slot);
// The path a reader takes for the slot (file, else the backup), empty when
// no copy verifies.
std::string ReadableSlotPath(std::uint32_t slot);

}  // namespace talvenia::engine
