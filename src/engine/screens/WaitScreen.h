#pragma once
// The wait screen: while data loads, a picture fades in over black with a
// slowly scrolling band, a faster strip, three drifting items and a pulsing
// caption, all cut from "WaitScreen.4ag" in "gd.arc". One top-level task
// for the whole run, hidden until shown; once shown it stays at full
// strength for at least a second before a requested close fades it out.
#include <cstdint>
#include <vector>

#include "engine/graphics/Texture.h"
#include "engine/graphics/VideoTextureHandle.h"
#include "lib/image/Gaf4Contents.h"
#include "engine/task/TaskUtility.h"

namespace talvenia::engine {

class CTaskWork_WaitScreen : public ITaskWork {
public:
    // The states of the animation.
    enum State : std::int32_t {
        kIdle = 0,
        kStartFadeIn = 1,
        kFadeIn = 2,
        kShown = 3,
        kStartFadeOut = 4,
        kFadeOut = 5,
        kStateCount = 6,
    };
    static constexpr std::uint32_t kFadeMs = 500;
    static constexpr std::uint32_t kShownMs = 1000;
    static constexpr std::uint32_t kTextureSize = 1024;

    CTaskWork_WaitScreen() = default;
    ~CTaskWork_WaitScreen() override;
    const char* GetClassName() const override { return "CTaskWork_WaitScreen"; }

    HRESULT Init(CTaskInfo* node);
    // Loads the picture again when a close released it.
    HRESULT Show();
    void Close(bool immediate);
    HRESULT Update(std::uint32_t milliseconds);
    HRESULT Render();

    std::int32_t GetState() const { return state_; }
    float GetFade() const { return fade_; }
    std::uint32_t GetShownTime() const { return shownTime_; }
    bool IsActive() const { return active_ != 0; }
    bool IsCloseRequested() const { return closeRequested_ != 0; }
    // The picture's textures are held from the creation or a show until
    // the screen is hidden again (8 MB that no later screen draws).
    bool HasPicture() const { return video_.Get() != nullptr; }

private:
    HRESULT LoadPicture();
    HRESULT FillPicture();
    void ReleasePicture();
    HRESULT RunState(std::uint32_t milliseconds);
    static float RandomItemHeight();

    CTaskInfo* node_ = nullptr;
    CSTexture system_;
    CVideoTextureHandle video_;
    bool uploadPending_ = false;  // the picture is in system_, not yet in video_
    std::uint8_t active_ = 0;
    std::uint8_t closeRequested_ = 0;
    std::uint32_t shownTime_ = 0;
    float band_ = 0.0f;
    float caption_ = 0.0f;
    float strip_ = 0.0f;
    struct Item {
        float x, y;
    } items_[3] = {};
    float fade_ = 0.0f;
    std::int32_t state_ = kIdle;
};

// The screen's picture decoded into memory ahead of the device, so that its
// creation only copies it into the texture. A failed decode has made the
// reports and keeps the code its creation returns.
struct SDecodedWaitScreenPicture {
    HRESULT hr = E_FAIL;
    SPictureSize size = {};
    std::vector<std::uint8_t> pixels;  // rows of size.width A8R8G8B8 pixels
};
// Any thread; needs only the data folder.
void DecodeWaitScreenPicture(SDecodedWaitScreenPicture* out);
// Taken by the screen's next picture load (its creation) instead of decoding there.
void HandDecodedWaitScreenPicture(SDecodedWaitScreenPicture picture);

// The task's owner slot; null until created.
extern CTaskInfo* g_pWaitScreenTask;

HRESULT CreateWaitScreenTask(CTaskInfo* parent, CTaskInfo** slot, std::uint32_t reserved,
                             std::uint32_t movePriority, std::uint32_t drawPriority);
HRESULT InitWaitScreen();
HRESULT ShowWaitScreen(std::uint32_t reserved);
HRESULT CloseWaitScreen(bool immediate);
bool IsLoadingTaskBusy();

TaskResult WaitScreenMove(CTaskInfo* task);
TaskResult WaitScreenDraw(CTaskInfo* task);

}  // namespace talvenia::engine
