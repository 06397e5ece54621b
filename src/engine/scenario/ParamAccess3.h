#pragma once
// Parameters of script commands. A command unit {id, count n, operand} is
// followed by n parameter units {type 2..9, 16-bit operand, 32-bit operand}.
// CParamAccess3 owns the code cursor over the current compiled file, the
// parameter stacks that script calls push (newest first) and the attached
// variable arrays; handlers decode through a CParamCtrl3 on their stack and
// ask each parameter for its value, its characters or the integer it
// denotes (a variable, or an argument some caller passed, followed down the
// chain of calls).
//
// Decoded kinds, by type code:
//   2 -> 1 code reference      3 -> 2 string reference   4 -> 3 integer
//   5 -> 4 string              6 -> 5 variable           7 -> 6 argument reference
//   8 -> 4 string (the caller's string argument, copied) 9 -> 7 integer argument
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "lib/base/HResult.h"
#include "lib/script/CdReader3Factor.h"

namespace talvenia::lib {

class IRFile;
class IRWFile;

}  // namespace talvenia::lib

namespace talvenia::engine {

enum ParamKind : std::int32_t {
    kParamCodeRef = 1,
    kParamStringRef = 2,
    kParamInteger = 3,
    kParamString = 4,
    kParamVariable = 5,
    kParamArgumentRef = 6,
    kParamIntegerArgument = 7,
};

// One decoded parameter.
struct SParamStackFactor {
    std::int32_t kind = 0;
    std::int32_t value = 0;                 // kinds 3, 5, 6, 7
    const std::uint8_t* address = nullptr;  // kinds 1, 2: inside the loaded file
    std::string text;                       // kind 4
};

// A decoded parameter list; also what one script call pushes.
using SParamArray = std::vector<SParamStackFactor>;

// The variable index split the scenario task uses: below it the global store,
// at and above it the local store (bit 15 of a variable identifier).
constexpr std::uint32_t kVariableSplit = 0x8000;

class CParamAccess3 {
public:
    static constexpr std::uint32_t kNoSplit = 0xFFFFFFFF;
    // Plausibility bounds of the saved form.
    static constexpr std::uint32_t kMaxSavedStacks = 0x10000;
    static constexpr std::uint32_t kMaxSavedRecords = 0xFFFF;

    CParamAccess3() = default;
    virtual ~CParamAccess3() = default;

    void AttachCode(const CCdReader3Factor* reader) { cursor_.Attach(reader); }
    // Frees the parameter stacks and attaches the value arrays.
    void SetVariables(std::int32_t* global, std::uint32_t globalCapacity, std::uint32_t split,
                      std::int32_t* local, std::uint32_t localCapacity);

    int Advance() { return cursor_.Advance(); }
    std::uint32_t GetCodePosition() const { return cursor_.GetPosition(); }
    void SetCodePosition(std::uint32_t offset) { cursor_.SetPosition(offset); }
    std::uint16_t GetCommandId() const { return cursor_.GetUnitHalf(0); }
    std::uint16_t GetUnitHalf(int i) const { return cursor_.GetUnitHalf(i); }
    std::uint16_t GetParamCount() const { return cursor_.GetUnitHalf(1); }
    CCdReader31& Cursor() { return cursor_; }
    const CCdReader31& Cursor() const { return cursor_; }

    // Moves to a jump label (table 1) or a call label (table 2): 1 when
    // found, 0 (cursor unchanged) otherwise. A label after the last unit is
    // the end of the script: the cursor goes back to the start, as stepping
    // past the last unit does.
    int JumpToLabel(const char* name) { return JumpToTableLabel(0, name); }
    int JumpToCallLabel(const char* name) { return JumpToTableLabel(1, name); }
    // The same on the return labels (table 3), for reopening at a return.
    int JumpToReturnLabel(const char* name) { return JumpToTableLabel(2, name); }

    // Decodes the next n parameter units into *out (replaced). 0; on a
    // failure (reported) *out is empty: E_OUTOFMEMORY for memory, HR_DAMAGED_DATA
    // for a type code outside 2..9, a string past its blob, or a caller's
    // string argument that does not exist.
    HRESULT ParamSetupCall(SParamArray* out, std::uint32_t n);

    // The integer value of record i; 0 (reported) without one.
    std::int32_t GetParamValue(std::uint32_t i, const SParamArray& array);
    // The address of the integer a record denotes, starting the chain of
    // argument references at stack `position` (0 = newest); null for
    // immediates, strings and references that lead nowhere (reported).
    std::int32_t* ResolveParamRef(std::size_t position, const SParamStackFactor& record);

    // How many consecutive values a bit array may use from p: the rest of
    // the variable store p lies in, or 1 for an argument's own value.
    std::uint32_t WordsAvailableAt(const std::int32_t* p) const;

    // Decodes the command at the cursor and pushes its parameters as the
    // newest stack; nothing is pushed on a failure.
    HRESULT PushCallParams();
    void PopCallParams();
    void ClearParamStacks() { stacks_.clear(); }
    // Frees the parameter stacks and returns the reading state to its start:
    // the cursor over no code.
    void Reset() {
        ClearParamStacks();
        cursor_ = CCdReader31();
    }
    std::size_t GetStackCount() const { return stacks_.size(); }
    const SParamArray* GetTopStack() const { return stacks_.empty() ? nullptr : &stacks_.front(); }

    // The saved form of the stacks (scrambled, one CRC-16). Reading appends
    // to the present stacks; a damaged form (HR_DAMAGED_DATA) leaves nothing of
    // it behind.
    HRESULT WriteSavedata(IRWFile* file) const;
    HRESULT ReadSavedata(IRFile* file);

private:
    int JumpToTableLabel(int table, const char* name);
    HRESULT ParamSetup(SParamArray* out, std::uint32_t n);
    HRESULT ReadStacks(IRFile* file, std::uint64_t available);
    std::int32_t* Variable(std::uint32_t index);

    CCdReader31 cursor_;
    std::deque<SParamArray> stacks_;  // newest first; records never move
    std::int32_t* global_ = nullptr;
    std::uint32_t globalCapacity_ = 0;
    std::int32_t* local_ = nullptr;
    std::uint32_t localCapacity_ = 0;
    std::uint32_t split_ = kNoSplit;
};

// The count of the command unit at the cursor; E_INVALIDARG for nulls.
HRESULT GetParamCount(const CParamAccess3* access, std::uint32_t* count);
// True for null or "".
bool IsEmptyString(const char* text);

// The usual way a handler decodes: one array for one handler call.
class CParamCtrl3 {
public:
    explicit CParamCtrl3(CParamAccess3* access) : access_(access) {}
    virtual ~CParamCtrl3() = default;
    CParamCtrl3(const CParamCtrl3&) = delete;
    CParamCtrl3& operator=(const CParamCtrl3&) = delete;

    HRESULT Setup(std::uint32_t n) { return access_->ParamSetupCall(&array_, n); }
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(array_.size()); }
    std::int32_t GetValue(std::uint32_t i) { return access_->GetParamValue(i, array_); }
    // Kind of record i, 0 past the end.
    std::int32_t GetKind(std::uint32_t i) const;
    // The characters of a string record, null for every other kind.
    const char* GetString(std::uint32_t i) const;
    // The address of the integer record i denotes, or null.
    std::int32_t* GetParamRef(std::uint32_t i);
    const SParamArray& GetArray() const { return array_; }
    void Release() { array_.clear(); }

private:
    CParamAccess3* access_;
    SParamArray array_;
};

}  // namespace talvenia::engine
