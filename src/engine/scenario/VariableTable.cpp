/*
 * Parses the scrambled variable table into a map keyed by name and serves lookups and name-order
 * iteration from it. One CRC value runs through the whole load: the header as stored, then every
 * record byte after unscrambling, then the stored checksum. Records enter the database as they are
 * read, before that checksum is known, so a failed load can leave earlier records behind.
 * Iteration keeps its position inside the database, so one database carries one iteration at a
 * time.
 */
#include "engine/scenario/VariableTable.h"

#include <cstring>

#include "lib/base/FormatConstants.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/ReportBox.h"
#include "lib/report/Report.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

HRESULT Damaged(const CSourceLocation& where) {
    Report(where, ReportLevel::Error, "error");
    return HR_DAMAGED_DATA;
}

std::uint8_t Unscramble(std::uint8_t b) {
    constexpr unsigned r = format::kVariableTableRotation & 7;
    // The outer mask keeps the right shift in 0 to 7; a rotation of 0 then gives b | b, which is
    // b. With a rotation of 3, 0x81 becomes 0x0C.
    const auto rotated = static_cast<std::uint8_t>((b << r) | (b >> ((8 - r) & 7)));
    return static_cast<std::uint8_t>(rotated ^ format::kVariableTableXor);
}

// Reads count scrambled bytes, unscrambles them and folds them into the CRC.
HRESULT ReadScrambled(IRFile& file, void* buffer, std::uint32_t count, std::uint16_t* crc) {
    if (const HRESULT hr = file.Read(buffer, count); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    auto* p = static_cast<std::uint8_t*>(buffer);
    for (std::uint32_t i = 0; i < count; ++i)
        p[i] = Unscramble(p[i]);
    // The checksum covers the plain bytes, so this has to follow the loop above.
    Crc16Update(p, count, crc);
    return S_OK;
}

}  // namespace

HRESULT CLumoVariableDataBase::Insert(const SVariableRecord* record) {
    if (record == nullptr)
        return E_INVALIDARG;
    // The length is bounded because a name that fills all 64 bytes need not be terminated within
    // them.
    std::string key(record->name, strnlen(record->name, kVariableNameMax));
    if (records_.count(key) != 0)
        return HR_OBJECT_ALREADY_EXISTS;
    records_.emplace(std::move(key), *record);
    // Adding a record ends a running iteration: Next gives false until First is called again.
    cursor_ = records_.end();
    return S_OK;
}

const SVariableRecord* CLumoVariableDataBase::Find(const char* name) const {
    if (name == nullptr)
        return nullptr;
    // Cut to 64 bytes exactly as Insert cuts its key, so a longer argument matches on its first
    // 64.
    const auto it = records_.find(std::string(name, strnlen(name, kVariableNameMax)));
    return it == records_.end() ? nullptr : &it->second;
}

bool CLumoVariableDataBase::First(SVariableRecord* out) {
    cursor_ = records_.begin();
    return Next(out);
}

bool CLumoVariableDataBase::Next(SVariableRecord* out) {
    if (out == nullptr || cursor_ == records_.end())
        return false;
    *out = cursor_->second;
    ++cursor_;
    return true;
}

void CLumoVariableDataBase::Clear() {
    records_.clear();
    cursor_ = records_.end();
}

HRESULT ReadVariableTableFile(IRFile* file, CLumoVariableDataBase* database) {
    if (file == nullptr || database == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    database->Clear();
    std::uint16_t crc = 0;
    std::uint8_t header[32];
    if (const HRESULT hr = file->ReadWithCrc(header, sizeof header, &crc); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    if (std::memcmp(header, "VAR\0", 4) != 0 || ReadU32LE(header + 4) != kVariableTableVersion)
        return Damaged(SRCLOC);
    const std::uint32_t count = ReadU32LE(header + 16);
    if (count > kVariableTableMaxRecords) {
        Report(SRCLOC, ReportLevel::Information, "%s",
               text::Cp932("シナリオ変数の個数が多すぎます。"));
        return HR_DAMAGED_DATA;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        // Identifier and name length come first, because the length decides how many bytes the
        // next read takes.
        std::uint8_t words[8];
        if (const HRESULT hr = ReadScrambled(*file, words, sizeof words, &crc); Failed(hr))
            return hr;
        const std::uint32_t identifier = ReadU32LE(words);
        const std::uint32_t length = ReadU32LE(words + 4);
        if (identifier > 0xFFFF)
            return Damaged(SRCLOC);
        // Must precede the read into record.name, which holds 66 bytes: a name of 64 still leaves
        // two zeros from the initialiser as terminator.
        if (length > kVariableNameMax) {
            ReportFormatted(
                SRCLOC, dialog::MB_OK | dialog::MB_ICONERROR,
                text::Cp932(
                    "シナリオ変数 0x%08x の名前が長すぎます。%u バイト以内にしてください。"),
                identifier, kVariableNameMax);
            return HR_DAMAGED_DATA;
        }
        SVariableRecord record{};
        record.identifier = static_cast<std::uint16_t>(identifier);
        if (const HRESULT hr = ReadScrambled(*file, record.name, length, &crc); Failed(hr))
            return hr;
        if (const HRESULT hr = database->Insert(&record); Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    }
    // The checksum itself is not scrambled, hence the plain read; running it through the CRC
    // brings an intact file to 0.
    std::uint8_t stored[2];
    if (const HRESULT hr = file->ReadWithCrc(stored, sizeof stored, &crc); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    if (crc != 0)
        return Damaged(SRCLOC);
    return S_OK;
}

}  // namespace talvenia::engine
