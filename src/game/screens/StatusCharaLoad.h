#pragma once
// The status left panel's portrait loader: the current character's large
// portrait in the middle of the screen, its face and three decorations on
// the right. The face fades in, then two copies of the portrait slide
// together; a change of character cross-fades from the low-resolution
// portrait to the new one revealed from the top; the screens' transition
// codes dim, brighten or fade it.
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/draw2d/KelTLObject.h"
#include "engine/picture/MulTextureLoader.h"
#include "engine/task/TaskInfo.h"
#include "game/data/CharaInfo.h"
#include "game/screens/ExclScreenWork.h"

namespace talvenia::game {

// The decoration cells of a character: the frame by flag 2; the banner row
// (3 with flag 2, else the character id; none below 0 or past the sheet);
// the badge (shown with flag 1 and a badge word of 1 or more). Computed in
// 64 bits: a cell that leaves the sheet of that side is empty.
struct SStatusDecorCells {
    engine::SKelRect frame{};
    bool banner = false;
    engine::SKelRect bannerCell{};
    bool badge = false;
    engine::SKelRect badgeCell{};
};
SStatusDecorCells StatusDecorCells(CCharaInfo& chara, std::uint32_t sheetSide,
                                   std::uint32_t badgeSheetSide);

class CStatusCharaLoad : public CExclScreenTaskWork {
public:
    using State = HRESULT (CStatusCharaLoad::*)(engine::CTaskInfo* node);
    using DrawState = void (CStatusCharaLoad::*)();
    enum Fade : std::int32_t { kFadeNone = 0 };

    ~CStatusCharaLoad() override;
    HRESULT Move(engine::CTaskInfo* node);
    void Draw();

    void SetFade(std::int32_t type) { fade_ = type; }
    void SetChara(CCharaInfo* chara) {
        chara_ = chara;
        reload_ = true;
    }
    bool IsReady() const { return entered_ && ready_ && !busy_; }
    // The first character, before the loader starts.
    void SetCharaOnly(CCharaInfo* chara) { chara_ = chara; }

    // What tests look at.
    CCharaInfo* GetChara() const { return chara_; }
    bool IsDrawing() const { return drawing_; }
    bool IsCrossFading() const { return busy_; }
    const engine::CKelTLSquareRender& Portrait() const { return portrait_[0]; }
    const engine::CKelTLSquareRender& Frame() const { return frame_; }
    const engine::CKelTLSquareRender& Banner() const { return banner_; }
    bool HasBanner() const { return decor_.banner; }
    std::int32_t PortraitWidth() const { return w_; }
    std::int32_t PortraitHeight() const { return h_; }
    const char* GetPortraitName() const { return portraitName_; }

private:
    HRESULT StateStart(engine::CTaskInfo* node);
    HRESULT StateWaitLoaded(engine::CTaskInfo* node);
    HRESULT StateEntrance(engine::CTaskInfo* node);
    HRESULT StateIdle(engine::CTaskInfo* node);
    HRESULT StateFade(engine::CTaskInfo* node);
    HRESULT StateReload(engine::CTaskInfo* node);
    HRESULT StateCrossFade(engine::CTaskInfo* node);
    void DrawEntrance();
    void DrawNormal();
    void DrawLow();
    void DrawLowAndPortrait();
    void DrawDecorations();

    HRESULT LoadCharaPictures();
    void SetUpPortrait();
    void SetUpFaceAndDecorations();
    void SetUpLow();
    void StartEntrance();
    void StartFade();
    void ApplyFade(float t);
    void ReleasePictures();
    // The decoded picture of a list, or null (reported once).
    engine::SKelTextureRequest* Loaded(engine::CVoskMulTextureLoader& list, const char* name,
                                       std::uint32_t bit);
    engine::CVTexture* Decoration(std::int32_t member, std::uint32_t* side);

    State state_ = &CStatusCharaLoad::StateStart;
    DrawState draw_ = nullptr;
    CCharaInfo* chara_ = nullptr;
    engine::CVoskMulTextureLoader decorations_;
    engine::CVoskMulTextureLoader portraitList_;
    engine::CVoskMulTextureLoader faceList_;
    engine::CVoskMulTextureLoader lowList_;
    engine::CKelTLSquareRender portrait_[2];
    engine::CKelTLSquareRender face_, frame_, banner_, badge_, low_;
    engine::CLinearCounter portraitX_[2], portraitAlpha_[2], faceAlpha_;
    engine::CLinearCounter lowFade_, reveal_;
    engine::CAccelMotion fadeMotion_, entranceDelay_;
    SStatusDecorCells decor_;
    std::int32_t w_ = 0, h_ = 0;
    std::int32_t fade_ = kFadeNone, runningFade_ = kFadeNone;
    std::uint32_t portraitSnapshot_ = 0, faceSnapshot_ = 0;
    bool entered_ = false, reload_ = false, ready_ = false, drawing_ = true, busy_ = false;
    // The pictures reported missing for the current character, once each.
    std::uint32_t reported_ = 0;
    char portraitName_[64] = {};
    char faceName_[64] = {};
    char lowName_[64] = {};
};

// The loader under the left panel's node for the character.
HRESULT TMakeStatusCharaLoad(engine::CTaskInfo** slot, CExclScreenManager* manager,
                             CCharaInfo* chara, engine::CTaskInfo* parent);

}  // namespace talvenia::game
