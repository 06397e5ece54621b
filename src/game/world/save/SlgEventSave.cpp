// The six event lists in the order wait, IT, move, after-battle, move-end,
// level-up: a header with the record count, then per record its record chunk
// and one operand chunk per element operand.
#include <cstring>
#include <memory>
#include <new>

#include "game/world/model/SlgEventStack.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/save/SlgSave.h"
#include "game/world/save/SlgSaveFrame.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

namespace {

// Writes the event lists one after another and rebuilds them through the event stack. Each list is
// a count, then its records, and each record is followed at once by as many operand chunks as its
// element count says. A record's main factor and its operands share one layout, handled by
// PutFactor and GetFactor. On loading, an event is assembled completely before it is handed to the
// stack, which picks its list from the event's own kind. Both directions walk the lists by the
// same index, which also selects the tags and messages.
constexpr std::uint32_t kRecordBytes = 212;
// Four bytes of flags, four of value and 64 of text. The same 72 bytes sit inside the record from
// 8 up to 80, where the element count begins.
constexpr std::uint32_t kOperandBytes = 72;
constexpr std::uint32_t kTextField = 64;

enum : std::uint32_t {
    kKind = 0,
    kFanction = 4,
    kPrimary = 8,
    kElementCount = 80,
    kLabel = 84,
    // The last text, ending at 148 + 64 = 212, the record's full length.
    kScenario = 148,
};

// One row per list: the three chunk tags, then the message for a failed save and the two for a
// failed load.
struct SListTags {
    const char* head;
    const char* record;
    const char* operand;
    const char* writeFailure;
    const char* headFailure;
    const char* recordsFailure;
};

// The index is used unchecked and must be below kListCount. Rows have to stay in the order of
// EList, because Write casts the same index to that type to choose the list.
const SListTags& TagsOf(int list) {
    // Sized by the list count, not by its rows: raising the count without adding a row would
    // compile and leave that list with null tags and messages.
    static const SListTags tags[CSLGEventStack::kListCount] = {
        {"EVW ", "EVWD", "EVWF", text::Cp932("%s - 実行待ちイベントスタックの出力に失敗。"),
         text::Cp932("%s - 実行待ちイベントスタックのヘッダ読み込みに失敗。"),
         text::Cp932("%s - 実行待ちイベントスタックのファクタ読み込みに失敗。")},
        {"EVI ", "EVID", "EVIF", text::Cp932("%s - ＩＴイベントスタックの出力に失敗。"),
         text::Cp932("%s - ＩＴイベントスタックのヘッダ読み込みに失敗。"),
         text::Cp932("%s - ＩＴイベントスタックのファクタ読み込みに失敗。")},
        {"EVM ", "EVMD", "EVMF", text::Cp932("%s - 移動イベントスタックの出力に失敗。"),
         text::Cp932("%s - 移動イベントスタックのヘッダ読み込みに失敗。"),
         text::Cp932("%s - 移動イベントスタックのファクタ読み込みに失敗。")},
        {"EVB ", "EVBD", "EVBF", text::Cp932("%s - 戦闘後イベントスタックの出力に失敗。"),
         text::Cp932("%s - 戦闘後イベントスタックのヘッダ読み込みに失敗。"),
         text::Cp932("%s - 戦闘後イベントスタックのファクタ読み込みに失敗。")},
        {"EVA ", "EVAD", "EVAF", text::Cp932("%s - 移動後イベントスタックの出力に失敗。"),
         text::Cp932("%s - 移動完了イベントスタックのヘッダ読み込みに失敗。"),
         text::Cp932("%s - 移動完了イベントスタックのファクタ読み込みに失敗。")},
        {"EVL ", "EVLD", "EVLF", text::Cp932("%s - レベルアップイベントスタックの出力に失敗。"),
         text::Cp932("%s - レベルアップイベントスタックのヘッダ読み込みに失敗。"),
         text::Cp932("%s - レベルアップイベントスタックのファクタ読み込みに失敗。")},
    };
    return tags[list];
}

// True if at least one of the text bits is set; the other flags do not matter.
bool IsTextKind(const SSLGEventFactor& f) {
    return (f.flags & eventbit::kTextKinds) != 0;
}

// Only a text kind has a text; any other is saved with the field empty.
void PutFactor(CSaveBody& r, std::uint32_t at, const SSLGEventFactor& f) {
    // Offsets are relative to the start of the factor: inside the record it starts at 8, so flags,
    // value and text land at 8, 12 and 16, while in an operand chunk they land at 0, 4 and 8.
    r.PutU32(at, f.flags);
    r.PutI32(at + 4, f.value);
    if (IsTextKind(f))
        r.PutText(at + 8, kTextField, f.text.c_str());
}

// A text operand's length is the kept text's, whatever the file says; the
// field of any other kind is not its text.
SSLGEventFactor GetFactor(const CSaveBody& r, std::uint32_t at) {
    SSLGEventFactor f;
    f.flags = r.U32(at);
    f.value = r.I32(at + 4);
    // Other kinds return here with the stored value untouched and an empty text.
    if (!IsTextKind(f))
        return f;
    f.text = r.Text(at + 8, kTextField);
    // A field filled to its last byte can give 64 characters. One is dropped so that the text and
    // a terminator still fit the field when the event is saved again.
    if (f.text.size() >= kTextField)
        f.text.resize(kTextField - 1);
    // For a text kind the value is its length in bytes, so it is computed after the trimming: a
    // stored 500 beside the text ABC becomes 3, and a full field gives 63.
    f.value = static_cast<std::int32_t>(f.text.size());
    return f;
}

// The element count goes into the record ahead of the operands, and ReadRecord relies on it to
// know how many chunks to take. An event with two elements gives one record and two operand
// chunks; one without elements gives the record alone.
HRESULT WriteRecord(lib::IRWFile* file, const SListTags& tags, const SSLGEventStackInf& e,
                    int index, int count) {
    CSaveBody r(kRecordBytes);
    r.PutU32(kKind, e.kind);
    r.PutU32(kFanction, e.dwFanction);
    PutFactor(r, kPrimary, e.primary);
    r.PutI32(kElementCount, static_cast<std::int32_t>(e.elements.size()));
    r.PutText(kLabel, kTextField, e.label);
    r.PutText(kScenario, kTextField, e.scenario);
    if (const HRESULT hr = SLGWriteSaveData_Common(file, tags.record, r); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - イベントファクタＡパートの出力に失敗。[%d/%d]"),
                             "CSLGEventStackSave::WriteFactor", index, count);
    for (const SSLGEventFactor& f : e.elements) {
        CSaveBody op(kOperandBytes);
        PutFactor(op, 0, f);
        if (const HRESULT hr = SLGWriteSaveData_Common(file, tags.operand, op); Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                                 text::Cp932("%s - イベントファクタＢパートの出力に失敗。[%d/%d]"),
                                 "CSLGEventStackSave::WriteFactorParam", index, count);
    }
    return S_OK;
}

// Checks the element count before creating anything and pushes the event as the last step. A
// failure inside one record therefore adds nothing for it, though events pushed earlier stay in
// the stack.
HRESULT ReadRecord(lib::IRFile* file, const SListTags& tags, CSLGEventStack& events, int index,
                   int count) {
    CSaveBody r(kRecordBytes);
    if (const HRESULT hr = ReadChunk(file, tags.record, r); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - イベントファクタＡパートの読み込みに失敗。[%d/%d]"),
                             "CSLGEventStackSave::ReadFactor", index, count);
    // Read as signed, so a stored 0xFFFFFFFF shows up as -1 and is refused. The negative test has
    // to come before the cast to 64 bits, which would turn it into a huge count.
    const std::int32_t elements = r.I32(kElementCount);
    // No registration makes more than the limit; each operand takes its frame.
    if (elements < 0 || elements > kEventElementLimit ||
        Failed(CheckCountFits(file, static_cast<std::uint64_t>(elements),
                              kOperandBytes + kFrameBytes)))
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - イベントファクタＡパートの読み込みに失敗。[%d/%d]"),
                             "CSLGEventStackSave::ReadFactor", index, count);
    std::unique_ptr<SSLGEventStackInf> e(new (std::nothrow) SSLGEventStackInf);
    if (!e)
        return lib::ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - new SSLGEventStackInf の実行に失敗しました。"),
                             "CSLGEventStackSave::PushEventStack");
    e->kind = r.U32(kKind);
    e->dwFanction = r.U32(kFanction);
    e->primary = GetFactor(r, kPrimary);
    CopyName(e->label, r.Text(kLabel, kTextField).c_str());
    CopyName(e->scenario, r.Text(kScenario, kTextField).c_str());
    for (std::int32_t i = 0; i < elements; ++i) {
        // The numbers in this message are the operand's index and the element count, not the
        // record's position in the list as in the messages above.
        CSaveBody op(kOperandBytes);
        if (const HRESULT hr = ReadChunk(file, tags.operand, op); Failed(hr))
            return lib::ReportHr(
                hr, SRCLOC, ReportLevel::Error,
                text::Cp932("%s - イベントファクタＢパートのデータ読み込みに失敗。[%d/%d]"),
                "CSLGEventStackSave::ReadBPartData", static_cast<int>(i),
                static_cast<int>(elements));
        e->elements.push_back(GetFactor(op, 0));
    }
    // A kind naming no list is refused by the stack itself.
    if (const HRESULT hr = events.PushLoaded(std::move(e)); Failed(hr))
        return hr;
    return S_OK;
}

}  // namespace

// The header's count comes from Count and the records from a walk along the next pointers. The two
// must agree, or the reader would stop early or take the next list's header for a record.
HRESULT CSLGEventStackSave::Write(lib::IRWFile* file, const CSLGEventStack& events) {
    for (int list = 0; list < CSLGEventStack::kListCount; ++list) {
        const SListTags& tags = TagsOf(list);
        const auto which = static_cast<CSLGEventStack::EList>(list);
        const int count = events.Count(which);
        CSaveBody head(4);
        head.PutU32(0, static_cast<std::uint32_t>(count));
        // One result carries through the header and the records. A failed header keeps the loop
        // from starting, a failed record ends it, and both reach the single report below.
        HRESULT hr = SLGWriteSaveData_Common(file, tags.head, head);
        int i = 0;
        for (const SSLGEventStackInf* e = events.First(which); Succeeded(hr) && e != nullptr;
             e = e->next, ++i)
            hr = WriteRecord(file, tags, *e, i, count);
        if (Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, tags.writeFailure,
                                 "CSLGEventStackSave::Write");
    }
    return S_OK;
}

// Events are added to whatever the stack already holds, as nothing here empties it. The lists must
// come in the order Write used, since each header is expected under its own tag.
HRESULT CSLGEventStackSave::Read(lib::IRFile* file, CSLGEventStack& events) {
    for (int list = 0; list < CSLGEventStack::kListCount; ++list) {
        const SListTags& tags = TagsOf(list);
        CSaveBody head(4);
        const HRESULT read = ReadChunk(file, tags.head, head);
        const std::uint32_t count = head.U32(0);
        // The count is tested only if the header was read, as the first failure ends the
        // condition. Both cases go out as E_FAIL under the header message, so the original code of
        // a failed read is not passed on.
        if (Failed(read) || Failed(CheckCountFits(file, count, kRecordBytes + kFrameBytes)))
            return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, tags.headFailure,
                                 "CSLGEventStackSave::Read");
        for (std::uint32_t i = 0; i < count; ++i)
            if (const HRESULT hr =
                    ReadRecord(file, tags, events, static_cast<int>(i), static_cast<int>(count));
                Failed(hr))
                return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, tags.recordsFailure,
                                     "CSLGEventStackSave::Read");
    }
    return S_OK;
}

}  // namespace talvenia::game::slg
