#pragma once
// The compiled scenario file (.cd3): header "SMK ", three sorted label
// tables (jump, call, return), a code blob of 8-byte units and a blob of
// scrambled strings, every section closed by a CRC-16. CCdReader3Factor
// reads it whole into one block; CCdReader31 is the cursor the scenario
// task walks over the code.
//
// Everything the file says about sizes, counts, label values and string
// offsets is checked against the member and its sections: a file that
// breaks them is refused as damaged (HR_DAMAGED_DATA), a short one with the
// end-of-file code (HR_HANDLE_EOF). A label value is a unit's offset or the
// code size (a label after the last unit).
#include <cstdint>
#include <memory>

#include "lib/base/HResult.h"

namespace talvenia::lib {

class IRFile;

// The one order of label names, for sorting the tables and searching them:
// character by character over the shorter length, a double-byte character
// counting as its 16-bit value (one that starts at the shorter name's last
// byte is completed from the longer name), and the shorter name first when
// that part is equal. A total order; <0, 0 or >0.
int CompareLabelNames(const char* a, std::uint32_t aLength, const char* b, std::uint32_t bLength);

// A label entry inside the loaded block: {int32 value, u32 length, name}.
struct SCdLabelEntry {
    const std::uint8_t* bytes;
};

class CCdReader3Factor {
public:
    enum Table : int { kJumpLabels = 0, kCallLabels = 1, kReturnLabels = 2 };
    static constexpr std::uint32_t kHeaderSize = 40;
    static constexpr std::uint32_t kVersion = 0x00010000;
    static constexpr std::uint32_t kUnitSize = 8;

    CCdReader3Factor() = default;
    virtual ~CCdReader3Factor();
    CCdReader3Factor(const CCdReader3Factor&) = delete;
    CCdReader3Factor& operator=(const CCdReader3Factor&) = delete;

    // Reads the whole file from file's current position to the end of the
    // file (an archive member is a window). The file is closed on every
    // path; size is not used.
    virtual HRESULT Load(IRFile* file, std::uint32_t size);
    // Empties the reader; E_NOTIMPL.
    virtual HRESULT Unsupported(const void* argument);
    virtual void Clear();

    // The value (index) of the entry named name in a sorted table, or -1.
    static std::int32_t FindName(const SCdLabelEntry* entries, std::uint32_t count,
                                 const char* name);
    static std::int32_t FindNameIndex(const SCdLabelEntry* entries, std::uint32_t count,
                                      const char* name);
    // FindName on one of the three tables.
    std::int32_t FindLabel(Table table, const char* name) const;

    const SCdLabelEntry* GetEntries(Table table) const { return entries_[table]; }
    std::uint32_t GetEntryCount(Table table) const { return counts_[table]; }
    const std::uint8_t* GetCodeStart() const { return code_; }
    std::uint32_t GetCodeSize() const { return codeSize_; }
    const std::uint8_t* GetStringStart() const { return strings_; }
    std::uint32_t GetStringSize() const { return stringSize_; }
    std::uint64_t GetBlockSize() const { return blockSize_; }

    static std::int32_t EntryValue(SCdLabelEntry e);
    static std::uint32_t EntryNameLength(SCdLabelEntry e);
    static const char* EntryName(SCdLabelEntry e);

private:
    HRESULT LoadSections(IRFile* file);

    std::unique_ptr<std::uint8_t[]> block_;
    std::uint64_t blockSize_ = 0;
    SCdLabelEntry* entries_[3] = {};
    std::uint32_t counts_[3] = {};
    const std::uint8_t* code_ = nullptr;
    const std::uint8_t* strings_ = nullptr;
    std::uint32_t codeSize_ = 0;
    std::uint32_t stringSize_ = 0;
};

// The code cursor over a loaded reader (which it does not own).
class CCdReader31 {
public:
    CCdReader31() = default;
    virtual ~CCdReader31() = default;

    // Code cursor at the code start, string cursor at the string start.
    void Attach(const CCdReader3Factor* reader);
    const CCdReader3Factor* GetReader() const { return reader_; }

    // Records the current unit's code as the last code and steps one unit;
    // at or past the end of the code it goes back to the start, the last
    // code becomes 0 and the result is 1, otherwise 0.
    int Advance();
    std::uint32_t GetPosition() const;
    // An offset above the code size is taken as 0.
    void SetPosition(std::uint32_t offset);
    // True when offset names a unit: below the code size, a multiple of 8.
    bool IsUnitPosition(std::uint32_t offset) const;
    std::uint16_t GetLastCode() const { return lastCode_; }

    // The i-th 16-bit half (0..3) and the 32-bit operand of the unit at the
    // cursor; 0 when the cursor stands on no unit (empty code, no reader).
    std::uint16_t GetUnitHalf(int i) const {
        const std::uint8_t* unit = Unit();
        if (unit == nullptr || i < 0 || i > 3)
            return 0;
        return static_cast<std::uint16_t>(unit[2 * i] | (unit[2 * i + 1] << 8));
    }
    std::int32_t GetUnitOperand() const {
        const std::uint8_t* unit = Unit();
        return unit != nullptr
                   ? static_cast<std::int32_t>(static_cast<std::uint32_t>(unit[4]) |
                                               (unit[5] << 8) | (unit[6] << 16) |
                                               (static_cast<std::uint32_t>(unit[7]) << 24))
                   : 0;
    }
    // Address of the current unit's 16-bit operand, inside the loaded code,
    // or null without a unit.
    const std::uint8_t* GetUnitOperandAddress() const;

    // From the 32-bit operand: -1 gives 0 and leaves the string cursor;
    // otherwise the string cursor moves there and the result is 1. An
    // offset past the string blob: HR_DAMAGED_DATA, cursor unchanged.
    HRESULT SetStringCursor();
    // The same without the test for -1; *out (when given) is the new cursor.
    HRESULT SeekString(const std::uint8_t** out);
    // The 32-bit value at the string cursor, as stored; the cursor moves 4.
    HRESULT ReadStringWord(std::uint32_t* out);
    // length bytes from the string cursor, each XORed with key, then a
    // terminator (the buffer holds length + 1). Refused (HR_DAMAGED_DATA,
    // nothing read) when they run past the string blob.
    HRESULT ReadScrambledString(char* buffer, std::uint32_t length, std::uint8_t key);
    std::uint32_t GetStringPosition() const;

private:
    // The unit at the cursor, or null when a whole unit is not there.
    const std::uint8_t* Unit() const {
        return code_ != nullptr && code_ + CCdReader3Factor::kUnitSize <= codeEnd_ ? code_
                                                                                   : nullptr;
    }

    const CCdReader3Factor* reader_ = nullptr;
    const std::uint8_t* codeEnd_ = nullptr;
    const std::uint8_t* code_ = nullptr;
    const std::uint8_t* string_ = nullptr;
    std::uint16_t lastCode_ = 0;
};

}  // namespace talvenia::lib
