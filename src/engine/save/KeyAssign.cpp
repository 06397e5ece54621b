/*
 * Keeps a sorted list of command and binding pairs, in which a real key has at most one owner, and
 * moves it to and from a CRC-checked chunk. Default setup, copying and loading all empty the table
 * first and then go through Add, so sort order and duplicate checks hold whichever way entries
 * arrive; the first refusal stops them and leaves a part-filled table. FindFirst and FindNext
 * share one cursor, and a change to the table ends the walk. ApplyKeyAssignToInput copies the
 * bindings into the input object, so later edits reach it only through another call.
 */
#include "engine/save/KeyAssign.h"

#include <algorithm>
#include <cstring>

#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

CKeyAssignInfo g_KeyAssignInfo;

namespace {
// Wildcard for FindFirst and the not-found answer of GetCommandOfKey. Add refuses it as a command,
// so neither meaning can clash with a stored entry.
constexpr std::uint32_t kAnyCommand = 0xFFFFFFFF;

// With each flag 0 or 1 the eight combinations get distinct ranks 0 to 7: Ctrl+Alt is 4 + 1 = 5,
// Shift alone is 2.
int ModifierRank(const SKeyBinding& b) {
    return b.ctrl * 4 + b.shift * 2 + b.alt;
}

// Within one command a placeholder (-1) comes first, then keyboard codes, then pads. The defaults
// of command 0x8 sort as key 0x26 (38), pad code 3 (256 + 3 = 259), pad code 16 (256 + 16 = 272).
bool Before(const SKeyAssignEntry& a, const SKeyAssignEntry& b) {
    // The comparison is signed, so a command with bit 31 set sorts before those without it. Saved
    // entry order follows from this.
    const auto ca = static_cast<std::int32_t>(a.command);
    const auto cb = static_cast<std::int32_t>(b.command);
    if (ca != cb)
        return ca < cb;
    if (a.binding.KeyValue() != b.binding.KeyValue())
        return a.binding.KeyValue() < b.binding.KeyValue();
    return ModifierRank(a.binding) < ModifierRank(b.binding);
}

bool SameEntry(const SKeyAssignEntry& a, const SKeyAssignEntry& b) {
    return a.command == b.command && a.binding == b.binding;
}

struct SDefault {
    std::uint32_t command;
    bool pad;
    std::uint8_t code;
};

// Row by row, each row's bindings left to right; pads are game pad 1.
constexpr SDefault kDefaults[] = {
    {0x8, false, 0x26},      {0x8, true, 3},          {0x8, true, 16},
    {0x10, false, 0x28},     {0x10, true, 2},         {0x10, true, 24},
    {0x20, false, 0x25},     {0x20, true, 1},         {0x20, true, 28},
    {0x40, false, 0x27},     {0x40, true, 0},         {0x40, true, 20},
    {0x80, false, 0x0D},     {0x80, true, 32},        {0x100, false, 0x1B},
    {0x100, true, 33},       {0x200, false, 0x5D},    {0x200, false, 0x20},
    {0x200, true, 35},       {0x400, false, 0x21},    {0x400, true, 36},
    {0x800, false, 0x22},    {0x800, true, 37},       {0x10000, false, 0x10},
    {0x1000, false, 0x11},   {0x1000, true, 34},      {0x4000, false, 0x41},
    {0x2000, false, 0x53},   {0x8000, false, 0x08},   {0x8000, false, 0x44},
    {0x100000, false, 0x58}, {0x200000, false, 0x43}, {0x80000, false, 0x4F},
    {0x20000, false, 0x09},  {0x40000, false, 0x31},  {0x400000, true, 38},
    {0x800000, true, 9},     {0x1000000, true, 8},    {0x2000000, true, 7},
    {0x4000000, true, 6},    {0x8000000, true, 12},   {0x10000000, true, 13},
};
// SetDefaultKeyAssign stops at the first row Add refuses, so no pair of pad flag and code may
// occur twice in the table.
static_assert(std::size(kDefaults) == 42);

}  // namespace

// Packs the first four bytes with code lowest: pad 1, code 32 gives 0x120 = 288, and four 0xFF
// bytes give kNoKey. The top byte is made unsigned before the shift because it can reach the sign
// bit of an int.
std::int32_t SKeyBinding::KeyValue() const {
    return static_cast<std::int32_t>(code | (device << 8) | (zero[0] << 16) |
                                     (static_cast<std::uint32_t>(zero[1]) << 24));
}

// Leaves the modifier bytes alone, so a caller sets those separately. The value -1 puts 0xFF into
// code and device as well, so test for kNoKey before looking at either.
void SKeyBinding::SetKeyValue(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    code = static_cast<std::uint8_t>(v);
    device = static_cast<std::uint8_t>(v >> 8);
    zero[0] = static_cast<std::uint8_t>(v >> 16);
    zero[1] = static_cast<std::uint8_t>(v >> 24);
}

bool SKeyBinding::operator==(const SKeyBinding& o) const {
    if (KeyValue() == kNoKey && o.KeyValue() == kNoKey)
        return true;
    return KeyValue() == o.KeyValue() && shift == o.shift && ctrl == o.ctrl && alt == o.alt;
}

SKeyBinding SKeyBinding::Key(std::uint8_t code, bool ctrl, bool shift, bool alt) {
    SKeyBinding b{};
    b.code = code;
    b.ctrl = ctrl ? 1 : 0;
    b.shift = shift ? 1 : 0;
    b.alt = alt ? 1 : 0;
    return b;
}

SKeyBinding SKeyBinding::Pad(std::uint8_t device, std::uint8_t code) {
    SKeyBinding b{};
    b.code = code;
    b.device = device;
    return b;
}

SKeyBinding SKeyBinding::None() {
    SKeyBinding b{};
    b.SetKeyValue(kNoKey);
    return b;
}

void CKeyAssignInfo::Clear() {
    entries_.clear();
    cursor_ = 0;
}

const SKeyAssignEntry* CKeyAssignInfo::Add(std::uint32_t command, const SKeyBinding* binding) {
    if (command == kAnyCommand || binding == nullptr)
        return ReportAndReturn<const SKeyAssignEntry*>(nullptr, SRCLOC, ReportLevel::Error,
                                                       "error");
    const SKeyAssignEntry entry{command, *binding};
    // A placeholder is checked against its own command only, so several commands can each hold
    // one; a real binding is checked against the whole table. An existing placeholder does not
    // stop a real key from joining the same command, and it then stays beside that key.
    const bool refused =
        binding->KeyValue() == kNoKey
            ? std::any_of(entries_.begin(), entries_.end(),
                          [&](const SKeyAssignEntry& e) { return e.command == command; })
            : std::any_of(entries_.begin(), entries_.end(),
                          [&](const SKeyAssignEntry& e) { return e.binding == *binding; });
    if (refused || IndexOfKey(entry) >= 0)
        return ReportAndReturn<const SKeyAssignEntry*>(nullptr, SRCLOC, ReportLevel::Error,
                                                       "error");
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), entry, Before);
    const auto stored = entries_.insert(at, entry);
    // The insertion may have shifted entries under a running walk. Moving the cursor to the end
    // makes FindNext return null until FindFirst starts again, instead of repeating an entry.
    cursor_ = entries_.size();
    return &*stored;
}

const SKeyAssignEntry* CKeyAssignInfo::FindFirst(std::uint32_t command) {
    cursorCommand_ = command;
    cursor_ = 0;
    return FindNext();
}

// The cursor moves on before the test, so the next call resumes after the entry returned. Only one
// walk can run at a time: a nested FindFirst replaces both the command and the position of the
// outer one.
const SKeyAssignEntry* CKeyAssignInfo::FindNext() {
    while (cursor_ < entries_.size()) {
        const SKeyAssignEntry& e = entries_[cursor_++];
        if (cursorCommand_ == kAnyCommand || e.command == cursorCommand_)
            return &e;
    }
    return nullptr;
}

// Modifiers must match too: with only Ctrl+A stored, plain A gives 0xFFFFFFFF. For a "no key"
// binding the answer is the first command in set order that holds a placeholder.
std::uint32_t CKeyAssignInfo::GetCommandOfKey(const SKeyBinding& binding) const {
    for (const SKeyAssignEntry& e : entries_)
        if (e.binding == binding)
            return e.command;
    return kAnyCommand;
}

int CKeyAssignInfo::IndexOfKey(const SKeyAssignEntry& entry) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (SameEntry(entries_[i], entry))
            return static_cast<int>(i);
    return -1;
}

// "No key" is refused because it equals the placeholder of any command and so singles out no
// entry. A real key matches at most one entry, since Add keeps them unique. No placeholder is put
// in its place, so the command may end up with no entry at all.
bool CKeyAssignInfo::RemoveKey(const SKeyBinding* binding) {
    if (binding == nullptr || binding->KeyValue() == kNoKey) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const SKeyAssignEntry& e) { return e.binding == *binding; });
    if (it == entries_.end())
        return false;
    entries_.erase(it);
    cursor_ = entries_.size();
    return true;
}

// 0xFFFFFFFF is no wildcard here: Add never stores it, so it removes nothing and gives false.
bool CKeyAssignInfo::RemoveCommand(std::uint32_t command) {
    const auto before = entries_.size();
    std::erase_if(entries_, [&](const SKeyAssignEntry& e) { return e.command == command; });
    cursor_ = entries_.size();
    return entries_.size() != before;
}

bool CKeyAssignInfo::Assign(const CKeyAssignInfo* other) {
    if (other == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // Has to come before Clear, which would empty the source along with the target.
    if (other == this)
        return true;
    Clear();
    for (const SKeyAssignEntry& e : other->entries_) {
        if (Add(e.command, &e.binding) == nullptr) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return false;
        }
    }
    return true;
}

// Entries go out one by one, so a failure midway leaves the earlier records in the file. The 42
// defaults take 10 + 42 * 17 = 724 bytes.
HRESULT CKeyAssignInfo::Write(IRWFile* file) const {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    std::uint8_t head[kKeyChunkHeadBytes];
    std::memcpy(head, "KyAI", 4);
    WriteU32LE(head + 4, static_cast<std::uint32_t>(entries_.size()));
    // With the high byte first, Read can run the CRC across the block and its stored CRC together
    // and expect 0.
    StoreBigEndian16(head + 8, Crc16Update(head, 8, nullptr));
    if (const HRESULT hr = file->Write(head, sizeof head); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    for (const SKeyAssignEntry& e : entries_) {
        std::uint8_t record[kKeyChunkEntryBytes];
        std::memcpy(record, "As@:", 4);
        WriteU32LE(record + 4, e.command);
        WriteU32LE(record + 8, static_cast<std::uint32_t>(e.binding.KeyValue()));
        // The file has ctrl before shift, the reverse of SKeyBinding, so the modifier bytes cannot
        // be copied as a block.
        record[12] = e.binding.ctrl;
        record[13] = e.binding.shift;
        record[14] = e.binding.alt;
        StoreBigEndian16(record + 15, Crc16Update(record, 15, nullptr));
        if (const HRESULT hr = file->Write(record, sizeof record); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

HRESULT CKeyAssignInfo::Read(IRFile* file) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    Clear();
    std::uint8_t head[kKeyChunkHeadBytes];
    if (const HRESULT hr = file->Read(head, sizeof head); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (std::memcmp(head, "KyAI", 4) != 0 || Crc16Update(head, sizeof head, nullptr) != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    const std::uint32_t count = ReadU32LE(head + 4);
    std::uint64_t remaining = 0;
    if (const HRESULT hr = GetRemainingSize(*file, &remaining); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The product is taken in 64 bits: a count of 0x10000000 needs 0x110000000 bytes, which 32
    // bits would cut to 0x10000000. Bytes beyond the entries are allowed.
    if (std::uint64_t{count} * kKeyChunkEntryBytes > remaining)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t record[kKeyChunkEntryBytes];
        if (const HRESULT hr = file->Read(record, sizeof record); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // Modifiers are held to 0 or 1 because equality compares the raw bytes and ModifierRank
        // gives distinct ranks only for those values.
        if (std::memcmp(record, "As@:", 4) != 0 || record[12] > 1 || record[13] > 1 ||
            record[14] > 1 || Crc16Update(record, sizeof record, nullptr) != 0)
            return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
        SKeyBinding binding{};
        binding.SetKeyValue(static_cast<std::int32_t>(ReadU32LE(record + 8)));
        binding.ctrl = record[12];
        binding.shift = record[13];
        binding.alt = record[14];
        if (Add(ReadU32LE(record + 4), &binding) == nullptr)
            return ReportErrorHr(SRCLOC, E_FAIL);
    }
    return S_OK;
}

bool SetDefaultKeyAssign(CKeyAssignInfo* table) {
    if (table == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    table->Clear();
    for (const SDefault& d : kDefaults) {
        const SKeyBinding b = d.pad ? SKeyBinding::Pad(1, d.code) : SKeyBinding::Key(d.code);
        if (table->Add(d.command, &b) == nullptr) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return false;
        }
    }
    return true;
}

bool ApplyKeyAssignToInput(IInputBinder* input, const CKeyAssignInfo* table) {
    if (input == nullptr || table == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // Clearing first drops keys that have since left the table.
    input->ClearInputBindings();
    for (const std::uint32_t mouse : {1u, 2u, 4u})
        input->BindInputCode(mouse, kKeyboardDevice, mouse);
    // Placeholders are skipped, as their device and code bytes are both 0xFF and name no input.
    for (const SKeyAssignEntry& e : table->Entries())
        if (e.binding.KeyValue() != kNoKey)
            input->BindInputCode(e.command, e.binding.device, e.binding.code);
    return true;
}

}  // namespace talvenia::engine
