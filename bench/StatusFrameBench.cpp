// The status screen of one sample character held open at rest on the
// software device: the background, the left panel's tabs, portrait icon,
// gauges and values, the upper part and the portrait (ScreenFrame.h). The
// screen's own frame is aimed at no more than pixman's.
#include "ScreenFrame.h"
#include "game/data/CharaInfo.h"
#include "game/screens/ScreenStatus.h"
#include "game/screens/ScreenStatusLeft.h"

namespace talvenia::game {

namespace {

using screenbench::ScreenFrame;

class Screen {
public:
    Screen() {
        // One character, its pictures in the sample archive.
        chara_.SetNumber(1);
        chara_.SetDataName("Chara01");
        chara_.SetFlagsA(1);
        screenbench::SetSampleFigures(chara_);
        request_.Init();
        if (Failed(request_.PushChara(&chara_, 1)))
            return;
        // Faded in, the panel loaded and the portrait's entrance over.
        frame.Open(&request_, [this] {
            auto* w = frame.ScreenWork<CScreenStatusInputWork>();
            CExclScreenManager* m = frame.Manager();
            CScreenStatusLeftWork* panel = m ? m->LeftPanel() : nullptr;
            return w && w->GetWorkStatus() == kExclWorkRunning && panel && panel->IsReady() &&
                   w->GetFadeValue() == 255 && m->GetBackgroundAlpha() == 255;
        });
    }
    ~Screen() { frame.Close(); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    ScreenFrame frame;

private:
    CCharaInfo chara_;
    CExclScreenCall request_;
};

}  // namespace

}  // namespace talvenia::game

TALVENIA_SCREEN_FRAME_BENCH(StatusFrame, "the status screen did not open")
