// The place lists: 'PLCE' (8 plain bytes: the tag and the list count), then
// per list 'PLCC' and a 'PLCD' per place. Blocked links travel as names.
#include <cstring>
#include <vector>

#include "game/world/model/SlgPlace.h"
#include "game/world/save/SlgSave.h"
#include "game/world/save/SlgSaveFrame.h"
#include "lib/file/File.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

namespace {

// Saves the place lists and rebuilds them with their links. Write emits a bare header with the
// number of lists, then each list's record followed by its places. Read drops the current places,
// creates the empty lists first and then fills them in file order. Links between places cannot be
// set while the places are still being filled, so ReadList keeps the raw records and resolves the
// names in a second pass. The resulting pointers refer to elements of the list's own vector, which
// must not be resized afterwards.
constexpr std::uint32_t kListBytes = 328;
// The named fields end at 792 (788 + 4); the rest of the 848 bytes is not set by PlaceRecord but
// is still part of the format.
constexpr std::uint32_t kPlaceBytes = 848;
constexpr std::uint32_t kSceneField = 260;
constexpr std::uint32_t kNameField = 65;
constexpr std::uint32_t kLinkField = 64;

enum : std::uint32_t {
    kPlaceName = 0,
    // The 65-byte name before it ends at 65, so three bytes are skipped to reach a four-byte
    // boundary.
    kPlaceFlags = 68,
    kValue = 72,
    kOwner = 76,
    kNodeValues = 80,
    // Eight entries of 12 bytes end at 208, where the summons begin; eight of those at 8 bytes end
    // at 272, and eight link names of 64 bytes end at 784.
    kArtifacts = 112,
    kSummons = 208,
    kBlocked = 272,
    kValueD = 784,
    kValueE = 788,
};

CSaveBody PlaceRecord(const CSLGPlace& p) {
    CSaveBody r(kPlaceBytes);
    r.PutText(kPlaceName, kNameField, p.GetName());
    r.PutU32(kPlaceFlags, p.placeFlags);
    r.PutI32(kValue, p.value);
    r.PutI32(kOwner, p.owner);
    // Entries are interleaved by offset: for i = 7 the artifact lies at 196, 200 and 204, the
    // summon at 264 and 268, and the link name at 720.
    for (std::uint32_t i = 0; i < 8; ++i) {
        r.PutI32(kNodeValues + 4 * i, p.nodeValues[i]);
        r.PutU32(kArtifacts + 12 * i, p.artifacts[i].typeWord);
        r.PutI32(kArtifacts + 12 * i + 4, p.artifacts[i].level);
        r.PutI32(kArtifacts + 12 * i + 8, p.artifacts[i].value);
        r.PutI32(kSummons + 8 * i, p.summons[i].count);
        r.PutI32(kSummons + 8 * i + 4, p.summons[i].limit);
        // An open link is stored as an empty name, which LinkBlocked skips.
        r.PutText(kBlocked + kLinkField * i, kLinkField,
                  p.linkBlocked[i] != nullptr ? p.linkBlocked[i]->GetName() : "");
    }
    r.PutI32(kValueD, p.valueD);
    r.PutI32(kValueE, p.valueE);
    return r;
}

// Fills in everything but the blocked links. Those need the names of the other places, some of
// which are not set yet at this point.
void SetupPlace(CSLGPlace& p, const CSaveBody& r) {
    CopyName(p.name, r.Text(kPlaceName, kNameField).c_str());
    p.placeFlags = r.U32(kPlaceFlags);
    p.value = r.I32(kValue);
    p.owner = r.I32(kOwner);
    p.valueD = r.I32(kValueD);
    p.valueE = r.I32(kValueE);
    for (std::uint32_t i = 0; i < 8; ++i) {
        p.nodeValues[i] = r.I32(kNodeValues + 4 * i);
        // The summoning bit travels inside the type word.
        p.artifacts[i].typeWord = r.U32(kArtifacts + 12 * i);
        p.artifacts[i].level = r.I32(kArtifacts + 12 * i + 4);
        p.artifacts[i].value = r.I32(kArtifacts + 12 * i + 8);
        p.summons[i].count = r.I32(kSummons + 8 * i);
        p.summons[i].limit = r.I32(kSummons + 8 * i + 4);
    }
}

// A blocking name finds the first place of the same list by that name; none
// leaves the link open.
void LinkBlocked(SPlaceListEntry& entry, const std::vector<CSaveBody>& records) {
    // Record j belongs to place j, so both vectors must have the same length and order.
    for (std::size_t j = 0; j < entry.places.size(); ++j)
        for (std::uint32_t i = 0; i < kPlaceLinks; ++i) {
            // The record has room for eight names. A kPlaceLinks above 8 would read the ninth at
            // 784, which is valueD.
            const std::string name = records[j].Text(kBlocked + kLinkField * i, kLinkField);
            if (name.empty())
                continue;
            for (CSLGPlace& other : entry.places)
                if (name == other.GetName()) {
                    // Points into the vector itself, hence the loop over references; the address
                    // of a copy would dangle.
                    entry.places[j].linkBlocked[i] = &other;
                    // Ends just the search for this name, so the first of several equal names wins
                    // and the next link is tried.
                    break;
                }
        }
}

// Reads the list's record, then its places, into an entry that Read has already created. On a
// failed place record the entry has its scene name but no new places.
HRESULT ReadList(lib::IRFile* file, SPlaceListEntry& entry) {
    CSaveBody head(kListBytes);
    if (const HRESULT hr = ReadChunk(file, "PLCC", head); Failed(hr))
        return hr;
    // The count lies directly behind the 260-byte scene name.
    const std::int32_t count = head.I32(kSceneField);
    // Zero or a negative count means that no place records follow. The entry stays as it was
    // created, without taking the scene name from the record, and the load goes on.
    if (count <= 0)
        return S_OK;
    if (Failed(CheckCountFits(file, static_cast<std::uint64_t>(count), kPlaceBytes + kFrameBytes)))
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - データのロードにに失敗。[%d/%d]"),
                             "CSLGPlaseCtrlSave::Read_Data", 0, count);
    CopyName(entry.sceneName, head.Text(0, kSceneField).c_str());
    // All records are read before a place is made: a failure then leaves no half-filled places,
    // and the blocked names are still at hand for the second pass.
    std::vector<CSaveBody> records(static_cast<std::size_t>(count), CSaveBody(kPlaceBytes));
    for (std::int32_t i = 0; i < count; ++i)
        if (const HRESULT hr = ReadChunk(file, "PLCD", records[static_cast<std::size_t>(i)]);
            Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                                 text::Cp932("%s - データのロードにに失敗。[%d/%d]"),
                                 "CSLGPlaseCtrlSave::Read_Data", i, count);
    // Created at its final size in one go, because growing the vector later would move the places
    // and break the links between them.
    entry.places = std::vector<CSLGPlace>(static_cast<std::size_t>(count));
    for (std::size_t j = 0; j < records.size(); ++j) {
        // The place keeps the address of its list entry, so the entry must stay where it is for as
        // long as the place exists.
        entry.places[j].listEntry = &entry;
        SetupPlace(entry.places[j], records[j]);
    }
    LinkBlocked(entry, records);
    return S_OK;
}

}  // namespace

HRESULT CSLGPlaseCtrlSave::Write(lib::IRWFile* file, CSLGPlaceCtrl& places) {
    std::uint8_t head[8] = {'P', 'L', 'C', 'E'};
    const auto lists = static_cast<std::uint32_t>(places.CountLists());
    // Stores the count with the lowest byte first, whatever the machine's own order: 300 is 0x12C
    // and becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        head[4 + i] = static_cast<std::uint8_t>(lists >> (8 * i));
    if (Failed(file->Write(head, sizeof head)))
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - ヘッダの書き込みに失敗しました。"),
                             "CSLGPlaseCtrlSave::Write");
    for (int l = 0; l < places.CountLists(); ++l) {
        SPlaceListEntry& entry = places.GetList(l);
        CSaveBody list(kListBytes);
        list.PutText(0, kSceneField, entry.sceneName);
        list.PutI32(kSceneField, static_cast<std::int32_t>(entry.places.size()));
        if (const HRESULT hr = SLGWriteSaveData_Common(file, "PLCC", list); Failed(hr))
            return lib::ReportHr(
                hr, SRCLOC, ReportLevel::Error,
                text::Cp932("%s - SLGWriteSaveData_Common() の実行に失敗しました。"),
                "CSLGPlaseCtrlSave::Write_Ctrl");
        // The places keep their order, which decides on loading which of two equally named places
        // a link finds.
        for (const CSLGPlace& place : entry.places)
            if (const HRESULT hr = SLGWriteSaveData_Common(file, "PLCD", PlaceRecord(place));
                Failed(hr))
                return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                                     text::Cp932("%s - データの書き込みに失敗しました。"),
                                     "CSLGPlaseCtrlSave::Write");
    }
    return S_OK;
}

// Releases the old places before looking at the file, so pointers to them are stale from here on,
// even if the load then fails.
HRESULT CSLGPlaseCtrlSave::Read(lib::IRFile* file, CSLGPlaceCtrl& places) {
    places.ReleaseAll();
    std::uint8_t head[8];
    if (Failed(file->Read(head, sizeof head)))
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - Read_Head() の実行に失敗。"),
                             "CSLGPlaseCtrlSave::Read");
    // Compares exactly four bytes, as the tag in the buffer has no terminator; the message prints
    // it character by character for the same reason.
    if (std::memcmp(head, "PLCE", 4) != 0)
        return lib::ReportHr(
            E_FAIL, SRCLOC, ReportLevel::Error,
            text::Cp932("%s - チャンクＩＤが異なっています。\r\n\tFile : %c%c%c%c\r\n\tID   : "
                        "%c%c%c%c\r\n"),
            "CSLGPlaseCtrlSave::Read_Head_ChankID", head[0], head[1], head[2], head[3], 'P', 'L',
            'C', 'E');
    // The reverse of the byte loop in Write: 2C 01 00 00 gives 44 + 256 = 300. The top byte is
    // widened to unsigned first, because as a plain int a value of 0x80 or more would be shifted
    // into the sign bit.
    const std::uint32_t count = static_cast<std::uint32_t>(head[4]) | (head[5] << 8) |
                                (head[6] << 16) | (static_cast<std::uint32_t>(head[7]) << 24);
    // Every list takes at least its 'PLCC' frame.
    if (Failed(CheckCountFits(file, count, kListBytes + kFrameBytes)))
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - MakePlaseStateSet() の実行に失敗。"),
                             "CSLGPlaseCtrlSave::Read_Head");
    // Lists are created only after the count has been checked against the file, and all of them
    // before one is filled, so no place takes the address of an entry while lists are still being
    // added.
    for (std::uint32_t i = 0; i < count; ++i)
        places.AddList();
    // A failure stops here with the earlier lists loaded and the later ones still empty.
    for (std::uint32_t i = 0; i < count; ++i)
        if (const HRESULT hr = ReadList(file, places.GetList(static_cast<int>(i))); Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                                 text::Cp932("%s - データのロードに失敗。"),
                                 "CSLGPlaseCtrlSave::Read");
    return S_OK;
}

}  // namespace talvenia::game::slg
