#pragma once
// How the program opens its data: a data file is named by an archive name
// and a member name (or number) below the data folder. A loose file
// "<data folder><archive name without extension>\<member>" takes precedence
// over the member, so single files can be replaced without rebuilding the
// archive. Member names that climb out of the data folder are refused.
//
// All functions return HRESULTs (archive numbers converted with
// ArchiveErrorToHr) and report their failures; they keep no state.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lib/base/HResult.h"
#include "lib/base/SourceLocation.h"
#include "lib/file/File.h"
namespace talvenia::lib {

// The largest loose file accepted as a member.
constexpr std::uint64_t kMaxLooseFileSize = 0x0FFFFFFF;

// The data folder (the application's HdDataFolder), ending with a
// separator; empty until set at start-up.
void SetHdDataFolder(const char* folder);
const char* HdDataFolder();
// The CD folder (the application's CdDataFolder), where the voice packs
// lie; also ending with a separator, empty until set.
void SetCdDataFolder(const char* folder);
const char* CdDataFolder();
// The archive area's process-wide state in one reset: no data or CD folder,
// no index caches (VoskDropCaches).
void ResetArchiveState();

// Every path built from a name in data: the name (backslashes or slashes,
// any letter case) below folder, letter case resolved as on disk. A name
// that would leave folder (".." above it, a root, a drive letter) is
// refused, reported, with HRESULT_FROM_WIN32(ERROR_BAD_PATHNAME).
HRESULT ResolveDataPath(std::string* out, const char* folder, const char* name);

// fromArchive: 1 when the data came from the archive, 0 from the loose file.
HRESULT OpenArchiveMember(CArchiveReader* reader, const char* archive, const char* member,
                          int* fromArchive);
HRESULT OpenArchiveMemberByIndex(CArchiveReader* reader, const char* archive, std::uint32_t number,
                                 int* fromArchive);
// A member (or its loose file) opened, but the reader of its content failed
// on it: reports `error : file="<archive>", content="<member>"` with hr, the
// line that tells which installed file to replace. A reader's generic
// failure on installed data (E_FAIL, a short read, invalid data) comes back
// as HR_DAMAGED_DATA, so the exit error says the data is damaged; other
// codes (no memory, cancelled, access) come back unchanged.
HRESULT ReportMemberFailure(const CSourceLocation& where, HRESULT hr, const char* archive,
                            const char* member);
// The code ReportMemberFailure gives back for hr, for a caller whose loader
// has already named the member.
HRESULT MemberFailureCode(HRESULT hr);
// The same for a member opened by its number: named by the name the
// archive gives that number (the number itself when the archive cannot
// tell), so the line says which installed file it is.
HRESULT ReportMemberFailureByNumber(const CSourceLocation& where, HRESULT hr, const char* archive,
                                    std::uint32_t number);
// The name of member number in archive below the data folder.
HRESULT GetArchiveMemberName(std::string* name, const char* archive, std::uint32_t number);

// 0 when the loose file or the member exists, HR_NOT_FOUND when neither does.
HRESULT ArchiveMemberExists(const char* archive, const char* member, int* fromArchive);

HRESULT OpenMemberFromArchive(CArchiveReader* reader, const char* folder, const char* archive,
                              const char* member);
HRESULT OpenMemberFromArchiveByNumber(CArchiveReader* reader, const char* folder,
                                      const char* archive, std::uint32_t number);
HRESULT OpenLooseFile(CArchiveReader* reader, const char* path);
// 0, or HR_NOT_FOUND when the archive file or the member is missing.
HRESULT MemberExistsInArchive(const char* folder, const char* archive, const char* member);
HRESULT GetArchiveMemberNumber(std::uint32_t* number, const char* archive, const char* member);

HRESULT BuildLooseMemberPath(char* out, std::size_t size, const char* folder, const char* archive,
                             const char* member);
HRESULT BuildLooseMemberPathByNumber(char* out, std::size_t size, const char* folder,
                                     const char* archive, std::uint32_t number);

// base + ".def" when it exists (binary 0), else base + ".bin" (binary 1),
// else HR_FILE_NOT_FOUND without a report. E_INVALIDARG for a null argument or a
// base of 261 characters or more.
HRESULT FindDefinitionFile(char* out, std::size_t capacity, const char* base, int* binary);

}  // namespace talvenia::lib
