// The commands on the event lists, the tutorials and the mission
// information. An empty scenario name stands for the running script's file.
#include "engine/save/SaveSlots.h"
#include "game/slg/commands/SlgCommandProtocol.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/slg/model/SlgCtrl.h"
#include "game/slg/model/SlgEventStack.h"
#include "game/slg/model/SlgTutorial.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

const char* ScenarioAt(CParamCtrl3& p, std::uint32_t i, CTWork_Scenario* work) {
    const char* name = p.GetString(i);
    return name != nullptr && name[0] != '\0' ? name : work->GetFileName();
}

const char* TextAt(CParamCtrl3& p, std::uint32_t i) {
    const char* text = p.GetString(i);
    return text != nullptr ? text : "";
}

HRESULT LumoSlgMissionReset(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 0, [&](CParamCtrl3&) {
        SLGEventStack().ClearButCurrent();
        SLGCtrl().ClearMissionStatistics();
        return S_OK;
    });
}

HRESULT LumoEventDeleteCurrent(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 0, [&](CParamCtrl3&) {
        if (const HRESULT hr = SLGEventStack().DeleteCurrent(); Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
        return S_OK;
    });
}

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
        if (Failed(engine::WriteLocalSaveWithRetry(engine::kRetrySaveSlot)))
            SLGScriptErrorBox(
                SRCLOC,
                text::Cp932("%s - リトライ用のセーブデータを保存することが出来ませんでした。"), "");
        return S_OK;
    });
}

HRESULT LumoRetrySaveDelete(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 0, [&](CParamCtrl3&) {
        (void)engine::DeleteLocalSave(engine::kRetrySaveSlot);
        return S_OK;
    });
}

}  // namespace

const SSlgCommand* SlgEventCommands(std::size_t* count) {
    static const SSlgCommand commands[] = {
        {245, &LumoSlgMissionReset}, {255, &LumoEventDeleteCurrent}, {256, &LumoEventDelete},
        {257, &LumoEventClear},      {262, &LumoRetrySave},          {263, &LumoRetrySaveDelete},
        {284, &LumoTutorialAdd},     {301, &LumoMissionInfoAdd},
    };
    *count = std::size(commands);
    return commands;
}

}  // namespace talvenia::game::slg
