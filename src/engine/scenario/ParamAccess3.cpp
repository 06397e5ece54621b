/*
 * Decodes the parameters of a script call into records, keeps one list of them per active call,
 * and saves and restores those lists. PushCallParams parses units at the cursor and puts the
 * finished list in front, so position 0 is the newest call and higher positions lead outwards.
 * Variable and argument references stay symbolic in the records and are followed by
 * ResolveParamRef only when a value or pointer is wanted. The saved form is XOR-scrambled with a
 * running CRC, and reading it back is bounded by the bytes left in the file. SetVariables drops
 * all lists, so it has to come before ReadSavedata.
 */
#include "engine/scenario/ParamAccess3.h"

#include <cstring>
#include <new>

#include "lib/base/FormatConstants.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

// Only the size of the stack buffer: the XOR works byte by byte and the CRC runs on across chunks,
// so another size would give the same file.
constexpr std::uint32_t kScrambleChunk = 1024;

// Takes the caller's location so that the report points at the check that failed, and returns the
// code so that the check can return it directly.
HRESULT Damaged(const CSourceLocation& where) {
    Report(where, ReportLevel::Error, "error");
    return HR_DAMAGED_DATA;
}

// Fields of the saved form are scrambled a chunk at a time; the CRC runs
// over the scrambled bytes.
HRESULT WriteScrambled(IRWFile* file, const void* bytes, std::uint32_t count, std::uint16_t* crc) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    std::uint8_t chunk[kScrambleChunk];
    // 2,500 bytes go out as 1,024, 1,024 and 452. A count of 0, as for an empty string, writes
    // nothing and succeeds.
    while (count > 0) {
        const std::uint32_t n = count < kScrambleChunk ? count : kScrambleChunk;
        for (std::uint32_t i = 0; i < n; ++i)
            chunk[i] = p[i] ^ format::kParamStackXor;
        if (const HRESULT hr = file->WriteWithCrc(chunk, n, crc); Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
        p += n;
        count -= n;
    }
    return S_OK;
}

HRESULT WriteScrambled32(IRWFile* file, std::uint32_t value, std::uint16_t* crc) {
    std::uint8_t bytes[4];
    WriteU32LE(bytes, value);
    return WriteScrambled(file, bytes, 4, crc);
}

// Reads the saved form with its remaining byte budget, so no count can make
// it allocate more than the file holds.
class CSavedReader {
public:
    CSavedReader(IRFile* file, std::uint64_t available) : file_(file), left_(available) {}

    HRESULT Bytes(void* out, std::uint32_t count) {
        // The budget is tested before the read and lowered only after it succeeds, so the
        // subtraction below cannot wrap.
        if (count > left_)
            return Damaged(SRCLOC);
        // The CRC takes in the bytes as stored, before the XOR below, matching the order in
        // WriteScrambled. An early end of file counts as damage; other read errors pass through
        // unchanged.
        if (const HRESULT hr = file_->ReadWithCrc(out, count, &crc_); Failed(hr))
            return hr == HR_HANDLE_EOF ? HR_DAMAGED_DATA : hr;
        left_ -= count;
        auto* p = static_cast<std::uint8_t*>(out);
        for (std::uint32_t i = 0; i < count; ++i)
            p[i] ^= format::kParamStackXor;
        return S_OK;
    }
    HRESULT U32(std::uint32_t* out) {
        std::uint8_t b[4] = {};  // a failed read leaves it unread
        const HRESULT hr = Bytes(b, 4);
        *out = ReadU32LE(b);
        return hr;
    }
    // Reads the CRC directly rather than through Bytes, since WriteSavedata stores it unscrambled.
    // Including it in the running value must give 0.
    HRESULT Finish() {
        std::uint8_t stored[2];
        if (left_ < 2)
            return Damaged(SRCLOC);
        if (const HRESULT hr = file_->ReadWithCrc(stored, 2, &crc_); Failed(hr))
            return hr == HR_HANDLE_EOF ? HR_DAMAGED_DATA : hr;
        return crc_ == 0 ? S_OK : Damaged(SRCLOC);
    }
    std::uint64_t Left() const { return left_; }

private:
    IRFile* file_;
    std::uint64_t left_;
    std::uint16_t crc_ = 0;
};

}  // namespace

void CParamAccess3::SetVariables(std::int32_t* global, std::uint32_t globalCapacity,
                                 std::uint32_t split, std::int32_t* local,
                                 std::uint32_t localCapacity) {
    // The lists hold variable indices, not pointers, so old lists would silently refer to the new
    // arrays. The arrays themselves are not copied and must outlive their use here.
    stacks_.clear();
    global_ = global;
    globalCapacity_ = globalCapacity;
    split_ = split;
    local_ = local;
    localCapacity_ = localCapacity;
}

int CParamAccess3::JumpToTableLabel(int table, const char* name) {
    const CCdReader3Factor* reader = cursor_.GetReader();
    if (reader == nullptr)
        return 0;
    const std::int32_t value = reader->FindLabel(static_cast<CCdReader3Factor::Table>(table), name);
    if (value < 0)
        return 0;
    const auto offset = static_cast<std::uint32_t>(value);
    // An offset equal to the code size moves the cursor to 0 instead of to the end of the code.
    cursor_.SetPosition(offset == reader->GetCodeSize() ? 0 : offset);
    return 1;
}

// Wraps ParamSetup so that a failure leaves an empty list; ParamSetup itself returns with the
// records decoded so far. The cursor is not moved back.
HRESULT CParamAccess3::ParamSetupCall(SParamArray* out, std::uint32_t n) {
    if (out == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    out->clear();
    const HRESULT hr = ParamSetup(out, n);
    if (Failed(hr))
        out->clear();
    return hr;
}

HRESULT CParamAccess3::ParamSetup(SParamArray* out, std::uint32_t n) {
    // Declared outside the try block so that the handler can name the parameter being decoded; it
    // is still 0 while reserve runs.
    std::uint32_t number = 0;
    try {
        out->reserve(n);
        for (number = 1; number <= n; ++number) {
            // Advancing comes first, so the cursor must start on the unit before the first
            // parameter and ends on the last one. With n = 0 it does not move.
            cursor_.Advance();
            SParamStackFactor& record = out->emplace_back();
            const std::uint16_t type = cursor_.GetUnitHalf(0);
            const std::int32_t operand = cursor_.GetUnitOperand();
            switch (type) {
                case 2:
                    record.kind = kParamCodeRef;
                    record.address = cursor_.GetUnitOperandAddress();
                    break;
                case 3:
                    record.kind = kParamStringRef;
                    if (const HRESULT hr = cursor_.SeekString(&record.address); Failed(hr))
                        return hr;
                    break;
                case 4:
                    record.kind = kParamInteger;
                    record.value = operand;
                    break;
                case 5: {
                    record.kind = kParamString;
                    if (const HRESULT hr = cursor_.SetStringCursor(); Failed(hr))
                        return hr;
                    const std::uint16_t length = cursor_.GetUnitHalf(1);
                    // Adding 1u widens the sum, so a length of 65,535 gives 65,536 and does not
                    // wrap to 0. The spare byte exists only during the read; the second resize
                    // makes the text size equal to the length again.
                    record.text.resize(length + 1u);
                    if (const HRESULT hr = cursor_.ReadScrambledString(record.text.data(), length,
                                                                       format::kCd3ByteXor);
                        Failed(hr))
                        return hr;
                    record.text.resize(length);
                    break;
                }
                case 6:
                    record.kind = kParamVariable;
                    // Taken from an unsigned 16-bit half, so the index lies between 0 and 65,535
                    // and is never negative.
                    record.value = cursor_.GetUnitHalf(1);
                    break;
                case 7:
                    record.kind = kParamArgumentRef;
                    // Only the argument number is kept; ResolveParamRef looks it up in the lists
                    // present at that later time.
                    record.value = operand;
                    break;
                // Copies a string argument of the running call at once, so the new record keeps
                // its own text after that call's list is gone. A negative operand becomes a huge
                // unsigned index and is refused with the rest.
                case 8: {
                    const SParamArray* top = GetTopStack();
                    const auto index = static_cast<std::uint32_t>(operand);
                    if (top == nullptr || index >= top->size() ||
                        (*top)[index].kind != kParamString)
                        return Damaged(SRCLOC);
                    record = (*top)[index];
                    break;
                }
                case 9:
                    record.kind = kParamIntegerArgument;
                    record.value = operand;
                    break;
                default:
                    // A unit without a decoded form: refuse the code instead of
                    // keeping an empty slot.
                    Report(SRCLOC, ReportLevel::Error, "error : type=%u", type);
                    return HR_DAMAGED_DATA;
            }
        }
    } catch (const std::bad_alloc&) {
        Report(SRCLOC, ReportLevel::Error,
               text::Cp932("第 %d 引数 : long __thiscall CParamAccess3::ParamSetup(struct "
                           "SParamStackFactor **,int)"),
               number > n ? 0 : static_cast<int>(number));
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Indices below the split belong to the global array, the others to the local one. With a split of
// 100, index 105 is local word 5. An index below the split but beyond the global capacity is
// reported and does not fall through to the local array.
std::int32_t* CParamAccess3::Variable(std::uint32_t index) {
    if (index < split_) {
        if (global_ != nullptr && index < globalCapacity_)
            return global_ + index;
    } else if (local_ != nullptr && index - split_ < localCapacity_) {
        return local_ + (index - split_);
    }
    Report(SRCLOC, ReportLevel::Error, "error : variable=0x%04X", index);
    return nullptr;
}

// Follows argument references outwards through the calls. Starting at position 0, a reference to
// argument 2 reads stacks_[0][2]; if that record refers to argument 1, the next step reads
// stacks_[1][1]. Every step raises the position, so the walk ends at the outermost list at the
// latest, even with damaged records.
std::int32_t* CParamAccess3::ResolveParamRef(std::size_t position,
                                             const SParamStackFactor& record) {
    const SParamStackFactor* r = &record;
    for (;;) {
        switch (r->kind) {
            case kParamVariable:
                return Variable(static_cast<std::uint32_t>(r->value));
            case kParamIntegerArgument:
                // The pointer leads into the record itself, so a write through it changes the
                // argument, and it is valid only as long as that record exists.
                return const_cast<std::int32_t*>(&r->value);
            case kParamArgumentRef: {
                const auto index = static_cast<std::uint32_t>(r->value);
                if (position >= stacks_.size() || index >= stacks_[position].size()) {
                    Report(SRCLOC, ReportLevel::Error, "error : argument=%u", index);
                    return nullptr;
                }
                r = &stacks_[position][index];
                ++position;
                break;
            }
            default:
                // Plain integers, strings and the code and string references have no variable
                // behind them; they give null without a report.
                return nullptr;
        }
    }
}

std::uint32_t CParamAccess3::WordsAvailableAt(const std::int32_t* p) const {
    if (global_ != nullptr && p >= global_ && p < global_ + globalCapacity_)
        return static_cast<std::uint32_t>(global_ + globalCapacity_ - p);
    if (local_ != nullptr && p >= local_ && p < local_ + localCapacity_)
        return static_cast<std::uint32_t>(local_ + localCapacity_ - p);
    // A pointer outside both arrays, such as one to a value inside a record, counts as a single
    // word. Within an array the rest of it counts: word 90 of 100 leaves 10.
    return p != nullptr ? 1 : 0;
}

std::int32_t CParamAccess3::GetParamValue(std::uint32_t i, const SParamArray& array) {
    if (i >= array.size()) {
        Report(SRCLOC, ReportLevel::Error, "error : param=%u", i);
        return 0;
    }
    const SParamStackFactor& record = array[i];
    switch (record.kind) {
        case kParamInteger:
        case kParamIntegerArgument:
            return record.value;
        case kParamVariable:
        case kParamArgumentRef: {
            const std::int32_t* p = ResolveParamRef(0, record);
            return p != nullptr ? *p : 0;
        }
        default:
            // Kinds without a number read as 0 with no report, so the result alone does not tell
            // them from a real 0.
            return 0;
    }
}

HRESULT CParamAccess3::PushCallParams() {
    SParamArray array;
    // Parsing finishes before the list is pushed, because string arguments are looked up in the
    // caller's list, which must still be in front. A failure leaves the lists as they were.
    if (const HRESULT hr = ParamSetupCall(&array, GetParamCount()); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    try {
        stacks_.push_front(std::move(array));
    } catch (const std::bad_alloc&) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

void CParamAccess3::PopCallParams() {
    // Dropping the front list ends the life of pointers that ResolveParamRef returned into its
    // records. With no list left, this does nothing.
    if (!stacks_.empty())
        stacks_.pop_front();
}

// Writes the list count, then for each list its record count and records: a kind plus either a
// value or a length and text. One list holding one integer takes 4 + 4 + 4 + 4 bytes and 2 for the
// CRC, 18 in all; no lists at all take 6. The newest list goes first.
HRESULT CParamAccess3::WriteSavedata(IRWFile* file) const {
    if (file == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    std::uint16_t crc = 0;
    HRESULT hr = WriteScrambled32(file, static_cast<std::uint32_t>(stacks_.size()), &crc);
    for (const SParamArray& stack : stacks_) {
        if (Succeeded(hr))
            hr = WriteScrambled32(file, static_cast<std::uint32_t>(stack.size()), &crc);
        for (std::size_t i = 0; i < stack.size() && Succeeded(hr); ++i) {
            const SParamStackFactor& record = stack[i];
            // The same range as in ReadStacks, so a kind that could not be read back stops the
            // save. Bytes written before that stay in the file.
            if (record.kind < kParamInteger || record.kind > kParamIntegerArgument) {
                Report(SRCLOC, ReportLevel::Error, "error : param=0x%08X, (0n%d)",
                       static_cast<unsigned>(i), static_cast<int>(i));
                return E_FAIL;
            }
            hr = WriteScrambled32(file, static_cast<std::uint32_t>(record.kind), &crc);
            if (Failed(hr))
                break;
            if (record.kind == kParamString) {
                const auto length = static_cast<std::uint32_t>(record.text.size());
                hr = WriteScrambled32(file, length, &crc);
                if (Succeeded(hr))
                    hr = WriteScrambled(file, record.text.data(), length, &crc);
            } else {
                hr = WriteScrambled32(file, static_cast<std::uint32_t>(record.value), &crc);
            }
        }
    }
    if (Failed(hr))
        return hr;
    std::uint8_t stored[2];
    // The high byte goes first and unscrambled; CSavedReader::Finish depends on both to arrive at
    // 0.
    StoreBigEndian16(stored, crc);
    if (hr = file->Write(stored, 2); Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT CParamAccess3::ReadSavedata(IRFile* file) {
    if (file == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    std::uint64_t size = 0;
    std::uint64_t position = 0;
    HRESULT hr = file->GetSize(&size);
    if (Succeeded(hr))
        hr = file->GetPosition(&position);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // The saved lists are appended behind those already present, so this count is all that is
    // needed to undo a failed read without touching the earlier lists.
    const std::size_t before = stacks_.size();
    try {
        // The budget is what lies between the position and the end of the file; a position past
        // the end gives 0 instead of wrapping.
        hr = ReadStacks(file, size > position ? size - position : 0);
    } catch (const std::bad_alloc&) {
        Report(SRCLOC, ReportLevel::Error,
               text::Cp932("第 %d 引数 : long __thiscall CParamAccess3::ReadSavedata(void *)"), 0);
        // The exception is turned into a code here so that the rollback below also runs when
        // memory is short.
        hr = E_OUTOFMEMORY;
    }
    if (Failed(hr))
        stacks_.resize(before);
    return hr;
}

HRESULT CParamAccess3::ReadStacks(IRFile* file, std::uint64_t available) {
    CSavedReader in(file, available);
    std::uint32_t stackCount = 0;
    if (const HRESULT hr = in.U32(&stackCount); Failed(hr))
        return hr;
    // Every stack takes at least its 4-byte count.
    if (stackCount > kMaxSavedStacks || std::uint64_t{stackCount} * 4 > in.Left())
        return Damaged(SRCLOC);
    for (std::uint32_t s = 0; s < stackCount; ++s) {
        std::uint32_t count = 0;
        if (const HRESULT hr = in.U32(&count); Failed(hr))
            return hr;
        // Every record takes at least its kind and one more word.
        if (count > kMaxSavedRecords || std::uint64_t{count} * 8 > in.Left())
            return Damaged(SRCLOC);
        // Appending keeps the order of WriteSavedata, newest call first. The records enter stacks_
        // before the CRC is known, which is why ReadSavedata has to be able to take them out
        // again.
        SParamArray& stack = stacks_.emplace_back();
        stack.resize(count);
        for (SParamStackFactor& record : stack) {
            std::uint32_t word = 0;
            if (const HRESULT hr = in.U32(&word); Failed(hr))
                return hr;
            record.kind = static_cast<std::int32_t>(word);
            // The kind was cast to signed, so stored values from 0x80000000 up turn negative and
            // fail the lower bound.
            if (record.kind < kParamInteger || record.kind > kParamIntegerArgument)
                return Damaged(SRCLOC);
            if (const HRESULT hr = in.U32(&word); Failed(hr))
                return hr;
            if (record.kind == kParamString) {
                // For a string the word is its length, tested against the budget before resize so
                // that a false length cannot cause a large allocation.
                if (word > in.Left())
                    return Damaged(SRCLOC);
                record.text.resize(word);
                if (const HRESULT hr = in.Bytes(record.text.data(), word); Failed(hr))
                    return hr;
            } else {
                record.value = static_cast<std::int32_t>(word);
            }
        }
    }
    // Checks the CRC but does not require the end of the file; bytes after it are left for the
    // next reader.
    return in.Finish();
}

HRESULT GetParamCount(const CParamAccess3* access, std::uint32_t* count) {
    if (access == nullptr || count == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    *count = access->GetParamCount();
    return S_OK;
}

bool IsEmptyString(const char* text) {
    return text == nullptr || text[0] == '\0';
}

// An index out of range gives 0 without a report, unlike GetParamRef, so it can be used to probe
// for optional parameters.
std::int32_t CParamCtrl3::GetKind(std::uint32_t i) const {
    return i < array_.size() ? array_[i].kind : 0;
}

const char* CParamCtrl3::GetString(std::uint32_t i) const {
    // The pointer belongs to the record and lasts only while its text is unchanged. Parameters of
    // other kinds give null.
    return i < array_.size() && array_[i].kind == kParamString ? array_[i].text.c_str() : nullptr;
}

std::int32_t* CParamCtrl3::GetParamRef(std::uint32_t i) {
    if (i >= array_.size()) {
        Report(SRCLOC, ReportLevel::Error, "error : param=%u", i);
        return nullptr;
    }
    // The search starts at the newest list at the time of this call, so an argument reference can
    // resolve differently after a push or a pop. A plain integer parameter gives null.
    return access_->ResolveParamRef(0, array_[i]);
}

}  // namespace talvenia::engine
