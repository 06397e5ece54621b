// The player's comment for a save: a modal dialog on the main window.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/save/LocalSave.h"
#include "engine/save/SaveSlots.h"
#include "engine/saveload/SaveLoad.h"
#include "lib/report/Report.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogUtil.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"
#include "platform/window/Window.h"

namespace talvenia::engine {

namespace {

constexpr int kCommentDialogId = 163;
constexpr int kEditId = 1025;

// Builds the template on the first call and registers it under its id; later calls find it there.
// The reference points to the registered template, so callers copy it before changing anything.
const dialog::DialogTemplate& CommentTemplate() {
    if (const dialog::DialogTemplate* t = dialog::FindDialogTemplate(kCommentDialogId))
        return *t;
    using dialog::ControlKind;
    using dialog::MakeControl;
    auto decide =
        MakeControl(dialog::IDOK, ControlKind::Button, text::Cp932("決定"), {85, 34, 135, 48});
    decide.isDefault = true;
    dialog::DialogTemplate t = dialog::MakeTemplate(
        text::Cp932("コメント"), 275, 55,
        {decide, MakeControl(kEditId, ControlKind::Edit, "", {7, 18, 268, 31}),
         MakeControl(
             -1, ControlKind::Static,
             text::Cp932("セーブデータのコメントを入力して下さい（全角文字で３２文字まで）"),
             {7, 7, 268, 15}, false),
         MakeControl(dialog::IDCANCEL, ControlKind::Button, text::Cp932("取り消し"),
                     {140, 34, 190, 48})});
    t.face = text::Cp932("ＭＳ ゴシック");
    t.pointSize = 10;
    dialog::RegisterDialogTemplate(kCommentDialogId, std::move(t));
    return *dialog::FindDialogTemplate(kCommentDialogId);
}

// The longest prefix of at most limit bytes that ends on a whole character.
std::size_t WholeCharacters(const std::string& s, std::size_t limit) {
    std::size_t at = 0;
    while (at < s.size()) {
        // A two-byte character is taken whole or not at all: two of them at a limit of 3 give 2. A
        // lead byte at the very end, without its second byte, is left out too.
        const std::size_t step = text::IsLeadByte(static_cast<unsigned char>(s[at])) ? 2 : 1;
        if (at + step > limit || at + step > s.size())
            break;
        at += step;
    }
    return at;
}

}  // namespace

// The buffer is both the proposed comment and the answer. It must be terminated and hold at least
// kSaveCommentBytes plus one byte for the terminator. Cancelling leaves it as it was.
HRESULT RunSaveCommentDialog(std::uint32_t n, char* buffer) {
    if (buffer == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // A copy, because the caption names this slot and the registered template is shared by later
    // calls.
    dialog::DialogTemplate t = CommentTemplate();
    char caption[128];
    // The title may fill its field without a terminator, so its length is bounded here and passed
    // to the format as a precision.
    const std::size_t title =
        strnlen(g_LocalSaveHeader.m_szTitle, sizeof g_LocalSaveHeader.m_szTitle);
    std::snprintf(caption, sizeof caption, "No.%02u - %.*s", n, static_cast<int>(title),
                  g_LocalSaveHeader.m_szTitle);
    t.caption = caption;
    // Cut to the limit on a character boundary, so the field never starts with half a character.
    const std::string proposal(
        buffer, WholeCharacters(std::string(buffer, strnlen(buffer, 0x10000)), kSaveCommentBytes));
    dialog::CDialog d(
        t,
        [&](dialog::CDialog& w, std::uint32_t m, std::uint64_t wp, std::intptr_t) -> std::intptr_t {
            if (m == dialog::WM_INITDIALOG) {
                window::SetTextInput(true);
                w.SetItemText(kEditId, "");
                w.SendItem(kEditId, dialog::EM_LIMITTEXT, kSaveCommentBytes);
                dialog::CenterWindowOnParent(w);
                w.SetItemText(kEditId, proposal);
                w.SetFocus(w.Item(kEditId));
                return 0;
            }
            if (m != dialog::WM_COMMAND || dialog::HighWord(wp) != dialog::BN_CLICKED)
                return 0;
            const int id = dialog::LowWord(wp);
            if (id == dialog::IDOK) {
                const std::string typed = w.GetItemText(kEditId);
                // Cut again, whatever the field let through, since this length bounds the copy
                // into the buffer.
                const std::size_t length = WholeCharacters(typed, kSaveCommentBytes);
                std::memcpy(buffer, typed.data(), length);
                buffer[length] = '\0';
            } else if (id != dialog::IDCANCEL) {
                return 0;
            }
            // Both answers pass here, so the text input switched on at the start is switched off
            // before the dialog ends. Other controls have already returned.
            window::SetTextInput(false);
            w.End(id);
            return 1;
        },
        LocalSaveOwnerWindow());
    const int answer = dialog::RunModal(d);
    if (answer == dialog::IDOK)
        return S_OK;
    if (answer == dialog::IDCANCEL)
        return saveload::kCommentCancelled;
    Report(SRCLOC, ReportLevel::Error, "error");
    return E_FAIL;
}

}  // namespace talvenia::engine
