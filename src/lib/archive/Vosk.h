#pragma once
// The reader of the program's archive format. An archive holds numbered,
// named members; a member is found by name through a sorted name index
// (bisection under CompareNamesNoCase) or by number through a number index.
// Every structural unit carries a CRC-16. An archive may be split into an
// index file and numbered data volumes ("<base><number>.<ext>" beside it).
//
// In a split archive the index holds the names and the volume names; an
// entry's data offset comes from the CADR slot of its own data volume (at
// offset 22 of the volume) and is relative to that volume's data area.
//
// Opening a member hands over a raw handle positioned at the member's first
// content byte; the caller owns it. Any thread may open members.
//
// What a look-up has read and checked of an archive's front, name and
// number indexes, entries and data headers is kept per archive path, with
// the archive file kept open (os::KeptFile), so a later look-up is a
// bisection in memory and a handle of the kept file placed at the content,
// without opening the path, and without a status query of it while change
// notification (os::WatchFile) saw nothing change in the file or its folder
// since the last (one query a look-up where it cannot watch; up to 64 archives
// keep their files open; look-ups of the others open the path, with the
// cache all the same). The cache of a path is dropped when the file there
// differs in identity (device, inode, size, change or status time:
// rewritten, replaced, its rights changed), and a file changed within the
// last two seconds (closer than file times can tell a same-size rewrite
// apart) is read without one. A unit that fails its checks is never kept:
// it is read, fails and is reported on every look-up, as without the cache.
// Data volumes of split archives are opened and read on each look-up.
//
// Functions return the reader's small result numbers (kVosk...) and report
// every failure where it is found; ArchiveErrorToHr turns them into HRESULTs.
#include <cstdint>

#include "lib/base/HResult.h"
#include "platform/os/Clock.h"
#include "platform/os/File.h"

namespace talvenia::lib {

constexpr std::uint32_t kVoskOk = 0;
constexpr std::uint32_t kVoskCompareFailed = 1;
constexpr std::uint32_t kVoskCancelled = 2;
constexpr std::uint32_t kVoskReadFailed = 4;
constexpr std::uint32_t kVoskWriteFault = 5;
constexpr std::uint32_t kVoskOpenFailed = 6;
constexpr std::uint32_t kVoskOutOfMemory = 7;
constexpr std::uint32_t kVoskNoOutput = 8;
constexpr std::uint32_t kVoskBadNumber = 9;
constexpr std::uint32_t kVoskWrongFile = 10;  // magic, or the wrong kind of volume
constexpr std::uint32_t kVoskCrc = 11;
constexpr std::uint32_t kVoskNotFound = 12;
constexpr std::uint32_t kVoskSeekFailed = 16;
constexpr std::uint32_t kVoskVersion = 18;
constexpr std::uint32_t kVoskMalformed = 19;
constexpr std::uint32_t kVoskAccessDenied = 20;
constexpr std::uint32_t kVoskSharingViolation = 21;
constexpr std::uint32_t kVoskFileNotFound = 22;
constexpr std::uint32_t kVoskPathNotFound = 23;

constexpr std::uint32_t kVoskNoNumber = 0xFFFFFFFF;
constexpr std::uint32_t kVoskMaxName = 260;
constexpr std::uint32_t kVoskMaxContent = 0x80000000;

// Archive kinds, the low four bits of the archive record's flags.
constexpr std::uint32_t kVoskSingle = 0;
constexpr std::uint32_t kVoskSplitIndex = 1;
constexpr std::uint32_t kVoskDataVolume = 2;

struct SVoskArchiveInfo {
    std::uint32_t flags;
    std::uint32_t count;
    std::uint64_t cadrOffset;  // kinds 0 and 2
    char baseName[261];        // kind 1
    char extension[261];
    std::uint16_t digits;
};

struct SVoskEntry {
    std::uint32_t number;
    char name[261];
    std::uint16_t volume;
    std::uint16_t slot;
    std::uint64_t dataOffset;
};

struct SVoskMemberInfo {
    char path[261];  // the archive, or the data volume that holds the content
    std::uint32_t number;
    char name[261];
    std::uint64_t contentOffset;
    std::uint32_t size;
    std::uint32_t attribute;
    os::SystemTime time;
};

std::uint32_t VoskOpenByName(os::FileHandle* out, const char* archivePath, const char* member,
                             std::uint32_t* count, SVoskMemberInfo* info, bool wantNumber);
std::uint32_t VoskOpenByNumber(os::FileHandle* out, const char* archivePath, std::uint32_t number,
                               std::uint32_t* count, SVoskMemberInfo* info);
// 0 when the member exists; kVoskNotFound, without a report, when it does not.
std::uint32_t VoskFindName(const char* archivePath, const char* member);
// Header and archive record only.
std::uint32_t VoskReadArchiveInfo(const char* archivePath, std::uint32_t* version,
                                  SVoskArchiveInfo* info);

HRESULT ArchiveErrorToHr(std::uint32_t number);

// Every index cache dropped, the archives they keep open closed and the
// watches of their files removed, so a run (a test, a fuzz input) leaves
// nothing for the next; look-ups go on, reading the indexes anew.
void VoskDropCaches();

}  // namespace talvenia::lib
