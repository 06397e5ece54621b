#pragma once
// The scenario variable table that the script compiler writes beside the
// compiled scenarios ("Talvenia.vr3" in "CDFiles.arc"), and the name-ordered
// set of its records.
//
// File layout (integers little-endian, CRC-16 stored high byte first):
//   0  "VAR\0"              4
//   4  version 0x00010000   4
//   8  reserved             8
//  16  record count <= 170  4
//  20  reserved             12
//  32  records              {u32 identifier <= 0xFFFF; u32 name length <= 64; name}
//  end CRC-16               2
// Every record byte is stored scrambled (format::kVariableTableRotation and
// kVariableTableXor). The CRC runs over the 32 header bytes as stored, the
// record bytes unscrambled and the stored CRC, and must come out 0.
#include <cstdint>
#include <map>
#include <string>

#include "lib/base/HResult.h"

namespace talvenia::lib {

class IRFile;

}  // namespace talvenia::lib

namespace talvenia::engine {

inline constexpr const char kVariableTableArchive[] = "CDFiles.arc";
inline constexpr const char kVariableTableMember[] = "Talvenia.vr3";

constexpr std::uint32_t kVariableTableVersion = 0x00010000;
constexpr std::uint32_t kVariableTableMaxRecords = 170;
constexpr std::uint32_t kVariableNameMax = 64;
// Bit 15 of an identifier marks a local variable; bits 0..14 are its index.
constexpr std::uint16_t kLocalVariableBit = 0x8000;

// Insert of a name that is present: the Win32 error 5010 (object exists).

struct SVariableRecord {
    std::uint16_t identifier;
    char name[kVariableNameMax + 2];  // zero-terminated, zero-filled
};

class CLumoVariableDataBase {
public:
    virtual ~CLumoVariableDataBase() = default;

    // Null: E_INVALIDARG; a name already present: HR_OBJECT_ALREADY_EXISTS.
    HRESULT Insert(const SVariableRecord* record);
    // The record of that name (compared over at most 64 characters) or null.
    const SVariableRecord* Find(const char* name) const;
    // Name-order iteration into the caller's record; false at the end or for null.
    bool First(SVariableRecord* out);
    bool Next(SVariableRecord* out);
    void Clear();
    std::size_t Count() const { return records_.size(); }

private:
    std::map<std::string, SVariableRecord> records_;
    std::map<std::string, SVariableRecord>::const_iterator cursor_ = records_.end();
};

// Empties the database and fills it from the table file at its current
// position. Failures are reported: a failed read gives its code; a wrong tag
// or version, a record count above 170 (reported as information), an
// identifier above 0xFFFF, a name longer than 64 bytes or a CRC that is not 0
// give HR_DAMAGED_DATA; a repeated name HR_OBJECT_ALREADY_EXISTS.
HRESULT ReadVariableTableFile(IRFile* file, CLumoVariableDataBase* database);

}  // namespace talvenia::engine
