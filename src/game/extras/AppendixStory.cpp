#include "game/extras/AppendixStory.h"

#include "engine/task/TaskUtility.h"
#include "lib/report/Report.h"

namespace talvenia::game {

namespace {

SAppendixStoryHost g_host;

class CTWork_StoryStandIn : public ITaskWork {
public:
    const char* GetClassName() const override { return "CTWork_StoryStandIn"; }
    bool reported = false;
};

TaskResult StandInMove(CTaskInfo* node) {
    return RunTaskWork<CTWork_StoryStandIn>(node, SRCLOC, [node](CTWork_StoryStandIn& work) {
        if (work.reported)
            return S_OK;
        work.reported = true;
        Report(SRCLOC, ReportLevel::Information,
               "The story part is not linked in; the replay ends here.");
        TaskReport end{node, 1, 0};
        return node->NotifyParent(TaskMessage::ChildReport, &end);
    });
}

}  // namespace

void SetAppendixStoryHost(const SAppendixStoryHost& host) {
    g_host = host;
}

HRESULT TaskLocalSaveDefault() {
    return g_host.localSaveDefault ? g_host.localSaveDefault() : S_OK;
}

HRESULT CreateAdventureTask(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                            const void*, const SAdventureStart& start) {
    if (!start.scenario || !start.label) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    if (g_host.createAdventure)
        return g_host.createAdventure(slot, parent, movePriority, start);
    CTaskInfo* node = CreateTask(slot, "");
    CTaskWorkAlloc<CTWork_StoryStandIn> alloc;
    if (!node || !AttachWork(node, &ReleaseWorkCallback, alloc)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        ReleaseTask(node, SRCLOC);
        return E_FAIL;
    }
    node->SetMoveFunc(&StandInMove, nullptr);
    node->SetDrawFunc(&NullDraw, nullptr);
    node->SetMovePriority(movePriority);
    node->SetDrawPriority(0);
    LinkTask(parent, node);
    EnableTask(node);
    return S_OK;
}

}  // namespace talvenia::game
