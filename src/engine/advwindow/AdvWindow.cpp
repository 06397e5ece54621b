/*
 * Lets other code drive a message window through its task node. Create builds the node, attaches a
 * CTWork_AdvWindow, installs the move and draw functions and initialises the work; the later calls
 * resolve the node to that work through Lookup or Forward and keep no pointer to it. The behaviour
 * itself lives in the work, while this layer adds argument checks, the choice between a fade and
 * an immediate change, and the replay of the page held in the info pack. Initialisation leaves the
 * window transparent, so a usable window needs Create, then a skin, a layout, a message and a
 * Show.
 */
#include "engine/advwindow/AdvWindow.h"

#include "engine/save/SystemInf.h"
#include "engine/task/TaskUtility.h"
#include "engine/text/AdvTextInfoPack.h"
#include "lib/report/Report.h"

namespace talvenia::engine::AdvWindow {

namespace {

// The work of node; a failed lookup is reported by the lookup.
CTWork_AdvWindow* Lookup(CTaskInfo* node, HRESULT* result = nullptr) {
    // Null stands for any kind of failed lookup. Forward passes result to learn which one it was;
    // the bool queries leave it out and just answer false.
    CTWork_AdvWindow* work = nullptr;
    const HRESULT hr = GetAdvWindowWork(node, &work);
    if (result != nullptr)
        *result = hr;
    return Succeeded(hr) ? work : nullptr;
}

// Forwards to the work's member, or passes the lookup's failure on.
template <class F>
HRESULT Forward(CTaskInfo* node, F call) {
    HRESULT hr = S_OK;
    CTWork_AdvWindow* work = Lookup(node, &hr);
    if (work == nullptr)
        return ReportFailedCall(SRCLOC, hr);
    // Success codes pass through unchanged, so an S_FALSE from the work stays an S_FALSE here.
    hr = call(*work);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : hr;
}

HRESULT GetFont(CTaskInfo* node, std::int32_t* out, bool message) {
    if (out == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Both fonts come from the skin's parts, so *out is written only once SetSkin has succeeded;
    // on failure it keeps its old value.
    return Forward(node, [&](CTWork_AdvWindow& w) {
        const CWindowSkinInfo* part = message ? w.GetMessageWindowPart() : w.GetNameWindowPart();
        if (part == nullptr)
            return ReportErrorHr(SRCLOC, E_FAIL);
        *out = part->TextInfo().fontFace;
        return S_OK;
    });
}

}  // namespace

HRESULT GetAdvWindowWork(CTaskInfo* node, CTWork_AdvWindow** out) {
    return GetTaskWork(node, out);
}

// The line capacity is not checked here. A zero gets as far as Initialize, which refuses it after
// the node has been linked, so the caller then holds a disabled node as well as the error.
HRESULT Create(CTaskInfo** slot, CTaskInfo* parent, const SAdvWindowCreateParam* param) {
    if (param == nullptr || param->textureCount == 0 || param->textureSizes == nullptr ||
        param->infoPack == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    CTaskInfo* node = CreateTask(slot, "");
    CTaskWorkAlloc<CTWork_AdvWindow> alloc;
    auto* work =
        node != nullptr
            ? dynamic_cast<CTWork_AdvWindow*>(AttachWork(node, &ReleaseWorkCallback, alloc))
            : nullptr;
    // A node that could not be created and a work that could not be attached end the same way. The
    // node is not in the tree yet, so it is released rather than disabled.
    if (node == nullptr || work == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        ReleaseTask(node, SRCLOC);
        return E_FAIL;
    }
    // Functions and priorities are set before LinkTask, so the node enters the tree fully
    // configured.
    node->SetMoveFunc(&AdvWindowMoveFunc, nullptr);
    node->SetDrawFunc(&AdvWindowDrawFunc, nullptr);
    node->SetMovePriority(param->movePriority);
    node->SetDrawPriority(param->drawPriority);
    (void)node->Enable();  // the parent's answer; the node is not linked yet
    LinkTask(parent, node);
    // From here on a failure disables the node instead of releasing it, because the parent already
    // has it linked.
    if (const HRESULT hr = work->Initialize(node, param); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        DisableTask(node);
        return hr;
    }
    return S_OK;
}

HRESULT SetSkin(CTaskInfo* node, std::uint32_t index, const SAdvWindowSkinParam* skin) {
    if (node == nullptr || skin == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    return Forward(node, [&](CTWork_AdvWindow& w) { return w.SetSkin(index, skin); });
}

// Position goes first and a failure there skips the size. With both null nothing but the lookup
// happens and the result is S_OK; SetLayoutChecked exists for callers that want this refused.
HRESULT SetLayout(CTaskInfo* node, const SSkinPoint* position, const SSkinSize* size) {
    return Forward(node, [&](CTWork_AdvWindow& w) {
        HRESULT hr = S_OK;
        if (position != nullptr)
            hr = w.SetPosition(position);
        if (Succeeded(hr) && size != nullptr)
            hr = w.SetSize(size);
        return hr;
    });
}

HRESULT SetLayoutChecked(CTaskInfo* node, const SSkinPoint* position, const SSkinSize* size) {
    if (node == nullptr || (position == nullptr && size == nullptr))
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    return SetLayout(node, position, size);
}

// Both outputs are required, since the work refuses a null one. outPosition may already be written
// when the size fails.
HRESULT GetRect(CTaskInfo* node, SSkinPoint* outPosition, SSkinSize* outSize) {
    return Forward(node, [&](CTWork_AdvWindow& w) {
        const HRESULT hr = w.GetPosition(outPosition);
        return Failed(hr) ? hr : w.GetSize(outSize);
    });
}

HRESULT ShowMessage(CTaskInfo* node, std::uint32_t textNumber, std::uint32_t lineStart,
                    std::uint32_t byteOffset, bool hasName, std::uint32_t lineCount,
                    const std::uint8_t* lines, const SAdvTextRuns& runs, std::uint32_t revealMode) {
    return Forward(node, [&](CTWork_AdvWindow& w) {
        return w.ShowMessage(textNumber, lineStart, byteOffset, hasName, lineCount, lines, runs,
                             revealMode);
    });
}

// Rebuilds the arguments of ShowMessage from the info pack, so the same page can be put up again
// without its original caller. A node that is no longer alive counts as success with nothing to
// do.
HRESULT ShowStoredMessage(CTaskInfo* node) {
    if (!IsTaskAlive(node))
        return S_OK;
    const CAdvTextInfoPack* pack = GetInfoPack(node);
    if (pack == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    // The runs only point into the pack, so the pack must stay unchanged at least until
    // ShowMessage returns.
    SAdvTextRuns runs;
    runs.fonts = &pack->fonts[0];
    runs.ruby = &pack->ruby[0];
    runs.links = &pack->links[0];
    runs.indents = &pack->indents;
    runs.colours = &pack->colours;
    // The whole stream is passed, name line included; bit 0 of nameFlags says whether its first
    // line is the name, and the continuation pair says where the body resumes.
    const HRESULT hr =
        ShowMessage(node, pack->textNumber, pack->continuationParagraph, pack->continuationByte,
                    (pack->nameFlags & 1) != 0, pack->stream.LineCount(), pack->stream.Lines(),
                    runs, pack->GetRevealMode());
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The node and the controller hear of the disabled drawing once more.
    if (!node->IsDrawEnabled())
        DisableTaskDraw(node);
    return S_OK;
}

HRESULT ClearText(CTaskInfo* node) {
    if (!IsTaskAlive(node))
        return S_OK;
    return Forward(node, [](CTWork_AdvWindow& w) { return w.ClearText(); });
}

HRESULT RequestClear(CTaskInfo* node) {
    return Forward(node, [](CTWork_AdvWindow& w) { return w.RequestClear(); });
}

HRESULT ShowAllText(CTaskInfo* node) {
    return Forward(node, [](CTWork_AdvWindow& w) {
        (void)w.ShowAllText();  // reported inside; the caller goes on either way
        return S_OK;
    });
}

// False means either that the reveal still runs or that there is no window to ask, so a loop
// waiting on this must also watch that the node lives.
bool IsTextComplete(CTaskInfo* node) {
    if (node == nullptr)
        return false;
    const CTWork_AdvWindow* work = Lookup(node);
    return work != nullptr && !work->IsMessageRevealing();
}

HRESULT GetMessageProgress(CTaskInfo* node, std::int32_t* out) {
    if (out == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    return Forward(node, [&](CTWork_AdvWindow& w) {
        *out = w.GetMessageProgress();
        return S_OK;
    });
}

HRESULT GetTextRect(CTaskInfo* node, gpu::Rect* out) {
    return Forward(node, [&](CTWork_AdvWindow& w) { return w.GetTextRect(out); });
}

HRESULT Show(CTaskInfo* node, bool animate) {
    if (node == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    return Forward(node, [&](CTWork_AdvWindow& w) {
        // Checked before any motion is touched, so a repeated Show does not restart a fade.
        if (w.IsShown())
            return S_OK;
        if (animate && g_SystemInf.IsUiAnimation()) {
            // A pointer to this local is enough, because StartFade copies the duration before it
            // returns.
            const std::uint32_t ms = CTWork_AdvWindow::kFadeMs;
            return w.StartMotion(kMotionFadeIn, &ms);
        }
        return w.ShowNow();
    });
}

HRESULT Hide(CTaskInfo* node, bool animate) {
    if (node == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    return Forward(node, [&](CTWork_AdvWindow& w) {
        // A window that is already hidden is left alone, so no fade out starts from full opacity
        // on something invisible.
        if (!w.IsShown())
            return S_OK;
        if (animate && g_SystemInf.IsUiAnimation()) {
            const std::uint32_t ms = CTWork_AdvWindow::kFadeMs;
            return w.StartMotion(kMotionFadeOut, &ms);
        }
        return w.HideNow();
    });
}

bool IsShown(CTaskInfo* node) {
    if (node == nullptr)
        return false;
    const CTWork_AdvWindow* work = Lookup(node);
    return work != nullptr && work->IsShown();
}

void FinishMotion(CTaskInfo* node) {
    if (node == nullptr)
        return;
    (void)Forward(node, [](CTWork_AdvWindow& w) { return w.FinishMotion(); });  // reported
}

bool IsMotionRunning(CTaskInfo* node) {
    if (node == nullptr)
        return false;
    const CTWork_AdvWindow* work = Lookup(node);
    return work != nullptr && work->IsMotionRunning();
}

// A null node is reported as an error here, unlike in IsShown and IsMotionRunning, which quietly
// answer false.
bool IsActive(CTaskInfo* node) {
    if (node == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    return node->IsMoveEnabled() && node->IsDrawEnabled();
}

HRESULT SetPlainText(CTaskInfo* node, bool on, bool) {
    return Forward(node, [&](CTWork_AdvWindow& w) {
        w.SetPlainText(on, true);
        return S_OK;
    });
}

HRESULT RestyleTexts(CTaskInfo* node) {
    return Forward(node, [](CTWork_AdvWindow& w) { return w.RestyleTexts(); });
}

HRESULT GetWaitIcon(CTaskInfo* node, SSkinWaitIcon* outIcon, CSkinVTextureList** outTextures,
                    bool shown, std::uint32_t kind) {
    return Forward(node, [&](CTWork_AdvWindow& w) {
        return w.GetWaitIcon(shown, kind, outIcon, outTextures);
    });
}

HRESULT GetMessageFont(CTaskInfo* node, std::int32_t* out) {
    return GetFont(node, out, true);
}

HRESULT GetNameFont(CTaskInfo* node, std::int32_t* out) {
    return GetFont(node, out, false);
}

// Returns the pack that was given in the create parameter. Null can mean a failed lookup, so
// callers check it before reading.
CAdvTextInfoPack* GetInfoPack(CTaskInfo* node) {
    const CTWork_AdvWindow* work = Lookup(node);
    return work != nullptr ? work->GetInfoPack() : nullptr;
}

HRESULT SetMode(CTaskInfo* node, std::uint32_t) {
    return Forward(node, [](CTWork_AdvWindow&) { return ReportErrorHr(SRCLOC, E_NOTIMPL); });
}

HRESULT RequestVideoRelease(CTaskInfo* node) {
    return Forward(node, [](CTWork_AdvWindow& w) { return w.RequestVideoRelease(); });
}

HRESULT RestoreVideo(CTaskInfo* node) {
    return Forward(node, [](CTWork_AdvWindow& w) { return w.RestoreVideo(); });
}

}  // namespace talvenia::engine::AdvWindow
