// The commands on the event lists, the tutorials and the mission
// information. An empty scenario name stands for the running script's file.
#include <string>
#include <utility>
#include <vector>

#include "engine/save/SaveSlots.h"
#include "engine/scenario/SkipState.h"
#include "game/slg/commands/SlgAdvHost.h"
#include "game/slg/commands/SlgCommandProtocol.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgEventStack.h"
#include "game/world/model/SlgTutorial.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

// A null string counts as empty here, so both cases give the file name of the running script. The
// result is not owned by the caller.
const char* ScenarioAt(CParamCtrl3& p, std::uint32_t i, CTWork_Scenario* work) {
    const char* name = p.GetString(i);
    return name != nullptr && name[0] != '\0' ? name : work->GetFileName();
}

// Turns a null string into "", so callers can pass the result straight to a %s format or build a
// std::string from it, which a null pointer would not allow.
const char* TextAt(CParamCtrl3& p, std::uint32_t i) {
    const char* text = p.GetString(i);
    return text != nullptr ? text : "";
}

// Goes through ClearButCurrent where LumoEventClear uses ClearAll, and clears the mission
// statistics along with the events.
HRESULT LumoSlgMissionReset(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 0, [&](CParamCtrl3&) {
        SLGEventStack().ClearButCurrent();
        SLGCtrl().ClearMissionStatistics();
        return S_OK;
    });
}

// A failed delete fails the command, whereas LumoEvent only reports a refused registration and
// lets the script go on.
HRESULT LumoEventDeleteCurrent(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 0, [&](CParamCtrl3&) {
        if (const HRESULT hr = SLGEventStack().DeleteCurrent(); Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
        return S_OK;
    });
}

// Takes the label and then the scenario, the same pair in the same order that the event commands
// register under. Leaving the scenario empty therefore finds events registered by this script file
// with an empty scenario.
HRESULT LumoEventDelete(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 2, [&](CParamCtrl3& p) {
        if (const HRESULT hr = SLGEventStack().DeleteByName(TextAt(p, 0), ScenarioAt(p, 1, work));
            Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
        return S_OK;
    });
}

HRESULT LumoEventClear(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 0, [&](CParamCtrl3&) {
        SLGEventStack().ClearAll();
        return S_OK;
    });
}

// The script's order differs from the model's: parameters 1 and 2 are the label and the scenario,
// and parameter 0 goes last to AddTutorial. A failure is shown with all three texts and then fails
// the command.
HRESULT LumoTutorialAdd(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 3, [&](CParamCtrl3& p) {
        const char* label = TextAt(p, 1);
        const char* scenario = ScenarioAt(p, 2, work);
        if (const HRESULT hr = SLGTutorial().AddTutorial(label, scenario, TextAt(p, 0));
            Failed(hr)) {
            SLGScriptErrorBox(SRCLOC, text::Cp932("元パラメータのロードに失敗。(%s@%s - %s)"),
                              label, scenario, TextAt(p, 0));
            return hr;
        }
        return S_OK;
    });
}

HRESULT LumoMissionInfoAdd(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 2, [&](CParamCtrl3& p) {
        SLGTutorial().SetMissionInfo(TextAt(p, 0), ScenarioAt(p, 1, work));
        return S_OK;
    });
}

// A failed retry save is reported and the story goes on without it.
HRESULT LumoRetrySave(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 0, [&](CParamCtrl3&) {
        // This is the slot LumoRetrySaveDelete deletes and LumoRetryLoad reads, so the three
        // commands must keep using the same constant.
        if (Failed(engine::WriteLocalSaveWithRetry(engine::kRetrySaveSlot)))
            SLGScriptErrorBox(
                SRCLOC,
                text::Cp932("%s - リトライ用のセーブデータを保存することが出来ませんでした。"), "");
        return S_OK;
    });
}

// The result of the delete is dropped on purpose of flow: whatever it returns, the command
// succeeds and the script goes on.
HRESULT LumoRetrySaveDelete(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 0, [&](CParamCtrl3&) {
        (void)engine::DeleteLocalSave(engine::kRetrySaveSlot);
        return S_OK;
    });
}

// The registration messages name the file of their report site.
constexpr const char* kSiteName = __FILE__;
// Tested on the flags of an operand. RegisterEvent still reads an element that carries it, but
// does not keep it. The equal number in kConditionFlags belongs to a different word, the
// condition.
constexpr std::uint32_t kSkippedOperand = 0x8000;
// Limits the elements kept, not the groups read: a group dropped for kSkippedOperand does not
// count towards the 16.
constexpr std::uint32_t kMaxElements = 16;
// Indexed by the kind number in parameter 2, so the position of an entry is part of the script
// format. The values are not in rising order: kind 5 gives 0x100 and the last kind, 11, gives
// 0x80. Inserting an entry in the middle would change the meaning of existing scripts.
constexpr std::uint32_t kConditionFlags[] = {0x1,    0x2,    0x4,    0x8,    0x10,      0x100,
                                             0x1000, 0x2000, 0x4000, 0x8000, 0x1000000, 0x80};

// The operand of parameters at, at + 1, at + 2: flags, value, and for a text
// kind the text, whose length becomes the value.
HRESULT ReadOperand(CParamCtrl3& p, std::uint32_t at, SSLGEventFactor* out) {
    out->flags = static_cast<std::uint32_t>(p.GetValue(at));
    out->value = p.GetValue(at + 1);
    out->text.clear();
    // Without a text kind the third parameter is not looked at, but it still takes up its
    // position, which is why RegisterEvent steps by three for each operand.
    if ((out->flags & eventbit::kTextKinds) == 0)
        return S_OK;
    const char* text = p.GetString(at + 2);
    if (text == nullptr)
        return E_FAIL;
    out->text = text;
    // The length is in bytes without the terminator: "abc" gives 3, and a double-byte character
    // adds 2. It replaces the value read from at + 1.
    out->value = static_cast<std::int32_t>(out->text.size());
    return S_OK;
}

// Parameters: 0 label, 1 scenario, 2 kind, 3 to 5 the primary operand, 6 and 7 the two halves of
// the fanction word, and from 8 on optional operands of three parameters each. The list bit comes
// from the calling command, not from the script.
HRESULT RegisterEvent(CTWork_Scenario* work, CParamCtrl3& p, std::uint32_t list) {
    const std::uint32_t n = p.GetCount();
    if (n < 8) {
        SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 与えられたパラメータの個数が異常です。[%d/9]"),
                          kSiteName, static_cast<int>(n));
        return E_FAIL;
    }
    const char* label = TextAt(p, 0);
    const char* scenario = ScenarioAt(p, 1, work);
    const auto kind = static_cast<std::uint32_t>(p.GetValue(2));
    // The kind was cast to unsigned, so a negative number becomes a huge one and is refused here
    // too. S_OK is returned because the message box has already told the user; a failure would
    // make LumoEvent report it a second time.
    if (kind >= std::size(kConditionFlags)) {
        SLGScriptErrorBox(SRCLOC,
                          text::Cp932("%s - 指定されたイベントの組み合わせは実行出来ません。\n※ "
                                      "このイベントは登録されません。"),
                          kSiteName);
        return S_OK;
    }
    // Shared by the primary operand and the elements. It passes hr through unchanged, so LumoEvent
    // still sees the original failure.
    auto readFailed = [&](HRESULT hr) {
        SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 元パラメータのロードに失敗。(%s@%s)"),
                          kSiteName, label, scenario);
        return hr;
    };
    SSLGEventFactor primary;
    if (const HRESULT hr = ReadOperand(p, 3, &primary); Failed(hr))
        return readFailed(hr);
    std::vector<SSLGEventFactor> elements;
    // The count check above keeps n - 8 from wrapping below zero. With n = 15 there are 7 / 3 = 2
    // groups, starting at 8 and 11, and the leftover parameter 14 is ignored.
    for (std::uint32_t g = 0; g < (n - 8) / 3 && elements.size() < kMaxElements; ++g) {
        SSLGEventFactor e;
        if (const HRESULT hr = ReadOperand(p, 8 + 3 * g, &e); Failed(hr))
            return readFailed(hr);
        if ((e.flags & kSkippedOperand) == 0)
            elements.push_back(std::move(e));
    }
    // A bit set in either parameter reaches the stack: 0x1 and 0x10000 give 0x10001.
    const auto fanction =
        static_cast<std::uint32_t>(p.GetValue(6)) | static_cast<std::uint32_t>(p.GetValue(7));
    // The list bit and the condition bit share one word, so a single table of kinds serves all
    // four event commands.
    return SLGEventStack().SLGEventStackRegistory(list | kConditionFlags[kind], fanction, &primary,
                                                  static_cast<int>(elements.size()),
                                                  elements.data(), label, scenario);
}

// A registration the stack refuses is reported; the script goes on
// without the event.
template <std::uint32_t List>
HRESULT LumoEvent(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    // The list is a template argument because a handler has no parameter for it; each instance
    // gives the command table its own function.
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        if (const HRESULT hr = RegisterEvent(work, p, List); Failed(hr))
            (void)lib::ReportErrorHr(SRCLOC, lib::ReportFailedCall(SRCLOC, hr));
        return S_OK;
    });
}

constexpr std::uint32_t kManaShortageKind = 0x2100000;
constexpr std::uint32_t kLevelUpKind = 0x4200000;
// Goes where RegisterEvent passes the word it merges from parameters 6 and 7; the two commands
// below take no such parameters from the script.
constexpr std::uint32_t kFirstValueOnly = 0x10001;

// The script supplies only a label and a scenario. The primary operand is still required by the
// call, so an empty one marked kSkippedOperand is passed. Unlike in LumoEvent, a refusal fails the
// command.
HRESULT LumoEventManaShortage(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 2, [&](CParamCtrl3& p) {
        SSLGEventFactor primary{kSkippedOperand, 0, {}};
        if (const HRESULT hr = SLGEventStack().SLGEventStackRegistory(
                kManaShortageKind, kFirstValueOnly, &primary, 0, nullptr, TextAt(p, 0),
                ScenarioAt(p, 1, work));
            Failed(hr)) {
            lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
            return lib::ReportFailedCall(SRCLOC, hr);
        }
        return S_OK;
    });
}

// Takes groups of label, scenario and character name, and registers one event for each. With 7
// parameters the groups start at 0 and 3, and parameter 6 is ignored.
HRESULT LumoEventLevelUp(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        for (std::uint32_t g = 0; g < p.GetCount() / 3; ++g) {
            const std::string key = TextAt(p, 3 * g + 2);
            // Follows the rule of ReadOperand for text kinds: the value is the byte length of the
            // text.
            SSLGEventFactor primary{eventbit::kCharaByName, static_cast<std::int32_t>(key.size()),
                                    key};
            if (const HRESULT hr = SLGEventStack().SLGEventStackRegistory(
                    kLevelUpKind, kFirstValueOnly, &primary, 0, nullptr, TextAt(p, 3 * g),
                    ScenarioAt(p, 3 * g + 1, work));
                Failed(hr)) {
                // A refused group is reported and the loop moves on, so one bad name does not cost
                // the script its other events.
                lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
                lib::ReportHResultError(SRCLOC, hr);
            }
        }
        return S_OK;
    });
}

// The load replaces the scenario: the command stays while it is carried
// out, and a refused load goes back to the title instead.
HRESULT LumoRetryLoad(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t*) {
    // Neither this handler nor SlgWaitEvent goes through RunCommand, so both update the skip state
    // themselves.
    engine::UpdateSkipState();
    ISlgAdvHost* host = SlgAdvHostOf(node);
    // A node without a host takes the same path as a failed load, with NoAdvHost supplying the
    // error.
    if (const HRESULT hr =
            host != nullptr ? host->LoadLocalSave(engine::kRetrySaveSlot) : NoAdvHost(SRCLOC);
        Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        SLGScriptErrorBox(
            SRCLOC,
            text::Cp932(
                "%s - リトライ用のセーブデータをロード出来ませんでした。タイトルへ戻ります。"),
            "");
        // The null host also lands in this branch, so it must be tested again before the title is
        // asked for.
        if (host != nullptr)
            host->ReturnToTitle();
        return S_OK;
    }
    // Set only once the load was accepted. With the handler replaced, a later call does not ask
    // for the load again.
    work->SetHandler(&engine::IdleHandler, nullptr);
    return S_OK;
}

// Hands the frame to the waiting map; in a story scene it is refused.
HRESULT SlgWaitEvent(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    engine::UpdateSkipState();
    ISlgAdvHost* host = SlgAdvHostOf(node);
    // The null test must come first, since the other two tests call through the host.
    if (host == nullptr || !host->HasSlgMainTask() || host->IsSubAdventure()) {
        SLGScriptErrorBox(SRCLOC,
                          text::Cp932("%s - ADV およびサブ・アドベンチャー中に SlgWaitEvent "
                                      "を使用することは出来ません。"),
                          "");
        // A refused wait steps past the command. Nothing would resume the script if it idled here
        // without a map.
        return AdvanceCommandChecked(SRCLOC, node, proceed);
    }
    // The map is resumed before the script goes idle; if that fails, the handler is left as it was
    // and the error is returned.
    if (const HRESULT hr = host->ResumeSlgEvent(); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    work->SetHandler(&ScriptIdleHandler, nullptr);
    return S_OK;
}

}  // namespace

// The ids need not be sorted, since start-up registers each pair by itself. The array is static,
// so the returned pointer stays valid after the call.
const SSlgCommand* SlgEventCommands(std::size_t* count) {
    static const SSlgCommand commands[] = {
        {245, &LumoSlgMissionReset},
        {255, &LumoEventDeleteCurrent},
        {256, &LumoEventDelete},
        {257, &LumoEventClear},
        {262, &LumoRetrySave},
        {263, &LumoRetrySaveDelete},
        {284, &LumoTutorialAdd},
        {301, &LumoMissionInfoAdd},
        {251, &LumoEvent<eventbit::kITList>},
        {252, &LumoEvent<eventbit::kMoveList>},
        {253, &LumoEvent<eventbit::kAfterBattleList>},
        {254, &LumoEvent<eventbit::kMoveEndList>},
        {279, &LumoEventManaShortage},
        {309, &LumoEventLevelUp},
        {238, &SlgWaitEvent},
        {302, &LumoRetryLoad},
    };
    *count = std::size(commands);
    return commands;
}

}  // namespace talvenia::game::slg
