#pragma once
// The scenario task: runs a compiled scenario through a numbered command
// table. Every frame it calls the current handler, and again for as long as
// each call sets the continue flag; a handler executes one command and ends
// with AdvanceToNextCommand, which fetches the next command's handler. A
// command that needs several frames installs a wait handler (and, for its
// state, a command work) that advances when it is done.
//
// The current file, code position, line and call stack are recorded in the
// local scene parameters, which belong to the save data; the task reaches
// them through IScenarioSceneParams. Compiled files are members of
// "CDFiles.arc" (a loose file in the data folder's "CDFiles" first).
#include <cstdint>
#include <list>
#include <memory>

#include "engine/scenario/ParamAccess3.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "lib/base/HResult.h"
#include "lib/script/CdReader3Factor.h"

namespace talvenia::engine {

class CScenarioVariable;
class CTWork_Scenario;

}  // namespace talvenia::engine
namespace talvenia::lib {

class IRFile;
class IRWFile;

}  // namespace talvenia::lib

namespace talvenia::engine {

using ScriptCommandHandler = HRESULT (*)(CTaskInfo* node, CTWork_Scenario* work,
                                         std::uint8_t* proceed);

constexpr std::uint32_t kScenarioNameMax = 128;
// Handler calls one frame may make before it is ended (a label that jumps
// to itself would otherwise never end its frame).
constexpr std::uint32_t kMaxCommandCallsPerFrame = 100000;

// One script call, as the call stack keeps it.
struct SCallStackRecord {
    char file[kScenarioNameMax + 1] = {};
    char returnLabel[kScenarioNameMax + 1] = {};
    std::uint32_t line = 0;
    std::uint8_t paramsPushed = 0;
};

// Copies at most 128 characters and the terminator.
void CopyScenarioName(char (&to)[kScenarioNameMax + 1], const char* from);

// What the task records of itself in the local scene parameters.
class IScenarioSceneParams {
public:
    virtual ~IScenarioSceneParams() = default;
    virtual HRESULT SetFileName(const char* name) = 0;
    virtual void SetCodePosition(std::uint32_t position) = 0;
    virtual std::uint32_t GetCodePosition() const = 0;
    virtual void SetLine(std::uint32_t line) = 0;
    virtual void SetFileDigest(const std::uint8_t digest[16]) = 0;
    virtual HRESULT PushCall(const SCallStackRecord& record) = 0;
    // False when the stack is empty.
    virtual bool PopCall(SCallStackRecord* record) = 0;
    virtual bool IsCallStackEmpty() const = 0;
};

void SetScenarioSceneParams(IScenarioSceneParams* params);
IScenarioSceneParams* GetScenarioSceneParams();

constexpr const char kScenarioArchive[] = "CDFiles.arc";

// The state object of a multi-frame command; the task owns at most one.
class IScriptCommandWork : public virtual CDebugHierarchy {
public:
    virtual const char* GetClassName() const { return "IScriptCommandWork"; }
};

struct SScenarioFileEntry {
    CCdReader3Factor reader;
    char name[kScenarioNameMax + 1] = {};
    std::uint8_t digest[16] = {};
};

// The loaded compiled files: one entry, most recently used. A file that is
// not cached is loaded into a fresh entry, and the old one is dropped only
// when that succeeded, so a failed load leaves the running code intact.
class CScenarioFile {
public:
    virtual ~CScenarioFile() = default;
    HRESULT Get(const char* name, SScenarioFileEntry** entry, std::uint8_t* digest);
    SScenarioFileEntry* Find(const char* name);
    static HRESULT LoadEntry(const char* name, SScenarioFileEntry* entry);
    void Clear() { entries_.clear(); }
    // Loads from the archive since the task was made, for tests and tools.
    std::uint32_t GetLoadCount() const { return loads_; }

private:
    std::list<std::unique_ptr<SScenarioFileEntry>> entries_;
    std::uint32_t loads_ = 0;
};

class CTWork_Scenario : public ITaskWork {
public:
    CTWork_Scenario();
    ~CTWork_Scenario() override;
    const char* GetClassName() const override { return "CTWork_Scenario"; }

    HRESULT AttachVariables(CScenarioVariable* global, CScenarioVariable* local,
                            std::uint32_t split);
    void SetCommandTable(const ScriptCommandHandler* table, std::uint32_t count);
    void SetOwner(std::uintptr_t value) { owner_ = value; }
    std::uintptr_t GetOwner() const { return owner_; }
    void SetHandler(ScriptCommandHandler handler, ScriptCommandHandler saved);
    ScriptCommandHandler GetHandler() const { return handler_; }
    ScriptCommandHandler GetSavedHandler() const { return saved_; }
    HRESULT RestoreHandler();
    void SetCommandWork(IScriptCommandWork* work);
    IScriptCommandWork* GetCommandWork() const { return commandWork_.get(); }

    // The handler of the command at the cursor becomes current.
    void FetchHandler();
    ScriptCommandHandler LookupHandler(std::uint16_t id) const;
    HRESULT LoadFile(const char* name);

    const char* GetFileName() const { return fileName_; }
    const std::uint8_t* GetFileDigest() const { return digest_; }
    std::uint32_t GetLine() const { return line_; }
    CParamAccess3& Params() { return params_; }
    CScenarioFile& Files() { return files_; }

private:
    CParamAccess3 params_;
    char fileName_[kScenarioNameMax + 1] = {};
    std::uint32_t line_ = 0;
    std::uint8_t digest_[16] = {};
    CScenarioFile files_;
    std::uintptr_t owner_ = 0;
    const ScriptCommandHandler* table_ = nullptr;
    std::uint32_t count_ = 0;
    ScriptCommandHandler handler_;
    ScriptCommandHandler saved_ = nullptr;
    std::unique_ptr<IScriptCommandWork> commandWork_;
};

HRESULT GetScenarioWork(CTaskInfo* node, CTWork_Scenario** out);
HRESULT CreateScenarioTask(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                           CScenarioVariable* global, CScenarioVariable* local, std::uint32_t split,
                           const ScriptCommandHandler* table, std::uint32_t count,
                           std::uintptr_t owner);
// The task's move function.
TaskResult RunScenarioFrame(CTaskInfo* node);

HRESULT SetScenarioHandler(CTaskInfo* node, ScriptCommandHandler handler,
                           ScriptCommandHandler saved);
HRESULT FetchFirstHandler(CTaskInfo* node);
// Steps past the current command (n = 0) or, from the recorded position of
// the current command, past it and n parameter units; fetches the next
// handler and drops the command work.
HRESULT AdvanceToNextCommand(CTaskInfo* node, std::uint8_t* wrapped, std::uint32_t n);
HRESULT RestoreCodePosition(CTaskInfo* node);
HRESULT OpenScenarioAt(CTaskInfo* node, const char* file, const char* label, std::uint32_t position,
                       bool useLabel, bool returnTable);
HRESULT OpenScenarioAtNamedLabel(CTaskInfo* node, const char* file, const char* label,
                                 bool returnTable);
HRESULT OpenScenarioAtPosition(CTaskInfo* node, const char* file, std::uint32_t position);
const std::uint8_t* GetScenarioDigest(CTaskInfo* node);
bool IsScenarioDigestDifferent(CTaskInfo* node, const std::uint8_t* stored);

// Save chunk "SnrO": the tag, then the parameter stacks.
HRESULT WriteScenarioState(CTaskInfo* node, IRWFile* file);
HRESULT ReadScenarioState(CTaskInfo* node, IRFile* file);

// Handlers of the dispatch itself.
HRESULT InvalidCommandHandler(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT ResumeSavedHandler(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT IdleHandler(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT NotImplementedCommand(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed,
                              const char* caption);

}  // namespace talvenia::engine
