#pragma once
// The key assignment: which key or game-pad input raises which command of
// the input object. A sorted set of {command bit, binding}, edited on the
// Keys page, stored as the "KyAI" chunk at the end of the settings file and
// applied to the input object at start-up and whenever settings are applied.
//
// "KyAI" chunk (integers little-endian, each CRC-16 high byte first and
// started at 0 at the tag it follows):
//   "KyAI", u32 entry count, CRC
//   per entry in set order: "As@:", u32 command, s32 key value,
//                           ctrl, shift, alt (each 0 or 1), CRC
#include <cstdint>
#include <vector>

#include "lib/base/HResult.h"
#include "lib/input/InputBinder.h"

namespace talvenia::lib {

class IRFile;
class IRWFile;

}  // namespace talvenia::lib

namespace talvenia::engine {

constexpr std::int32_t kNoKey = -1;
constexpr std::uint8_t kKeyboardDevice = 0;
constexpr std::uint8_t kMaxPadDevice = 32;
constexpr std::uint32_t kKeyChunkHeadBytes = 10;
constexpr std::uint32_t kKeyChunkEntryBytes = 17;

// One key or pad input. Bytes 0..3 read as the key value: code (a Windows
// virtual-key code, or a pad input code 0..63), device (0 keyboard, 1..32
// a game pad) and two zero bytes; -1 is "no key".
struct SKeyBinding {
    std::uint8_t code;
    std::uint8_t device;
    std::uint8_t zero[2];
    std::uint8_t shift;
    std::uint8_t ctrl;
    std::uint8_t alt;
    std::uint8_t spare;

    std::int32_t KeyValue() const;
    void SetKeyValue(std::int32_t value);
    // Equal when both are "no key", or key values and modifiers match.
    bool operator==(const SKeyBinding& other) const;

    static SKeyBinding Key(std::uint8_t code, bool ctrl = false, bool shift = false,
                           bool alt = false);
    static SKeyBinding Pad(std::uint8_t device, std::uint8_t code);
    static SKeyBinding None();
};
static_assert(sizeof(SKeyBinding) == 8);

struct SKeyAssignEntry {
    std::uint32_t command;
    SKeyBinding binding;
};

class CKeyAssignInfo {
public:
    CKeyAssignInfo() = default;
    virtual ~CKeyAssignInfo() = default;
    CKeyAssignInfo(const CKeyAssignInfo&) = default;
    CKeyAssignInfo& operator=(const CKeyAssignInfo&) = default;

    void Clear();
    // Refuses (report, null) the command 0xFFFFFFFF, a null binding, a "no
    // key" placeholder for a command that has an entry, and a binding some
    // command already holds. Returns the stored entry, valid until the next
    // change of the table.
    const SKeyAssignEntry* Add(std::uint32_t command, const SKeyBinding* binding);
    // Entries of one command (0xFFFFFFFF: any) in set order.
    const SKeyAssignEntry* FindFirst(std::uint32_t command);
    const SKeyAssignEntry* FindNext();
    std::uint32_t GetCommandOfKey(const SKeyBinding& binding) const;
    int IndexOfKey(const SKeyAssignEntry& entry) const;
    bool RemoveKey(const SKeyBinding* binding);
    bool RemoveCommand(std::uint32_t command);
    bool Assign(const CKeyAssignInfo* other);

    // Null file: HR_DAMAGED_DATA.
    HRESULT Write(IRWFile* file) const;
    // Clears the table and reads one chunk. Null file: E_INVALIDARG; a wrong
    // tag, a modifier other than 0 or 1, a bad CRC or a count beyond the
    // bytes there: HR_DAMAGED_DATA; an entry that cannot be added: E_FAIL. The
    // entries read before a failure stay.
    HRESULT Read(IRFile* file);

    const std::vector<SKeyAssignEntry>& Entries() const { return entries_; }
    std::size_t Count() const { return entries_.size(); }

private:
    std::vector<SKeyAssignEntry> entries_;  // sorted
    std::size_t cursor_ = 0;
    std::uint32_t cursorCommand_ = 0xFFFFFFFF;
};

extern CKeyAssignInfo g_KeyAssignInfo;

// Clears the table and adds the 42 default bindings.
bool SetDefaultKeyAssign(CKeyAssignInfo* table);

// Clears the input's bindings, binds the three mouse buttons (commands 1, 2
// and 4 to the keyboard codes 1, 2 and 4) and then every entry with a key.
// Modifiers are not passed on.
bool ApplyKeyAssignToInput(IInputBinder* input, const CKeyAssignInfo* table);

}  // namespace talvenia::engine
