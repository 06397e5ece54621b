#pragma once
// The two smaller compiled formats of the scenario family, each read whole
// into one block from an open file at its first byte (the file stays open):
//
// Table file (CCdReader2CRC, CEsolumo): a 16-byte header {name-table size,
// entry count, code size, data size}, then the name table (entries
// {int32 value, u32 length, name}), the code blob of 8-byte units and the
// data blob, each followed by its CRC-16 (absent for an empty section).
//
// Indexed file (CCdReader1CRC): a 12-byte header {index size, code size,
// data size} with its CRC, then the index table (u32 code offsets), the code
// and the data blob, each followed by its CRC (absent when empty).
//
// A unit is {u16 code, u16 operand, int32 operand}; its 32-bit operand is an
// offset into the data blob, -1 for none. The data blob holds 32-bit values
// and counted runs {u32 length, bytes}. What the units mean is the
// interpreter's.
//
// The sizes and counts a file gives are checked: sections beyond the file
// end it short (the end-of-file code); a name table whose entries do not
// fill it exactly, a code size that is no whole number of units and an
// index entry that names no unit are damage (0x8007049C). Cursor reads that
// would leave a blob give 0 or none and move nothing.
#include <cstdint>
#include <memory>

#include "lib/base/HResult.h"

namespace talvenia::lib {

class IRFile;

// Reads n bytes at *cursor and then the 2 stored CRC bytes through one CRC
// from 0; nothing for n of 0. The read's code, or 0x8007049C for a CRC
// that does not come out 0; *cursor moves past the n bytes.
HRESULT ReadCheckedSection(IRFile* file, std::uint8_t** cursor, std::uint32_t n);

// The code and data cursors both formats share.
class CCdCursorSet {
public:
    static constexpr std::uint32_t kUnitSize = 8;

    // The unit at the code cursor: its command code, half-word i (0..3) and
    // word i (0..1); 0 when the cursor stands on no whole unit.
    std::uint16_t PeekCursorValue() const { return PeekCursorHalf(0); }
    std::uint16_t PeekCursorHalf(int i) const;
    std::uint32_t PeekCursorWord(int i) const;
    // Steps one unit, recording its code as the last code; at or past the
    // end of the code it goes back to the start, the last code becomes 0
    // and the result is 1.
    int Advance();
    std::uint32_t GetPosition() const { return codeCursor_; }
    // An offset greater than the code size is taken as 0.
    void SetPosition(std::uint32_t offset);
    std::uint16_t GetLastCode() const { return lastCode_; }

    // The data cursor goes to the unit's operand; the new cursor, or null
    // (cursor unchanged) for an operand outside the data blob.
    const std::uint8_t* SeekData();
    // Operand -1: 0, cursor unchanged; else SeekData, 1 (0 when refused).
    int SeekDataChecked();
    // The 32-bit value at data cursor + offset; 0 when outside the blob.
    std::uint32_t PeekDataAt(std::uint32_t offset) const;
    // The value at the data cursor, which moves 4 (0 and no move outside).
    std::uint32_t ReadNextCursorValue();
    // A counted run at the data cursor: *length and the address of its
    // bytes (null for length 0); the cursor moves past it. A run leaving
    // the blob gives length 0 and null, cursor unchanged.
    const std::uint8_t* ReadCountedData(std::uint32_t* length);
    std::uint32_t GetDataPosition() const { return dataCursor_; }

    const std::uint8_t* GetCodeStart() const { return code_; }
    std::uint32_t GetCodeSize() const { return codeSize_; }
    const std::uint8_t* GetDataStart() const { return data_; }
    std::uint32_t GetDataSize() const { return dataSize_; }

protected:
    void Place(const std::uint8_t* code, std::uint32_t codeSize, const std::uint8_t* data,
               std::uint32_t dataSize);
    void ResetCursors() { *this = CCdCursorSet(); }
    void JumpTo(std::uint32_t offset) { codeCursor_ = offset; }

private:
    const std::uint8_t* Unit() const;

    const std::uint8_t* code_ = nullptr;
    const std::uint8_t* data_ = nullptr;
    std::uint32_t codeCursor_ = 0;
    std::uint32_t dataCursor_ = 0;
    std::uint32_t codeSize_ = 0;
    std::uint32_t dataSize_ = 0;
    std::uint16_t lastCode_ = 0;
};

class CCdReader2 : public CCdCursorSet {
public:
    CCdReader2() = default;
    virtual ~CCdReader2();
    CCdReader2(const CCdReader2&) = delete;
    CCdReader2& operator=(const CCdReader2&) = delete;

    virtual HRESULT Load(IRFile* file, std::uint32_t size) = 0;
    // Empties the reader; E_NOTIMPL.
    virtual HRESULT Unsupported(const void* argument);
    virtual void Clear();

    std::uint32_t GetEntryCount() const { return entryCount_; }
    // Entry i of the name table: value, name length and name (not
    // terminated); null past the count.
    const std::uint8_t* GetEntry(std::uint32_t i) const;
    static std::int32_t EntryValue(const std::uint8_t* entry);
    static std::uint32_t EntryNameLength(const std::uint8_t* entry);
    static const char* EntryName(const std::uint8_t* entry);
    std::uint64_t GetBlockSize() const { return blockSize_; }

protected:
    std::unique_ptr<std::uint8_t[]> block_;
    std::uint64_t blockSize_ = 0;
    const std::uint8_t** entries_ = nullptr;
    std::uint32_t entryCount_ = 0;
};

class CCdReader2CRC : public CCdReader2 {
public:
    // size is not used.
    HRESULT Load(IRFile* file, std::uint32_t size) override;

private:
    HRESULT LoadSections(IRFile* file);
};

// The battle's story-extra scripts.
class CEsolumo : public CCdReader2CRC {};

class CCdReader1CRC : public CCdCursorSet {
public:
    CCdReader1CRC() = default;
    virtual ~CCdReader1CRC();
    CCdReader1CRC(const CCdReader1CRC&) = delete;
    CCdReader1CRC& operator=(const CCdReader1CRC&) = delete;

    // size is not used.
    virtual HRESULT Load(IRFile* file, std::uint32_t size);
    virtual HRESULT Unsupported(const void* argument);
    virtual void Clear();

    std::uint32_t GetIndexCount() const { return indexCount_; }
    // i at or past the count: 0, cursor unchanged; else the code cursor goes
    // to index entry i, 1.
    int JumpToIndex(std::uint32_t i);
    std::uint64_t GetBlockSize() const { return blockSize_; }

private:
    HRESULT LoadSections(IRFile* file);

    std::unique_ptr<std::uint8_t[]> block_;
    std::uint64_t blockSize_ = 0;
    const std::uint8_t* index_ = nullptr;
    std::uint32_t indexCount_ = 0;
};

}  // namespace talvenia::lib
