// The map characters: 'CHRP' (player: inside and outside counts) and 'CHRE'
// (enemy), then per character its 'CHPD' / 'CHED' record followed by the
// character table's own save record. Units are re-linked after the load.
#include <memory>
#include <new>
#include <vector>

#include "game/world/model/SlgUnitCtrl.h"
#include "game/world/save/SlgSave.h"
#include "game/world/save/SlgSaveFrame.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

namespace {

// Saves and restores the characters of both sides as a flat run of chunks. Writing goes side by
// side: a header with the counts, then for each character a fixed record followed at once by the
// data the character writes itself. Reading follows the same sequence, because nothing but
// position ties a character's own data to its record. A side is first read into temporary lists
// and spliced into the unit control once its last character has loaded, so a side that fails
// midway adds nothing to the live lists.
constexpr std::uint32_t kHeadBytes = 8;
// The named fields end at byte 80 (76 + 4), yet the body stays 208 bytes long. Writer and reader
// both build it from this constant, so changing it changes the file format.
constexpr std::uint32_t kCharaBytes = 208;
constexpr std::uint32_t kNameField = 64;
constexpr const char* kReadName = "CSLGCharacterSave::Read";

// Offsets into the record. The name fills bytes 0 to 63, which is why the flags start at 64;
// four-byte numbers follow.
enum : std::uint32_t { kName = 0, kFlags = 64, kProgress = 68, kGoal = 72, kValue = 76 };

// Takes the first real character, not the list head, so an empty list arrives as null, writes
// nothing and succeeds. A failure stops the walk and leaves the records already written in the
// file.
HRESULT WriteList(lib::IRWFile* file, const char* tag, CSLGCharacter* first) {
    for (CSLGCharacter* c = first; c != nullptr; c = c->listNext) {
        CSaveBody r(kCharaBytes);
        r.PutText(kName, kNameField, c->GetDisplayName());
        r.PutU32(kFlags, c->GetFlagsB());
        r.PutI32(kProgress, c->GetTrainingProgress());
        r.PutI32(kGoal, c->GetTrainingGoal());
        r.PutI32(kValue, c->slgValue);
        if (const HRESULT hr = SLGWriteSaveData_Common(file, tag, r); Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                                 text::Cp932("%s - キャラクタ名 (%s) の保存に失敗しました。"),
                                 "CSLGCharacterSave::WriteCharaData", c->GetDisplayName());
        // The character writes to an operating system handle while the rest of the save goes
        // through the file object, so the call is bridged here. It has to come straight after the
        // record, since ReadList consumes the two in that order.
        if (const HRESULT hr =
                WriteThroughHandle(file, [&](os::FileHandle h) { return c->WriteToSave(h); });
            Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                                 text::Cp932("%s - キャラクタ情報 (%s) の保存に失敗しました。"),
                                 "CSLGCharacterSave::WriteCharaData", c->GetDisplayName());
    }
    return S_OK;
}

// Writes the counts before the characters, so the reader knows where the inside list ends and the
// outside one begins. With 3 inside and 2 outside, the player's header holds 3 and 2 and five
// characters follow; the same enemy side would store 3 and 0 and three characters.
HRESULT WriteSide(lib::IRWFile* file, const char* headTag, const char* tag, SSLGSide& side,
                  bool enemy) {
    CSaveBody head(kHeadBytes);
    head.PutU32(0, static_cast<std::uint32_t>(side.inside.CountFollowing()));
    head.PutU32(4, enemy ? 0 : static_cast<std::uint32_t>(side.outside.CountFollowing()));
    if (const HRESULT hr = SLGWriteSaveData_Common(file, headTag, head); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - キャラクタ情報のヘッダ保存に失敗しました。"),
                             "CSLGCharacterSave::WriteCharaData");
    if (const HRESULT hr = WriteList(file, tag, side.inside.listNext); Failed(hr))
        return hr;
    // Must agree with the zero put in the header above: writing the enemy's outside list here
    // would leave characters that no count covers, and the next chunk would be read from the wrong
    // place.
    return enemy ? S_OK : WriteList(file, tag, side.outside.listNext);
}

// Returns the head itself when the list is empty, so callers can append to the result without a
// special case.
CSLGCharacter* LastOf(CSLGCharacter& list) {
    CSLGCharacter* last = &list;
    while (last->listNext != nullptr)
        last = last->listNext;
    return last;
}

// The record of a character without a beast, the smallest there is.
std::uint32_t SmallestRecordBytes() {
    // Measured once, by writing a default character to a scratch file and taking the file position
    // afterwards as the size. If the measurement fails, 1 is kept for the rest of the run; it is
    // not tried again.
    static const std::uint32_t bytes = [] {
        const os::ScopedHandle stage(os::CreateScratchFile());
        CSLGCharacter c;
        std::uint64_t size = 0;
        if (stage.Get() == os::kInvalidFile || Failed(c.WriteToSave(stage.Get())) ||
            !os::GetFilePointer(stage.Get(), &size))
            return std::uint32_t{1};
        return static_cast<std::uint32_t>(size);
    }();
    return bytes;
}

// One list of count characters onto list, each side bit set as its side
// says whatever the file holds.
HRESULT ReadList(lib::IRFile* file, const char* tag, std::uint32_t count, bool enemy, int listNo,
                 CSLGCharacter& list) {
    CSLGCharacter* tail = LastOf(list);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The non-throwing new turns a lack of memory into a reported error code. Until the
        // character is linked into the list the smart pointer owns it, so each early return below
        // frees it.
        std::unique_ptr<CSLGCharacter> c(new (std::nothrow) CSLGCharacter(enemy));
        if (!c)
            return lib::ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error,
                                 text::Cp932("%s - キャラクタ用バッファの確保に失敗。[%d/2]"),
                                 kReadName, listNo);
        CSaveBody r(kCharaBytes);
        if (const HRESULT hr = ReadChunk(file, tag, r); Failed(hr))
            return lib::ReportHr(
                hr, SRCLOC, ReportLevel::Error,
                text::Cp932("%s - キャラクタ名の読み込みに失敗しました。[%d/2] [%d/%d]"), kReadName,
                listNo, static_cast<int>(i), static_cast<int>(count));
        c->SetDisplayName(r.Text(kName, kNameField).c_str());
        c->slgFlags = enemy ? r.U32(kFlags) | charabit::kEnemy : r.U32(kFlags) & ~charabit::kEnemy;
        c->SetTrainingProgress(r.I32(kProgress));
        c->SetTrainingGoal(r.I32(kGoal));
        c->slgValue = r.I32(kValue);
        if (const HRESULT hr = ReadInPlace(file, SmallestRecordBytes(),
                                           [&](os::FileHandle h) { return c->ReadFromSave(h); });
            Failed(hr))
            return lib::ReportHr(
                hr, SRCLOC, ReportLevel::Error,
                text::Cp932("%s - キャラクタ (%s) 情報の読み込みに失敗しました。[%d/2] [%d/%d]"),
                kReadName, c->GetDisplayName(), listNo, static_cast<int>(i),
                static_cast<int>(count));
        // Appended after the last one read: a walk from the head each time
        // would make a long list's load quadratic.
        tail->Append(c.get());
        // Ownership passes to the list only after the append, so the character has an owner at
        // each moment. It then becomes the new tail, which keeps the file's order.
        tail = c.release();
    }
    return S_OK;
}

// Moves the characters behind those already in the target, in order: X joined by A and B becomes
// X, A, B. The loop ends because appending a node takes it out of its old list, which changes what
// the source head points to; without that it would see the same node forever.
void MoveAll(CSLGCharacter& from, CSLGCharacter& to) {
    CSLGCharacter* last = LastOf(to);
    while (CSLGCharacter* c = from.listNext) {
        last->Append(c);
        last = c;
    }
}

HRESULT ReadSide(lib::IRFile* file, const char* headTag, const char* tag, SSLGSide& side,
                 bool enemy) {
    CSaveBody head(kHeadBytes);
    if (const HRESULT hr = ReadChunk(file, headTag, head); Failed(hr))
        return hr;
    // The enemy's second count is taken as 0 whatever the header holds. The sum checked below is
    // formed in 64 bits: counts of 0xFFFFFFFF and 1 give 4294967296, where 32 bits would wrap to 0
    // and pass as an empty side.
    const std::uint32_t counts[2] = {head.U32(0), enemy ? 0 : head.U32(4)};
    // Every character takes at least its record's frame.
    if (Failed(
            CheckCountFits(file, std::uint64_t{counts[0]} + counts[1], kCharaBytes + kFrameBytes)))
        return E_FAIL;
    // Temporary lists free what they hold when a record fails.
    struct SHolder {
        CSLGCharacter head;
        // Reads the head's next pointer afresh each time, so a character must be unlinked before
        // it is deleted. After a successful load MoveAll has emptied both lists and there is
        // nothing to free.
        ~SHolder() {
            while (CSLGCharacter* c = head.listNext) {
                c->Unlink();
                delete c;
            }
        }
    } lists[2];
    // The list number passed on is one-based for the messages, 1 for inside and 2 for outside. A
    // failure in the second list also discards the first, through the holders.
    for (int l = 0; l < 2; ++l)
        if (const HRESULT hr = ReadList(file, tag, counts[l], enemy, l + 1, lists[l].head);
            Failed(hr))
            return hr;
    // From here on no step returns an error. The characters are added behind whatever the side
    // already holds, as nothing here clears it.
    MoveAll(lists[0].head, side.inside);
    MoveAll(lists[1].head, side.outside);
    // Assigned, not added to: counts of 3 and 2 make it 5, whatever it was before.
    side.characterCounter = static_cast<int>(counts[0] + counts[1]);
    return S_OK;
}

}  // namespace

HRESULT CSLGCharacterSave::Write(lib::IRWFile* file, CSLGUnitCtrl& units) {
    if (const HRESULT hr = WriteSide(file, "CHRP", "CHPD", units.player, false); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - プレイヤー側キャラクタ情報の保存に失敗しました。"),
                             "CSLGCharacterSave::Write");
    if (const HRESULT hr = WriteSide(file, "CHRE", "CHED", units.enemy, true); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - 敵側キャラクタ情報の保存に失敗しました。"),
                             "CSLGCharacterSave::Write");
    return S_OK;
}

// The player side is already in place when the enemy side is read, so a failure there returns with
// the player's characters loaded. The caller has to treat the whole unit control as unusable after
// an error.
HRESULT CSLGCharacterSave::Read(lib::IRFile* file, CSLGUnitCtrl& units) {
    if (const HRESULT hr = ReadSide(file, "CHRP", "CHPD", units.player, false); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - プレイヤーキャラクタ情報の読み込みに失敗しました。"),
                             kReadName);
    if (const HRESULT hr = ReadSide(file, "CHRE", "CHED", units.enemy, true); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - 敵キャラクタ情報の読み込みに失敗しました。"),
                             kReadName);
    return S_OK;
}

}  // namespace talvenia::game::slg
