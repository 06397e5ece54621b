#pragma once
// Named 32-bit scenario variables. Two stores live for the whole run: the
// global one (20 variables, carried by the global save) and the local one
// (150 variables, carried by each local save). Their names and indexes come
// from the variable table (VariableTable.h).
//
// Save chunk "SVAR" of one store (integers little-endian):
//   "SVAR"  4   not in the CRC
//   count   4   not in the CRC
//   per variable, in byte order of the names:
//     name length L  4   through the CRC
//     name           L   each byte XORed with format::kVariableNameXor, CRC over the stored bytes
//     value          4   signed, through the CRC
//   CRC-16  2   of the entries from 0, high byte first
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lib/base/HResult.h"

namespace talvenia::lib {

class IRFile;
class IRWFile;

}  // namespace talvenia::lib

namespace talvenia::engine {

constexpr std::uint32_t kGlobalVariableCapacity = 20;
constexpr std::uint32_t kLocalVariableCapacity = 150;
constexpr std::uint32_t kSaveNameMax = 1024;

class CScenarioVariable {
public:
    virtual ~CScenarioVariable() = default;

    // Capacity 0 or above 0x10000000: E_INVALIDARG. Empties the store and
    // makes an empty name map and capacity zeroed values.
    HRESULT Create(std::uint32_t capacity);
    void Clear();
    // No map, a null name or an index at or above the capacity: E_INVALIDARG;
    // a name already registered: E_FAIL. All reported.
    HRESULT Add(const char* name, std::uint32_t index);
    // The name's index, or -1 with a report.
    int FindIndex(const char* name) const;
    // The same without any report, for callers that ask several stores.
    bool Contains(const char* name) const;
    // The value of the name, or null with a report.
    std::int32_t* GetValuePtr(const char* name);
    void ZeroValues();

    // One "SVAR" chunk at the file's position; *size (when given) receives
    // the bytes written or read. Writing: no map HR_NOT_READY, no variables
    // HR_INVALID_DATA. Reading: no map HR_NOT_READY; a wrong tag, a count or name
    // length beyond the bytes there, an unknown name or a bad CRC HR_DAMAGED_DATA.
    // Variables the chunk does not name keep their values.
    HRESULT WriteSave(IRWFile* file, std::uint32_t* size) const;
    HRESULT ReadSave(IRFile* file, std::uint32_t* size);

    bool HasMap() const { return hasMap_; }
    std::uint32_t Capacity() const { return static_cast<std::uint32_t>(values_.size()); }
    std::int32_t* Values() { return values_.data(); }
    std::size_t Count() const { return names_.size(); }

private:
    bool hasMap_ = false;
    std::map<std::string, std::uint32_t> names_;
    std::vector<std::int32_t> values_;
};

CScenarioVariable& GlobalScenarioVariables();
CScenarioVariable& LocalScenarioVariables();

// Reads the variable table from an opened file (the start-up opens the
// member kVariableTableMember of kVariableTableArchive) and builds both
// stores. More than 20 globals or 150 locals: E_FAIL with their messages.
HRESULT LoadScenarioVariableTable(IRFile* table);
void ShutdownScenarioVariables();

// The value of a variable by name: the local store first, then the global
// one; null (with a report from each store) when neither has it.
std::int32_t* GetScenarioVariableByName(const char* name);

}  // namespace talvenia::engine
