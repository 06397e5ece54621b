/*
 * Keeps two stores of named 32-bit values and moves them in and out of save files.
 * LoadScenarioVariableTable checks the variable table, creates both stores and registers the
 * names; until then a store has no map, and look-ups, saves and loads on it fail. A name leads
 * through the map to an index, and the index to a slot in a flat value array. WriteSave walks the
 * map and ReadSave finds each slot again by name, so a save does not depend on the indexes staying
 * the same.
 */
#include "engine/scenario/ScenarioVariable.h"

#include <algorithm>
#include <cstring>

#include "engine/scenario/VariableTable.h"
#include "lib/base/FormatConstants.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {
// This limit keeps an index inside the positive range of int, which leaves -1 free as the miss
// value of FindIndex.
constexpr std::uint32_t kMaxCapacity = 0x10000000;
constexpr std::uint32_t kMaxSaveCount = 0x0FFFFFFF;
// Length and value: the smallest entry of a chunk.
constexpr std::uint32_t kMinEntryBytes = 8;

// The bytes moved since start, when the caller asks for them.
HRESULT BytesSince(IRFile& file, std::uint64_t start, std::uint32_t* size) {
    // Callers take start before the tag, so the size covers the whole chunk. One variable named
    // "ab" gives 4 + 4 for the head, 4 + 2 + 4 for the entry and 2 for the CRC: 20 bytes.
    if (size == nullptr)
        return S_OK;
    std::uint64_t end = 0;
    if (const HRESULT hr = file.GetPosition(&end); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    *size = static_cast<std::uint32_t>(end - start);
    return S_OK;
}

}  // namespace

HRESULT CScenarioVariable::Create(std::uint32_t capacity) {
    if (capacity == 0 || capacity > kMaxCapacity)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Old names must go first, or Add would refuse a name that an earlier table had already
    // registered.
    Clear();
    values_.assign(capacity, 0);
    hasMap_ = true;
    return S_OK;
}

void CScenarioVariable::Clear() {
    names_.clear();
    values_.clear();
    // clear() alone keeps the vector's memory; this asks for it to be released.
    values_.shrink_to_fit();
    hasMap_ = false;
}

HRESULT CScenarioVariable::Add(const char* name, std::uint32_t index) {
    if (!hasMap_ || name == nullptr || index >= values_.size())
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Only names have to be unique here: a repeated name keeps its first index and fails, while
    // two different names may share one slot.
    if (!names_.emplace(name, index).second)
        return ReportErrorHr(SRCLOC, E_FAIL);
    return S_OK;
}

int CScenarioVariable::FindIndex(const char* name) const {
    if (!hasMap_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return -1;
    }
    if (name == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("シナリオ変数名が無効です。"));
        return -1;
    }
    const auto it = names_.find(name);
    if (it == names_.end()) {
        Report(SRCLOC, ReportLevel::Error,
               text::Cp932("シナリオ変数 ix=\"%s\" は存在していません。"), name);
        return -1;
    }
    return static_cast<int>(it->second);
}

bool CScenarioVariable::Contains(const char* name) const {
    return hasMap_ && name != nullptr && names_.count(name) != 0;
}

std::int32_t* CScenarioVariable::GetValuePtr(const char* name) {
    const int index = FindIndex(name);
    if (index < 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    // The pointer leads straight into the value array, so it is valid only until the next Create
    // or Clear of this store.
    return &values_[static_cast<std::size_t>(index)];
}

void CScenarioVariable::ZeroValues() {
    // Names and indexes stay registered, so pointers already handed out remain usable and now read
    // 0.
    std::fill(values_.begin(), values_.end(), 0);
}

HRESULT CScenarioVariable::WriteSave(IRWFile* file, std::uint32_t* size) const {
    if (!hasMap_)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    if (names_.empty())
        return ReportErrorHr(SRCLOC, HR_INVALID_DATA);
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint64_t start = 0;
    if (const HRESULT hr = file->GetPosition(&start); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    std::uint8_t head[8];
    std::memcpy(head, "SVAR", 4);
    WriteU32LE(head + 4, static_cast<std::uint32_t>(names_.size()));
    if (const HRESULT hr = file->Write(head, sizeof head); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    std::uint16_t crc = 0;
    std::string scrambled;
    for (const auto& [name, index] : names_) {
        std::uint8_t word[4];
        WriteU32LE(word, static_cast<std::uint32_t>(name.size()));
        // Map keys are const, so the XOR works on a copy. The CRC runs over the scrambled bytes,
        // which means the reader has to update its CRC before it undoes the XOR.
        scrambled = name;
        for (char& c : scrambled)
            c = static_cast<char>(static_cast<std::uint8_t>(c) ^ format::kVariableNameXor);
        HRESULT hr = file->WriteWithCrc(word, 4, &crc);
        if (Succeeded(hr))
            hr = file->WriteWithCrc(scrambled.data(), static_cast<std::uint32_t>(scrambled.size()),
                                    &crc);
        if (Succeeded(hr)) {
            // Add has already checked the index against the capacity. The cast keeps the bit
            // pattern, so -1 is stored as FF FF FF FF and reads back as -1.
            WriteU32LE(word, static_cast<std::uint32_t>(values_[index]));
            hr = file->WriteWithCrc(word, 4, &crc);
        }
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    std::uint8_t stored[2];
    StoreBigEndian16(stored, crc);
    if (const HRESULT hr = file->Write(stored, 2); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return BytesSince(*file, start, size);
}

HRESULT CScenarioVariable::ReadSave(IRFile* file, std::uint32_t* size) {
    if (!hasMap_)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint64_t start = 0;
    if (const HRESULT hr = file->GetPosition(&start); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    std::uint8_t head[8];
    if (const HRESULT hr = file->Read(head, sizeof head); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (std::memcmp(head, "SVAR", 4) != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    const std::uint32_t count = ReadU32LE(head + 4);
    std::uint64_t remaining = 0;
    if (const HRESULT hr = GetRemainingSize(*file, &remaining); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The remaining size is measured after the head, so it must hold the entries and the CRC. A
    // count of 3 needs at least 3 * 8 + 2 = 26 bytes; with fewer, the chunk is refused before the
    // loop starts.
    if (count > kMaxSaveCount || std::uint64_t{count} * kMinEntryBytes + 2 > remaining)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    std::uint16_t crc = 0;
    std::string name;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t word[4];
        if (const HRESULT hr = file->ReadWithCrc(word, 4, &crc); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        const std::uint32_t length = ReadU32LE(word);
        if (const HRESULT hr = GetRemainingSize(*file, &remaining); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // The first test keeps the name and its terminator within the 1025-byte buffer; the second
        // makes sure that the name and the 4-byte value after it can still be in the file.
        if (length > kSaveNameMax || std::uint64_t{length} + 4 > remaining)
            return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
        char buffer[kSaveNameMax + 1];
        if (const HRESULT hr = file->ReadWithCrc(buffer, length, &crc); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // The terminator lies outside the range of the XOR loop, so it stays zero and ends the
        // name for the look-up.
        buffer[length] = '\0';
        for (std::uint32_t k = 0; k < length; ++k)
            buffer[k] =
                static_cast<char>(static_cast<std::uint8_t>(buffer[k]) ^ format::kVariableNameXor);
        if (const HRESULT hr = file->ReadWithCrc(word, 4, &crc); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // The name is looked up in this store alone, so a chunk written from the other store fails
        // at the first name this one does not have.
        std::int32_t* value = GetValuePtr(buffer);
        if (value == nullptr) {
            Report(SRCLOC, ReportLevel::Error,
                   text::Cp932("シナリオ変数 \"%s\" は無効な変数名です。"), buffer);
            return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
        }
        *value = static_cast<std::int32_t>(ReadU32LE(word));
    }
    std::uint8_t stored[2];
    if (const HRESULT hr = file->ReadWithCrc(stored, 2, &crc); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The stored CRC was itself run through the CRC, high byte first. Data followed by its own CRC
    // in that order leaves 0, so no separate comparison is needed; swapping the two bytes in
    // WriteSave would break this test.
    if (crc != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    return BytesSince(*file, start, size);
}

CScenarioVariable& GlobalScenarioVariables() {
    // Constructed on the first call and without a map until Create runs.
    static CScenarioVariable store;
    return store;
}

CScenarioVariable& LocalScenarioVariables() {
    static CScenarioVariable store;
    return store;
}

HRESULT LoadScenarioVariableTable(IRFile* table) {
    CLumoVariableDataBase database;
    if (const HRESULT hr = ReadVariableTableFile(table, &database); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    std::vector<SVariableRecord> records;
    records.reserve(database.Count());
    SVariableRecord record{};
    for (bool more = database.First(&record); more; more = database.Next(&record))
        records.push_back(record);
    const auto locals = std::count_if(records.begin(), records.end(), [](const SVariableRecord& r) {
        return (r.identifier & kLocalVariableBit) != 0;
    });
    // Both limits are checked before either Create, so a table with too many variables leaves the
    // existing stores as they were.
    const auto globals = static_cast<std::ptrdiff_t>(records.size()) - locals;
    if (globals > static_cast<std::ptrdiff_t>(kGlobalVariableCapacity)) {
        Report(SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("グローバルシナリオ変数の個数が規定値を超えています。\n"
                           "規定値を増やすか、使用する変数を減らしてください。"));
        return E_FAIL;
    }
    if (locals > static_cast<std::ptrdiff_t>(kLocalVariableCapacity)) {
        Report(SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("ローカルシナリオ変数の個数が規定値を超えています。\n"
                           "規定値を増やすか、使用する変数を減らしてください。"));
        return E_FAIL;
    }
    // Registration runs in ascending identifier order, with ties in table order. If a name occurs
    // twice in one store, the lower identifier is added and the second Add fails the load.
    std::stable_sort(records.begin(), records.end(),
                     [](const SVariableRecord& a, const SVariableRecord& b) {
                         return a.identifier < b.identifier;
                     });
    CScenarioVariable& global = GlobalScenarioVariables();
    CScenarioVariable& local = LocalScenarioVariables();
    if (const HRESULT hr = global.Create(kGlobalVariableCapacity); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = local.Create(kLocalVariableCapacity); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    for (const SVariableRecord& r : records) {
        const bool isLocal = (r.identifier & kLocalVariableBit) != 0;
        CScenarioVariable& store = isLocal ? local : global;
        // The index comes from the identifier's low 16 bits with the local flag removed, not from
        // the record's place in the table. Gaps are therefore allowed, but a global with index 20
        // is refused by Add even if it is the only one, since the slots run from 0 to 19.
        const std::uint32_t index = r.identifier & ~std::uint32_t{kLocalVariableBit} & 0xFFFF;
        if (const HRESULT hr = store.Add(r.name, index); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

void ShutdownScenarioVariables() {
    // The store objects themselves live on, so a later LoadScenarioVariableTable can fill them
    // again.
    GlobalScenarioVariables().Clear();
    LocalScenarioVariables().Clear();
}

std::int32_t* GetScenarioVariableByName(const char* name) {
    CScenarioVariable& local = LocalScenarioVariables();
    CScenarioVariable& global = GlobalScenarioVariables();
    // Asking quietly first keeps a global look-up from logging the local
    // store's miss, which would fill the capped log on every access.
    if (local.Contains(name))
        return local.GetValuePtr(name);
    if (global.Contains(name))
        return global.GetValuePtr(name);
    // Reached when neither store has the name, or the name is null. FindIndex is called only for
    // its report, and the final look-up then reports for the global store and returns null.
    if (local.HasMap())
        local.FindIndex(name);
    return global.GetValuePtr(name);
}

}  // namespace talvenia::engine
