/*
 * Drives the message dialog from creation to dismissal and checks its layout, input, check box and
 * the flag it hands back. CreateMessageDialogEs puts a wrapper task under the current root, and
 * the wrapper owns a body task holding the dialog's state. CreateMessageDialogInter requests a
 * root of its own, shows a body there and then returns to the previous root. The tests wait for
 * body state 4, where input is taken, and look for state 5, which means dismissed.
 */
#include "engine/dialog/MessageDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DialogFixture.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using Message = CTWork_MessageDialog;

class MessageDialogTest : public dialogtest::DialogFixture {
protected:
    // The CP932 text and the mouse flag are kept in members, so the pointers handed to the dialog
    // stay valid for as long as it runs.
    HRESULT Show(std::uint32_t confirmKind, std::uint32_t kind, const char* text = nullptr) {
        text_ = text::Utf8ToCp932(text ? text : "セーブしました。");
        return CreateMessageDialogEs(&wrapper_, Root(), 0, 5, &mouse_, text_.c_str(), confirmKind,
                                     kind, 0);
    }
    // Goes from the wrapper task to its work, then to the body task and its work. The result is
    // null while any link is absent, so waiting code asks again on each frame.
    Message* Body() {
        CTWork_MessageDialogEs* es = nullptr;
        Message* body = nullptr;
        if (Failed(GetTaskWork(wrapper_, &es)) || es->body == nullptr ||
            Failed(GetTaskWork(es->body, &body)))
            return nullptr;
        return body;
    }
    // FramesUntil gives -1 at its limit, which fails the check here without stopping the test. The
    // pointer may then be null, so callers assert it before use.
    Message* Opened() {
        EXPECT_GT(FramesUntil([&] { return Body() != nullptr && Body()->GetState() == 4; }), 0);
        return Body();
    }
    void Close() {
        EndTask(wrapper_);
        wrapper_ = nullptr;
        Frame(16);
    }

    CTaskInfo* wrapper_ = nullptr;
    // The dialogs here write 0 or 1, so a 7 that is still there proves nothing was written.
    char mouse_ = 7;
    std::string text_;
};

TEST_F(MessageDialogTest, RefusedAndSwitchedOffNoticesShowNothing) {
    EXPECT_EQ(Show(20, 5), E_INVALIDARG);
    EXPECT_EQ(wrapper_, nullptr);
    // With the switch for confirm kind 0 off, creation gives S_FALSE rather than an error. The
    // Inter call below relies on the same switch.
    g_SystemInf.SetConfirm(0, false);
    EXPECT_EQ(Show(0, 2), S_FALSE);
    EXPECT_EQ(wrapper_, nullptr);
    EXPECT_EQ(CreateMessageDialogInter(nullptr, &mouse_, "x", 0), S_FALSE);
    EXPECT_EQ(mouse_, 7) << "the mouse flag is not written";
    (void)RequestRootTask(tasks_->Add(nullptr, "other"));
    // Confirm kind 20 is not stopped by the switch, so the root request already pending is what
    // refuses this call.
    EXPECT_EQ(CreateMessageDialogInter(nullptr, &mouse_, "x", 20), HR_BUSY);
}

TEST_F(MessageDialogTest, TheBoxFitsTheTextAndTheCheckBox) {
    g_SystemInf.SetConfirm(5, true);
    struct Case {
        std::uint32_t confirmKind;
        const char* text;
    } const cases[] = {{20, "あ"},
                       {5, "あ"},
                       {20, "この通知はとても長い一行の文章でできています。"},
                       {5, "この通知はとても長い一行の文章でできています。"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Show(c.confirmKind, 0, c.text), S_OK);
        Message* m = Opened();
        ASSERT_NE(m, nullptr);
        const std::int32_t w = m->GetTextWidth(), h = m->GetTextHeight();
        ASSERT_GT(w, 0);
        // Without a check box the width is the text plus 80, but at least 184. A text 30 wide
        // gives max(110, 184) = 184.
        if (c.confirmKind == 20) {
            EXPECT_EQ(m->GetWidth(), std::max(w + 80, 184));
            EXPECT_EQ(m->GetHeight(), h + 80);
            EXPECT_TRUE(m->GetCheckItem()->IsDisabled());
        } else {
            // The check box row counts as 223 wide, so a text 30 wide gives 223 + 80 = 303. The
            // box then starts at (303 + 1) / 2 - 111 = 41.
            EXPECT_EQ(m->GetWidth(), std::max(w, 223) + 80);
            EXPECT_EQ(m->GetHeight(), h + 85);
            const GsUIF::CItem* box = m->GetCheckItem();
            EXPECT_EQ(box->GetAbsoluteX() - m->GetBoxX(), (m->GetWidth() + 1) / 2 - 111);
            EXPECT_EQ(box->GetAbsoluteY() - m->GetBoxY(), h + 50);
        }
        Close();
    }
}

TEST_F(MessageDialogTest, AClickAwayFromTheCheckBoxDismissesOnRelease) {
    ASSERT_EQ(Show(20, 0), S_OK);
    Message* m = Opened();
    ASSERT_NE(m, nullptr);
    // The press only sets a status bit. The dialog goes at the first frame in which the button is
    // no longer held.
    Press(input_cmd::kLeftClick);
    EXPECT_EQ(m->GetState(), 4u);
    EXPECT_NE(m->GetStatus() & Message::kMousePressed, 0u);
    Press(0, input_cmd::kLeftClick);  // still held
    EXPECT_EQ(m->GetState(), 4u);
    Frame(16);  // let go
    EXPECT_EQ(m->GetState(), 5u);
    EXPECT_EQ(mouse_, 0) << "no button went down in the dismissing frame";
}

TEST_F(MessageDialogTest, DecideAndCancelDismissAtOnce) {
    struct Case {
        std::uint32_t input;
        // The expected flag is 1 when a mouse button goes down in the dismissing frame and 0 for
        // the other inputs.
        char mouse;
    } const cases[] = {{input_cmd::kDecide, 0},
                       {input_cmd::kCancel, 0},
                       {input_cmd::kCancel | input_cmd::kRightClick, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        mouse_ = 7;
        ASSERT_EQ(Show(20, 0), S_OK);
        Message* m = Opened();
        ASSERT_NE(m, nullptr);
        Press(c.input);
        EXPECT_EQ(m->GetState(), 5u);
        EXPECT_EQ(mouse_, c.mouse);
        Close();
    }
}

TEST_F(MessageDialogTest, ClickingTheCheckBoxTogglesItWithoutDismissing) {
    g_SystemInf.SetConfirm(5, true);
    ASSERT_EQ(Show(5, 0), S_OK);
    Message* m = Opened();
    ASSERT_NE(m, nullptr);
    dialogtest::Sounds().clear();
    // The hover must be set before the click. Without it the same press would count as a click
    // away from the box and dismiss the dialog on release.
    Notify(m->GetPanel(), m->GetCheckItem(), GsUIF::kNotifyFocusByPointer);
    EXPECT_EQ(m->GetHover(), 0);
    Press(input_cmd::kLeftClick);
    Notify(m->GetPanel(), m->GetCheckItem(), GsUIF::kNotifyClicked);
    // These two frames run with the button let go, which is when a click away would have
    // dismissed.
    Frame(16);
    Frame(16);
    EXPECT_EQ(m->GetState(), 4u) << "not dismissed";
    EXPECT_EQ(dialogtest::Sounds(), (std::vector<std::int32_t>{0, 1}));
    // The hover is cleared again before the decide input, which then closes the dialog in the
    // usual way.
    Notify(m->GetPanel(), m->GetCheckItem(), GsUIF::kNotifyFocusLost);
    EXPECT_EQ(m->GetHover(), -1);
    Press(input_cmd::kDecide);
    // The setting is read only after the whole dialog has gone, and by then the tick must have
    // been stored.
    EXPECT_GT(FramesUntil([&] { return !IsTaskAlive(wrapper_); }), 0);
    EXPECT_FALSE(g_SystemInf.IsConfirm(5)) << "the ticked box switched the notice off";
}

TEST_F(MessageDialogTest, InterShowsOverTheCaptureAndHandsTheMouseFlagBack) {
    ASSERT_EQ(CreateMessageDialogInter(nullptr, &mouse_, "x", 20), S_OK);
    // Creation only requests the new root, so the task is fetched as the pending one before any
    // frame has run.
    CTaskInfo* inter = GetPendingRootTask();
    ASSERT_NE(inter, nullptr);
    CTWork_MessageDialogInter* w = nullptr;
    ASSERT_EQ(GetTaskWork(inter, &w), S_OK);
    // The body is made some frames after the root, so the work's body pointer is looked at afresh
    // on each pass.
    ASSERT_GT(FramesUntil([&] {
                  Message* b = nullptr;
                  return w->body && Succeeded(GetTaskWork(w->body, &b)) && b->GetState() == 4;
              }),
              0);
    Press(input_cmd::kCancel | input_cmd::kLeftClick);
    EXPECT_EQ(mouse_, 7) << "copied only once the body has gone";
    EXPECT_GT(FramesUntil([&] { return GetRootTask() != inter; }), 0);
    // The 1 records the left click that came with the cancel input, and it reaches the caller's
    // flag by the time the old root is back.
    EXPECT_EQ(mouse_, 1);
}

TEST_F(MessageDialogTest, GoldenCentredLinesOfDifferentWidths) {
    ASSERT_EQ(Show(20, 2, "システムの設定を保存しました。\n次回の起動から有効です。\nＯＫ"), S_OK);
    ASSERT_NE(Opened(), nullptr);
    EXPECT_TRUE(fixtures::MatchesGolden("message-dialog-kind2", DrawFrame()));
}

}  // namespace

}  // namespace talvenia::engine
