#pragma once
// The widget tree as the task controller's frame drives it: each frame the
// input object's command words, pointer and "moved" flag with the frame's
// wheel notches; one input layer more for every pushed root task.
#include "engine/task/TaskServices.h"

namespace talvenia::app {

class CWidgetInput : public ITaskInput {
public:
    void FeedInput() override;
    void RaiseInputLayer() override;
    void LowerInputLayer() override;
};

}  // namespace talvenia::app
