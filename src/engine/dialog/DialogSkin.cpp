/*
 * Loads the two dialog pictures and fills the tables that tell the windows which pieces of them to
 * draw. The Init functions load the pictures themselves and then write the tables;
 * UploadDialogTextures has to follow before anything is drawn. Everything lives in globals of this
 * file, and the getters return pointers into them. The descriptions hold plain pointers to the
 * video textures, so after a release they must be filled again by an Init function before use.
 */
#include "engine/dialog/DialogSkin.h"

#include "engine/dialog/Dest.h"
#include "engine/dialog/DialogParts.h"
#include "engine/dialog/DialogState.h"
#include "engine/graphics/Graphics.h"
#include "engine/picture/Load4ag.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/report/Report.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

namespace {

using AdvWindow::SPolyWindowDesc;
using AdvWindow::SPolyWindowPart;
using AdvWindow::SSkinPoint;

// Entry i of g_system holds the decoded picture, and entry i of g_video is the video texture
// attached to it.
CSTexture g_system[kDialogPictureCount];
CVTexture* g_video[kDialogPictureCount] = {};
// True only once both pictures are complete, so a set flag means that no entry of g_video is null.
bool g_loaded = false;

SPolyWindowDesc g_queryBox[2];
SPolyWindowDesc g_queryButton[2];
SPolyWindowDesc g_messageBox[2];
SSkinPoint g_buttonStatus[kDialogStatusCount];
SSkinPoint g_checkCells[kDialogStatusCount];

struct SDescValues {
    std::int32_t frame[6];
    SPolyWindowPart parts[9];
    std::int32_t maxWidth, maxHeight;  // the minimum: 0 with a maximum, else derived
    std::int32_t margins[4];
};

// The status table is kept by pointer, not copied, so it must outlive the description; the callers
// pass a global table or null, which gives a count of 0.
SPolyWindowDesc MakeDesc(const SDescValues& v, CTexture* texture, const SSkinPoint* status) {
    SPolyWindowDesc d;
    for (int i = 0; i < 6; ++i)
        d.frame[i] = v.frame[i];
    for (int i = 0; i < 9; ++i)
        d.parts[i] = v.parts[i];
    d.status = status;
    d.statusCount = status != nullptr ? kDialogStatusCount : 0;
    d.minWidth = d.minHeight = -1;
    d.maxWidth = v.maxWidth;
    d.maxHeight = v.maxHeight;
    d.marginLeft = v.margins[0];
    d.marginTop = v.margins[1];
    d.marginRight = v.margins[2];
    d.marginBottom = v.margins[3];
    d.texture = texture;
    return d;
}

// The box pair; edgeH and edgeV are the sizing of the top/bottom and the
// left/right edges (the query dialog stretches both ways, the message
// dialog one way each).
void FillBoxPair(SPolyWindowDesc out[2], std::uint32_t edgeH, std::uint32_t edgeV) {
    // The parts run corners, top and bottom edges, left and right edges, centre. Their positions
    // follow from the frame: the right column starts at 90 + 4 = 94 and the bottom row at 51 + 4 =
    // 55.
    const SDescValues layer0{{90, 90, 51, 51, 4, 4},
                             {{0, 0, 0},
                              {94, 0, 0},
                              {0, 55, 0},
                              {94, 55, 0},
                              {90, 0, edgeH},
                              {90, 55, edgeH},
                              {0, 51, edgeV},
                              {94, 51, edgeV},
                              {90, 51, 17}},
                             kVirtualScreenWidth,
                             kVirtualScreenHeight,
                             {16, 14, 15, 14}};
    // The same sums on art that starts at y = 118: the right column at 105 + 32 = 137, the middle
    // row at 118 + 64 = 182, the bottom row at 182 + 8 = 190.
    const SDescValues layer1{{105, 105, 64, 65, 32, 8},
                             {{0, 118, 0},
                              {137, 118, 0},
                              {0, 190, 0},
                              {137, 190, 0},
                              {105, 118, edgeH},
                              {105, 190, edgeH},
                              {0, 182, edgeV},
                              {137, 182, edgeV},
                              {105, 182, 17}},
                             kVirtualScreenWidth,
                             kVirtualScreenHeight,
                             {0, 0, 0, 0}};
    // The texture pointer is copied now, so the pictures must be loaded before this call.
    out[0] = MakeDesc(layer0, g_video[0], nullptr);
    out[1] = MakeDesc(layer1, g_video[0], nullptr);
    // Replaces the -1 from MakeDesc; the button descriptions keep it.
    out[0].minWidth = out[0].minHeight = out[1].minWidth = out[1].minHeight = 0;
}

void FillCheckCells() {
    // Cells are 15 high and 17 apart, which leaves two rows between them: cell 0 starts at y = 80,
    // cell 7 at 80 + 17 * 7 = 199.
    for (std::uint32_t i = 0; i < kDialogStatusCount; ++i)
        g_checkCells[i] = {1, 80 + 17 * static_cast<std::int32_t>(i)};
}

}  // namespace

HRESULT LoadDialogTextures() {
    if (g_loaded)
        return S_OK;
    CArchiveReader file;
    HRESULT hr = OpenArchiveMember(&file, kDialogArchive, kDialogPictures, nullptr);
    for (std::uint32_t i = 0; Succeeded(hr) && i < kDialogPictureCount; ++i) {
        // Each picture is looked up by its index from the start of the member, and the previous
        // load has moved the file position.
        const std::int64_t start = 0;
        hr = file.Seek(&start, 0);
        if (Succeeded(hr))
            hr = Load4agImage(&g_system[i], nullptr, file.GetHandle(), i, true, 0, 0, 0,
                              kDialogPictures, nullptr, 0);
        // The video texture takes its size from the decoded picture, so the decoding has to come
        // first.
        if (Succeeded(hr))
            hr = g_Graphics.CreateTexture(&g_video[i], g_system[i].GetSize(), 1, 0, false,
                                          kDialogPictures);
        if (Succeeded(hr))
            hr = g_video[i]->AttachSystemTexture(&g_system[i]);
    }
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        // The release looks at the single entries and not at g_loaded, so it also clears a load
        // that stopped halfway.
        ReleaseDialogTextures();
        return hr;
    }
    g_loaded = true;
    return S_OK;
}

HRESULT InitQueryDialogSkin() {
    if (const HRESULT hr = LoadDialogTextures(); Failed(hr))
        return hr;
    FillBoxPair(g_queryBox, 17, 17);
    // The offsets step by 120 and 39, the size of one button: 54 + 12 + 54 wide and 39 high.
    // Statuses 3 to 7 share the offset (0, 0).
    g_buttonStatus[0] = {120, 0};
    g_buttonStatus[1] = {0, 39};
    g_buttonStatus[2] = {120, 39};
    for (std::uint32_t i = 3; i < kDialogStatusCount; ++i)
        g_buttonStatus[i] = {0, 0};
    // The first layer keeps an empty frame, so the button's picture comes from the second layer
    // alone.
    SDescValues button0{
        {0, 0, 0, 0, 0, 0}, {}, kVirtualScreenWidth, kVirtualScreenHeight, {0, 0, 0, 0}};
    SDescValues button1{
        {54, 54, 39, 0, 12, 0}, {}, kVirtualScreenWidth, kVirtualScreenHeight, {0, 0, 0, 0}};
    for (int i = 0; i < 9; ++i)
        button0.parts[i] = button1.parts[i] = {0, 0, 17};
    // The middle and bottom rows have no height, so only the top row needs real positions: the
    // left piece at 0, the middle at 54, the right at 54 + 12 = 66.
    button1.parts[1] = {66, 0, 17};
    button1.parts[4] = {54, 0, 17};
    g_queryButton[0] = MakeDesc(button0, g_video[1], g_buttonStatus);
    g_queryButton[1] = MakeDesc(button1, g_video[1], g_buttonStatus);
    FillCheckCells();
    return S_OK;
}

HRESULT InitMessageDialogSkin() {
    if (const HRESULT hr = LoadDialogTextures(); Failed(hr))
        return hr;
    FillBoxPair(g_messageBox, 1, 16);
    // The cells are shared with the query dialog and get the same values from both Init functions,
    // so the two may run in either order.
    FillCheckCells();
    return S_OK;
}

HRESULT UploadDialogTextures() {
    if (!g_loaded)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    // Stops at the first failure; a repeated call starts again with picture 0.
    for (CVTexture* v : g_video)
        if (const HRESULT hr = v->UpdateFromSystemTexture(true); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

void ReleaseDialogTextures() {
    for (std::uint32_t i = 0; i < kDialogPictureCount; ++i) {
        // The video texture goes before the system texture it is attached to. Entries that are
        // already null are skipped, so the function can follow a failed load or an earlier
        // release.
        if (g_video[i] != nullptr) {
            if (CGraphics* g = g_video[i]->GetGraphics(); g != nullptr)
                g->DeleteTexture(g_video[i]);
            g_video[i] = nullptr;
        }
        g_system[i].Term();
    }
    g_loaded = false;
}

bool AreDialogTexturesLoaded() {
    return g_loaded;
}

// An index beyond the last picture gives null as well.
CVTexture* GetDialogTexture(std::uint32_t index) {
    return index < kDialogPictureCount ? g_video[index] : nullptr;
}

const SPolyWindowDesc* QueryDialogBoxDescs() {
    return g_queryBox;
}
const SPolyWindowDesc* QueryDialogButtonDescs() {
    return g_queryButton;
}
const SPolyWindowDesc* MessageDialogBoxDescs() {
    return g_messageBox;
}
const SSkinPoint* DialogCheckBoxCells() {
    return g_checkCells;
}

// Takes the texture pointer as it is at the time of the call; before the load it is null, which
// counts as no check box.
SCheckBoxArt DefaultCheckBoxArt() {
    return {g_video[1], 0, 0, kCheckBoxWidth, kCheckBoxHeight, g_checkCells};
}

void ResetDialogState() {
    ReleaseDialogTextures();
    // The release leaves the old texture pointers in the descriptions, so these are emptied too.
    for (SPolyWindowDesc* descs : {g_queryBox, g_queryButton, g_messageBox})
        descs[0] = descs[1] = SPolyWindowDesc{};
    for (std::uint32_t i = 0; i < kDialogStatusCount; ++i)
        g_buttonStatus[i] = g_checkCells[i] = SSkinPoint{};
    dialogparts::SetSoundRecorder(nullptr);
    SetDestTrayButtonsFunc(nullptr);
}

}  // namespace talvenia::engine
