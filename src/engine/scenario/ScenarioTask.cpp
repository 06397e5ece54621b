/*
 * Runs compiled scripts as a task: a frame calls the current command handler, again and again
 * while it asks to proceed, until one waits or fails. Opening a script takes it from a one-file
 * cache, which digests it while loading, then points the code cursor at it and looks up the
 * handler for the command under the cursor. A finished command steps the cursor on, fetches the
 * next handler and records the position in the scene parameters, from which the next step can
 * start again. Attaching variables or a command table resets the handler to the invalid one, so
 * both come before a file is opened, and that before the first frame.
 */
#include "engine/scenario/ScenarioTask.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <typeinfo>

#include "engine/scenario/ScenarioVariable.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/base/ProductInfo.h"
#include "lib/file/File.h"
#include "lib/hash/Md5.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/report/Report.h"
#include "lib/util/NameCompare.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

// Not owned. While it is null, positions are not recorded and RestoreCodePosition fails with
// HR_NOT_READY.
IScenarioSceneParams* g_sceneParams = nullptr;

HRESULT InvalidArgument(const CSourceLocation& where) {
    Report(where, ReportLevel::Error, "error");
    return E_INVALIDARG;
}

// Passes reads through to a file and folds every byte read into an MD5, so
// that a load digests the file as it reads it, once. Closing is left to
// the file's owner.
class CDigestingReader : public IRFile {
public:
    CDigestingReader(IRFile* file, CMD5* md5) : file_(file), md5_(md5) {}
    using IRFile::GetPosition;
    using IRFile::GetSize;
    using IRFile::Seek;
    HRESULT Close() override { return S_OK; }
    HRESULT GetSize(std::uint64_t* size) override { return file_->GetSize(size); }
    HRESULT GetPosition(std::uint64_t* position) override { return file_->GetPosition(position); }
    HRESULT Seek(const std::int64_t* offset, std::uint32_t origin) override {
        // The digest follows the bytes in file order only.
        seeked_ = true;
        // The mark is set before the call and never cleared, so even a failed seek, or one to the
        // present position, makes FinishDigest hash the whole file again.
        return file_->Seek(offset, origin);
    }
    HRESULT Read(void* buffer, std::uint32_t count) override {
        const HRESULT hr = file_->Read(buffer, count);
        // A digest failure does not fail the read: the load goes on, and InOrder() turning false
        // makes FinishDigest compute the digest another way.
        if (Succeeded(hr) && !md5_->Update(buffer, count))
            failed_ = true;
        return hr;
    }
    bool InOrder() const { return !seeked_ && !failed_; }

private:
    IRFile* file_;
    CMD5* md5_;
    bool seeked_ = false;
    bool failed_ = false;
};

// Digests what a load left unread, then the whole content again when the
// load did not read it in order.
HRESULT FinishDigest(IRFile* file, const CDigestingReader& reader, CMD5* md5, std::uint32_t size,
                     std::uint8_t digest[16]) {
    if (!reader.InOrder())
        return file->ComputeMD5(digest);
    // The rest starts where the load stopped and goes into the same MD5. With size 10000 and a
    // load that ended at 1000, the loop hashes 4096, 4096 and 808 bytes; a load that read
    // everything skips it.
    std::uint32_t position = 0;
    HRESULT hr = file->GetPosition(&position);
    std::uint8_t buffer[4096];
    while (Succeeded(hr) && position < size) {
        const std::uint32_t n = std::min<std::uint32_t>(size - position, sizeof buffer);
        hr = file->ReadAndHash(buffer, n, md5);
        position += n;
    }
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    if (!md5->GetDigest(digest)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    return S_OK;
}

// Saves where the current command starts. Callers run it after the cursor has reached its final
// place, because RestoreCodePosition later returns to exactly this value.
void RecordPosition(CTWork_Scenario* work) {
    if (g_sceneParams != nullptr) {
        g_sceneParams->SetCodePosition(work->Params().GetCodePosition());
        g_sceneParams->SetLine(work->GetLine());
    }
}

}  // namespace

void CopyScenarioName(char (&to)[kScenarioNameMax + 1], const char* from) {
    // Null gives an empty name and a longer one is cut at kScenarioNameMax. The copy is skipped
    // for n = 0 because from may then be null, which memcpy does not allow.
    const std::size_t n = from != nullptr ? strnlen(from, kScenarioNameMax) : 0;
    if (n != 0)
        std::memcpy(to, from, n);
    to[n] = '\0';
}

void SetScenarioSceneParams(IScenarioSceneParams* params) {
    g_sceneParams = params;
}

IScenarioSceneParams* GetScenarioSceneParams() {
    return g_sceneParams;
}

// ---- file cache -------------------------------------------------------------

SScenarioFileEntry* CScenarioFile::Find(const char* name) {
    if (name == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    // The comparison ignores case, so a script asked for as "A01" and later as "a01" is loaded
    // once. An entry without a name matches nothing.
    for (auto& entry : entries_)
        if (entry->name[0] != '\0' && CompareNamesNoCase(entry->name, name) == 0)
            return entry.get();
    return nullptr;
}

// Hands out the cached entry for name, loading it on a miss. The entry stays owned by the cache
// and lives until a Get for a different name succeeds; a cursor attached to it has to be attached
// anew after that, as LoadFile does. On a failure the cached entry, *out and digest are all left
// as they were.
HRESULT CScenarioFile::Get(const char* name, SScenarioFileEntry** out, std::uint8_t* digest) {
    // The scan stops just past the limit, so an overlong name is refused without being read to its
    // end. A name of exactly kScenarioNameMax characters passes.
    if (name == nullptr || strnlen(name, kScenarioNameMax + 2) > kScenarioNameMax)
        return InvalidArgument(SRCLOC);
    SScenarioFileEntry* entry = Find(name);
    if (entry == nullptr) {
        std::unique_ptr<SScenarioFileEntry> fresh(new (std::nothrow) SScenarioFileEntry);
        if (!fresh) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_OUTOFMEMORY;
        }
        // Counts attempts, so a load that fails below is included.
        ++loads_;
        if (const HRESULT hr = LoadEntry(name, fresh.get()); Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
        // Only now may the entry that cursors point into go.
        entries_.clear();
        entries_.push_front(std::move(fresh));
        entry = entries_.front().get();
    }
    if (out != nullptr)
        *out = entry;
    if (digest != nullptr)
        std::memcpy(digest, entry->digest, 16);
    return S_OK;
}

HRESULT CScenarioFile::LoadEntry(const char* name, SScenarioFileEntry* entry) {
    entry->reader.Clear();
    std::memset(entry->digest, 0, sizeof entry->digest);
    // ".cd3" and the terminator need 5 bytes beyond the name, whose length Get has already
    // checked, so the member name is not cut.
    char member[kScenarioNameMax + 8];
    std::snprintf(member, sizeof member, "%s.cd3", name);
    CArchiveReader file;
    int fromArchive = 0;
    HRESULT hr = OpenArchiveMember(&file, kScenarioArchive, member, &fromArchive);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    std::uint32_t size = 0;
    hr = file.GetSize(&size);
    // This seek goes to the file itself and not through the digesting reader, which would
    // otherwise count it as a break in the order and force a second hash.
    if (Succeeded(hr))
        hr = file.Seek(std::int64_t{0}, os::kSeekBegin);
    // The file is read once: the load's reads feed the digest.
    CMD5 md5;
    if (Succeeded(hr) && !md5.Init())
        hr = E_FAIL;
    CDigestingReader digesting(&file, &md5);
    if (Succeeded(hr))
        hr = entry->reader.Load(&digesting, size);
    if (Succeeded(hr))
        hr = FinishDigest(&file, digesting, &md5, size, entry->digest);
    (void)file.Close();  // never fails
    // The close comes before this check so that success and failure both pass through it. The
    // reader is cleared because Load may have filled it before a later step, such as the digest,
    // failed.
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        entry->reader.Clear();
        return hr;
    }
    // The name is set last: Find matches by name, so an entry gets one only when its code and
    // digest are complete.
    CopyScenarioName(entry->name, name);
    return S_OK;
}

// ---- work -----------------------------------------------------------------

CTWork_Scenario::CTWork_Scenario() : handler_(&InvalidCommandHandler) {}

CTWork_Scenario::~CTWork_Scenario() = default;

HRESULT CTWork_Scenario::AttachVariables(CScenarioVariable* global, CScenarioVariable* local,
                                         std::uint32_t split) {
    // Global indices lie below split and local ones from split upwards, so the global store must
    // end at or before it: with split 0x8000 a global capacity of 0x8000 fits and 0x8001 is
    // refused. The sum is taken in 64 bits so that it cannot wrap and slip under the limit.
    if (global == nullptr || local == nullptr || split < global->Capacity() ||
        std::uint64_t{split} + local->Capacity() > 0xFFFFFFFFu)
        return InvalidArgument(SRCLOC);
    // Everything tied to the previous stores goes together: the command's work, the parameter
    // stacks (inside SetVariables) and both handlers. A handler has to be fetched again before the
    // next frame.
    commandWork_.reset();
    params_.SetVariables(global->Values(), global->Capacity(), split, local->Values(),
                         local->Capacity());
    handler_ = &InvalidCommandHandler;
    saved_ = nullptr;
    return S_OK;
}

// The table is kept by pointer, not copied, so it must outlive its use here. The handler becomes
// the invalid one until FetchHandler runs.
void CTWork_Scenario::SetCommandTable(const ScriptCommandHandler* table, std::uint32_t count) {
    table_ = table;
    count_ = count;
    handler_ = &InvalidCommandHandler;
}

// There is one saved slot and no stack: a second call replaces the handler saved by the first, and
// a null saved leaves nothing to resume.
void CTWork_Scenario::SetHandler(ScriptCommandHandler handler, ScriptCommandHandler saved) {
    handler_ = handler;
    saved_ = saved;
}

HRESULT CTWork_Scenario::RestoreHandler() {
    if (saved_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_NO_MORE_ITEMS;
    }
    // The saved handler can be resumed once. A second call without a new SetHandler ends in
    // HR_NO_MORE_ITEMS.
    handler_ = saved_;
    saved_ = nullptr;
    return S_OK;
}

// Takes ownership: the previous command's work is destroyed, and null just destroys it.
void CTWork_Scenario::SetCommandWork(IScriptCommandWork* work) {
    commandWork_.reset(work);
}

// Never returns null, so RunScenarioFrame can call the result unchecked. An id outside the table
// (with count 300, ids from 300 up) and an id with an empty slot get different messages but the
// same InvalidCommandHandler, so the failure reaches the task only when that handler is called.
ScriptCommandHandler CTWork_Scenario::LookupHandler(std::uint16_t id) const {
    if (table_ == nullptr || id >= count_) {
        ReportBox(
            SRCLOC, nullptr, dialog::MB_ICONERROR, product::kTitle,
            text::Cp932("スクリプトのコマンドＩＤが不正です。スクリプトハンドラが存在しません。"
                        "\nID=%u"),
            id);
        Report(SRCLOC, ReportLevel::Error, "error");
        return &InvalidCommandHandler;
    }
    if (table_[id] == nullptr) {
        ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, product::kTitle,
                  text::Cp932("指定されたコマンドは利用できません。\nID=%u"), id);
        Report(SRCLOC, ReportLevel::Error, "error");
        return &InvalidCommandHandler;
    }
    return table_[id];
}

void CTWork_Scenario::FetchHandler() {
    handler_ = LookupHandler(params_.GetCommandId());
    // The saved handler belonged to the command being left and must not be resumed in the new one.
    saved_ = nullptr;
}

HRESULT CTWork_Scenario::LoadFile(const char* name) {
    SScenarioFileEntry* entry = nullptr;
    // A failed Get leaves the previous file, digest, cursor and handler in place.
    if (const HRESULT hr = files_.Get(name, &entry, digest_); Failed(hr)) {
        ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, product::kTitle,
                  text::Cp932("シナリオファイル \"%s\" が存在していません。\n[hr%08x]"),
                  name != nullptr ? name : "", static_cast<unsigned>(hr));
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // Attaching comes first, since the position and the command id are both read through the
    // cursor. It also takes the cursor off the entry that Get may just have freed.
    params_.AttachCode(&entry->reader);
    params_.SetCodePosition(0);
    FetchHandler();
    CopyScenarioName(fileName_, name);
    return S_OK;
}

// ---- task -----------------------------------------------------------------

HRESULT GetScenarioWork(CTaskInfo* node, CTWork_Scenario** out) {
    // Every command asks for it: the exact class needs no general cast.
    if (node != nullptr && out != nullptr) {
        // typeid on a null pointer's target would throw, hence the null test. A derived class does
        // not match here and goes, like null arguments, to GetTaskWork.
        ITaskWork* work = node->GetWork();
        if (work != nullptr && typeid(*work) == typeid(CTWork_Scenario)) {
            *out = static_cast<CTWork_Scenario*>(work);
            return S_OK;
        }
    }
    return GetTaskWork<CTWork_Scenario>(node, out);
}

HRESULT CreateScenarioTask(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                           CScenarioVariable* global, CScenarioVariable* local, std::uint32_t split,
                           const ScriptCommandHandler* table, std::uint32_t count,
                           std::uintptr_t owner) {
    if (slot == nullptr || table == nullptr || count == 0)
        return InvalidArgument(SRCLOC);
    CTaskInfo* node = CreateTask(slot, "");
    CTaskWorkAlloc<CTWork_Scenario> alloc;
    ITaskWork* made = node != nullptr ? AttachWork(node, &ReleaseWorkCallback, alloc) : nullptr;
    // The cast of a null pointer gives null, so one test covers a failed node, failed work and
    // work of another class.
    auto* work = dynamic_cast<CTWork_Scenario*>(made);
    if (work == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        if (node != nullptr)
            ReleaseTask(node, SRCLOC);
        return E_FAIL;
    }
    node->SetMoveFunc(&RunScenarioFrame, nullptr);
    node->SetMovePriority(movePriority);
    node->SetDrawPriority(0);
    (void)node->Enable();  // the state changes either way
    LinkTask(parent, node);
    // Unlike the failure above, refused variables only disable the task; it is not released here
    // and stays linked to its parent.
    if (const HRESULT hr = work->AttachVariables(global, local, split); Failed(hr)) {
        (void)node->Disable();  // the state changes either way
        return hr;
    }
    work->SetCommandTable(table, count);
    work->SetOwner(owner);
    return S_OK;
}

TaskResult RunScenarioFrame(CTaskInfo* node) {
    CTWork_Scenario* work = nullptr;
    if (const HRESULT hr = GetScenarioWork(node, &work); Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    // The handler is read anew in every round, because a command usually replaces it by fetching
    // the next one.
    for (std::uint32_t calls = 0;; ++calls) {
        // Keeps a script that loops without waiting from freezing the application. The task is not
        // ended: the frame stops after exactly kMaxCommandCallsPerFrame calls and the next one
        // goes on with the current handler.
        if (calls == kMaxCommandCallsPerFrame) {
            Report(SRCLOC, ReportLevel::Error,
                   "error : %u command calls in one frame, id=%u, position=0x%08x",
                   kMaxCommandCallsPerFrame, work->Params().GetCommandId(),
                   work->Params().GetCodePosition());
            return TaskResult::Continue;
        }
        // Starts at 0 for each call, so a handler that leaves it alone ends the frame.
        std::uint8_t proceed = 0;
        const HRESULT hr = work->GetHandler()(node, work, &proceed);
        if (Failed(hr)) {
            TaskAppHooks().ReportFatalHr(SRCLOC, hr);
            return TaskResult::Error;
        }
        if (proceed == 0)
            return TaskResult::Continue;
    }
}

HRESULT SetScenarioHandler(CTaskInfo* node, ScriptCommandHandler handler,
                           ScriptCommandHandler saved) {
    if (node == nullptr)
        return InvalidArgument(SRCLOC);
    CTWork_Scenario* work = nullptr;
    if (const HRESULT hr = GetScenarioWork(node, &work); Failed(hr))
        return hr;
    // Takes effect at the next handler call, which is in this same frame if the running handler
    // asks to proceed.
    work->SetHandler(handler, saved);
    return S_OK;
}

// Sets up the command under the cursor without moving it, unlike AdvanceToNextCommand.
HRESULT FetchFirstHandler(CTaskInfo* node) {
    if (node == nullptr)
        return InvalidArgument(SRCLOC);
    CTWork_Scenario* work = nullptr;
    if (const HRESULT hr = GetScenarioWork(node, &work); Failed(hr))
        return hr;
    work->FetchHandler();
    work->SetCommandWork(nullptr);
    RecordPosition(work);
    return S_OK;
}

HRESULT RestoreCodePosition(CTaskInfo* node) {
    CTWork_Scenario* work = nullptr;
    if (const HRESULT hr = GetScenarioWork(node, &work); Failed(hr))
        return hr;
    if (g_sceneParams == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_NOT_READY;
    }
    const std::uint32_t position = g_sceneParams->GetCodePosition();
    // The recorded value comes from outside the cursor, so it is checked against the loaded code
    // before use; a position that starts no unit leaves the cursor where it is.
    if (!work->Params().Cursor().IsUnitPosition(position)) {
        Report(SRCLOC, ReportLevel::Error, "error : position=0x%08x", position);
        return HR_WRONG_SAVE_FORMAT;
    }
    // Only the cursor moves. The handler still belongs to the earlier position until the caller
    // fetches again.
    work->Params().SetCodePosition(position);
    return S_OK;
}

// Leaves a command that has n parameter units and makes the next one current. With n above 0 this
// needs scene parameters, since the start of the command is taken from them.
HRESULT AdvanceToNextCommand(CTaskInfo* node, std::uint8_t* wrapped, std::uint32_t n) {
    CTWork_Scenario* work = nullptr;
    if (const HRESULT hr = GetScenarioWork(node, &work); Failed(hr))
        return hr;
    // Decoding may have left the cursor among the parameters, so the steps are counted from the
    // recorded start of the command. With n = 0 a single step is taken from wherever the cursor
    // stands.
    if (n != 0)
        if (const HRESULT hr = RestoreCodePosition(node); Failed(hr))
            return hr;
    int any = 0;
    // One step for the command and one per parameter: a command at unit 10 with n = 2 takes three
    // steps and lands on unit 13. Results are combined because the wrap to the start of the script
    // can happen at any of them.
    for (std::uint32_t i = 0; i <= n; ++i)
        any |= work->Params().Advance();
    if (wrapped != nullptr)
        *wrapped = any != 0 ? 1 : 0;
    work->FetchHandler();
    work->SetCommandWork(nullptr);
    // Must follow the steps, so that the next restore returns to the new command.
    RecordPosition(work);
    return S_OK;
}

// Opens a script at a label or at a unit position. A failure after LoadFile does not go back to
// the earlier script: the new file stays attached with its cursor at the start.
HRESULT OpenScenarioAt(CTaskInfo* node, const char* file, const char* label, std::uint32_t position,
                       bool useLabel, bool returnTable) {
    if (node == nullptr || file == nullptr || (useLabel && label == nullptr))
        return InvalidArgument(SRCLOC);
    CTWork_Scenario* work = nullptr;
    if (const HRESULT hr = GetScenarioWork(node, &work); Failed(hr))
        return hr;
    if (const HRESULT hr = work->LoadFile(file); Failed(hr))
        return hr;
    CParamAccess3& params = work->Params();
    if (useLabel) {
        const int found = returnTable ? params.JumpToReturnLabel(label) : params.JumpToLabel(label);
        if (found == 0) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
    } else {
        // Positions come from saves: one that names no unit is damage.
        if (!params.Cursor().IsUnitPosition(position)) {
            Report(SRCLOC, ReportLevel::Error, "error : position=0x%08x", position);
            return HR_WRONG_SAVE_FORMAT;
        }
        params.SetCodePosition(position);
    }
    // LoadFile fetched the handler of the first unit, but the cursor has moved since.
    work->FetchHandler();
    if (g_sceneParams != nullptr) {
        // The name is handed over before the position, so a refused name leaves the recorded
        // position and line unchanged.
        if (const HRESULT hr = g_sceneParams->SetFileName(work->GetFileName()); Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
        RecordPosition(work);
    }
    return S_OK;
}

HRESULT OpenScenarioAtNamedLabel(CTaskInfo* node, const char* file, const char* label,
                                 bool returnTable) {
    return OpenScenarioAt(node, file, label, 0, true, returnTable);
}

HRESULT OpenScenarioAtPosition(CTaskInfo* node, const char* file, std::uint32_t position) {
    return OpenScenarioAt(node, file, nullptr, position, false, false);
}

const std::uint8_t* GetScenarioDigest(CTaskInfo* node) {
    CTWork_Scenario* work = nullptr;
    if (node == nullptr || Failed(GetScenarioWork(node, &work))) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    return work->GetFileDigest();
}

// False means equal digests, but also the reported case where either digest is absent.
bool IsScenarioDigestDifferent(CTaskInfo* node, const std::uint8_t* stored) {
    const std::uint8_t* digest = node != nullptr ? GetScenarioDigest(node) : nullptr;
    if (digest == nullptr || stored == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    return std::memcmp(digest, stored, 16) != 0;
}

HRESULT WriteScenarioState(CTaskInfo* node, IRWFile* file) {
    if (node == nullptr || file == nullptr)
        return InvalidArgument(SRCLOC);
    CTWork_Scenario* work = nullptr;
    if (const HRESULT hr = GetScenarioWork(node, &work); Failed(hr))
        return hr;
    // The tag is four characters without a terminator. After it come only the parameter stacks;
    // the file name and code position are not part of this block.
    if (const HRESULT hr = file->Write("SnrO", 4); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    if (const HRESULT hr = work->Params().WriteSavedata(file); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

HRESULT ReadScenarioState(CTaskInfo* node, IRFile* file) {
    if (node == nullptr || file == nullptr)
        return InvalidArgument(SRCLOC);
    CTWork_Scenario* work = nullptr;
    if (const HRESULT hr = GetScenarioWork(node, &work); Failed(hr))
        return hr;
    char tag[4];
    if (const HRESULT hr = file->Read(tag, 4); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // Checked before any stack is read, so a foreign block leaves the stacks untouched. Nothing
    // here clears the present stacks, and a successful read adds to them.
    if (std::memcmp(tag, "SnrO", 4) != 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_WRONG_SAVE_FORMAT;
    }
    if (const HRESULT hr = work->Params().ReadSavedata(file); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        // Damage and a wrong tag reach the caller as the same code, while other errors, such as
        // lack of memory, pass through unchanged.
        return hr == HR_DAMAGED_DATA ? HR_WRONG_SAVE_FORMAT : hr;
    }
    return S_OK;
}

// ---- dispatch handlers ----------------------------------------------------

HRESULT InvalidCommandHandler(CTaskInfo*, CTWork_Scenario* work, std::uint8_t*) {
    // Stands in wherever no usable handler is set. Its E_FAIL makes RunScenarioFrame report a
    // fatal error and end with TaskResult::Error.
    ShowErrorBox(SRCLOC, nullptr, dialog::MB_ICONERROR, product::kTitle,
                 text::Cp932("無効な、または利用禁止されているコマンドが使用されました。\n"
                             "アプリケーションを強制終了します。\ninfo : %s, 0x%08x\n"),
                 "unknown", work != nullptr ? work->Params().GetCodePosition() : 0u);
    Report(SRCLOC, ReportLevel::Error, "error");
    return E_FAIL;
}

// Leaves the proceed flag at 0, so the resumed handler first runs in the next frame.
HRESULT ResumeSavedHandler(CTaskInfo*, CTWork_Scenario* work, std::uint8_t*) {
    return work->RestoreHandler();
}

// Succeeds without proceeding: the task stays alive and does nothing until another handler is set
// from elsewhere.
HRESULT IdleHandler(CTaskInfo*, CTWork_Scenario*, std::uint8_t*) {
    return S_OK;
}

HRESULT NotImplementedCommand(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t*,
                              const char* caption) {
    ShowErrorBox(SRCLOC, nullptr, dialog::MB_ICONERROR, caption != nullptr ? caption : "",
                 text::Cp932("このコマンドはまだ実装されていません。\n"
                             "強制的に次のコマンドへ処理を移行します。\ninfo : %s, 0x%08x\n"),
                 "unknown", work->Params().GetCodePosition());
    // The position is shown in the box before this call moves the cursor. The proceed flag is not
    // set here, so by itself this leaves the next command to the following frame.
    if (const HRESULT hr = AdvanceToNextCommand(node, nullptr, 0); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    Report(SRCLOC, ReportLevel::Error, "error");
    // The missing command is reported, yet success is returned so that the script goes on.
    return S_OK;
}

}  // namespace talvenia::engine
