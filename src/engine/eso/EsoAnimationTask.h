#pragma once
// A full-screen eso effect over a story scene: one task that plays one
// composition of "<effect>.eso" with the pictures of "ef\<effect>.arc",
// replays it or disables itself when it ends.
#include <cstdint>
#include <string>

#include "engine/eso/EsoPlay.h"
#include "engine/task/TaskWork.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

class CTaskInfo;

struct SEsoAnimationParam {
    std::string file;         // without extension; required
    std::string composition;  // empty: "出力"
    bool loop = false;
    bool disableAtEnd = false;
};

class CTWork_EsoAnimation : public ITaskWork {
public:
    CTWork_EsoAnimation();
    ~CTWork_EsoAnimation() override;
    const char* GetClassName() const override { return "CTWork_EsoAnimation"; }

    // Loads the effect; false when its file could not be read.
    bool Start(CTaskInfo* node, const SEsoAnimationParam& param);
    HRESULT Step(CTaskInfo* node);
    HRESULT Render();
    CTestESOPlay& Player() { return player_; }

private:
    CTestESOPlay player_;
    CTaskInfo* node_ = nullptr;
    bool loop_ = false;
    bool disableAtEnd_ = false;
};

HRESULT TMakeEsoAnimation(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                          std::uint32_t drawPriority, const SEsoAnimationParam* param);

}  // namespace talvenia::engine
