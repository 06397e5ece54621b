// The message window as other parts reach it: creation and linking, the
// lookup of the work behind a node, showing and hiding with and without
// animation, and the forwarding functions.
#include <gtest/gtest.h>

#include "MessageWindowScene.h"

namespace talvenia::engine {

namespace {

using namespace AdvWindow;
using advwindowtest::MessageWindowScene;

class AdvWindowTest : public MessageWindowScene {
protected:
    // Holds the page text; the message tests fill it with Page() and pass it to ShowPage().
    lib::CRbtsStream stream_{1024};
};

TEST_F(AdvWindowTest, CreateLinksANodeOfTheGivenPriorities) {
    GsUIF::CControl control;
    ASSERT_TRUE(control.BuildRoot());
    // The false leaves the window without a skin; this test needs just the node, the work and the
    // items.
    CreateWindow(false, &control);
    EXPECT_EQ(node_->GetParent(), GetRootTask());
    EXPECT_EQ(node_->GetMovePriority(), 10u);
    EXPECT_EQ(node_->GetDrawPriority(), 0x06002738u);
    EXPECT_TRUE(IsActive(node_));
    EXPECT_EQ(node_->GetMoveFunc(), &AdvWindowMoveFunc);
    EXPECT_EQ(node_->GetDrawFunc(), &AdvWindowDrawFunc);
    EXPECT_STREQ(work_->GetClassName(), "CTWork_AdvWindow");
    EXPECT_EQ(work_->Node(), node_);
    EXPECT_EQ(GetInfoPack(node_), &pack_);
    // Set up but invisible and not shown.
    EXPECT_EQ(work_->Flags(), 0x3u);
    EXPECT_EQ(work_->MessageText().Alpha(), 0u);
    EXPECT_FALSE(IsShown(node_));

    // The window's item on layer 0, the texts' items under it.
    GsUIF::CItem* item = work_->Item();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetParent(), control.GetRootItem());
    EXPECT_EQ(item->GetId(), 200);
    EXPECT_EQ(item->GetLayer(), 0);
    EXPECT_EQ(item->GetOwnerData(), work_);
    EXPECT_EQ(item->GetDesc().width, 800);
    EXPECT_EQ(item->GetDesc().height, 600);
    EXPECT_EQ(item->GetChildCount(), 2u);

    // A second initialisation starts from nothing.
    SAdvWindowCreateParam p;
    // The parameter names no control, so the window ends up without an item and its old one has
    // left the control's root. That also matters for the end of the test: the control is a local
    // and goes away before the fixture does.
    p.textureCount = 1;
    p.textureSizes = &kTextureSide;
    p.lineCapacity = 4;
    p.infoPack = &pack_;
    ASSERT_EQ(work_->Initialize(node_, &p), S_OK);
    EXPECT_EQ(work_->Item(), nullptr);
    EXPECT_EQ(control.GetRootItem()->GetChildCount(), 0u);
}

TEST_F(AdvWindowTest, CreateRefusesAnIncompleteParameter) {
    SAdvWindowCreateParam p;
    // Both calls are refused before a node exists, so node_ stays null.
    EXPECT_EQ(Create(&node_, GetRootTask(), nullptr), E_INVALIDARG);
    EXPECT_EQ(Create(&node_, GetRootTask(), &p), E_INVALIDARG);
    EXPECT_EQ(node_, nullptr);

    // Initialisation fails after linking: the node stays, disabled.
    p.textureCount = 1;
    p.textureSizes = &kTextureSide;
    p.infoPack = &pack_;
    // Just lineCapacity is missing compared with the parameter that works in the test above. The
    // result is the same E_INVALIDARG as before, so a caller has to look at the node pointer to
    // learn whether a node was left behind.
    EXPECT_EQ(Create(&node_, GetRootTask(), &p), E_INVALIDARG);
    ASSERT_NE(node_, nullptr);
    EXPECT_EQ(node_->GetParent(), GetRootTask());
    EXPECT_FALSE(IsActive(node_));
}

TEST_F(AdvWindowTest, TheLookupNamesAWorkOfAnotherClass) {
    CTaskInfo* other = tasks_->Add(GetRootTask(), "other");
    capture_.Clear();
    // Two failures are kept apart: HR_BAD_TASK_WORK for a node whose work is of another class, and
    // E_INVALIDARG for no node at all. The report names the class that was found.
    EXPECT_EQ(RequestClear(other), HR_BAD_TASK_WORK);
    EXPECT_TRUE(capture_.Contains("bad cast : from \"ScriptWork\""));
    EXPECT_EQ(SetMode(other, 0), HR_BAD_TASK_WORK);
    EXPECT_EQ(RequestClear(nullptr), E_INVALIDARG);
    // The queries answer their neutral value.
    EXPECT_FALSE(IsShown(other));
    EXPECT_FALSE(IsTextComplete(other));
    EXPECT_FALSE(IsMotionRunning(other));
    EXPECT_EQ(GetInfoPack(other), nullptr);
    EXPECT_FALSE(IsTextComplete(nullptr));
    EXPECT_FALSE(IsActive(nullptr));
    // FinishMotion() returns nothing, so the check is that both calls come back.
    FinishMotion(nullptr);
    FinishMotion(other);
}

TEST_F(AdvWindowTest, ShowAndHideAnimatedOrAtOnce) {
    CreateWindow();
    g_SystemInf.SetUiAnimation(true);
    ASSERT_EQ(Show(node_, true), S_OK);
    EXPECT_TRUE(IsMotionRunning(node_));
    // The first step just changes the state, and each one after it moves alpha by 42. Two steps
    // give 42 here; the three steps of the fade-out below give 256 - 2 * 42 = 172.
    Steps(2);
    EXPECT_EQ(work_->MessageText().Alpha(), 42u);
    // A repeated call succeeds without restarting the fade, which the unchanged alpha shows.
    EXPECT_EQ(Show(node_, true), S_OK) << "while fading in";
    EXPECT_EQ(work_->MessageText().Alpha(), 42u);
    FinishMotion(node_);
    // An animated show ends at 256, while showing at once, further down, gives 255. An expected
    // value has to fit the way the window was shown.
    EXPECT_EQ(work_->MessageText().Alpha(), 256u);
    EXPECT_EQ(Show(node_, true), S_OK) << "already shown";
    EXPECT_FALSE(IsMotionRunning(node_));

    ASSERT_EQ(Hide(node_, true), S_OK);
    Steps(3);
    EXPECT_EQ(work_->MessageText().Alpha(), 172u);
    EXPECT_EQ(Hide(node_, true), S_OK) << "while fading out";
    EXPECT_EQ(work_->MessageText().Alpha(), 172u);
    // Showing during a fade-out completes it and fades in from 0.
    ASSERT_EQ(Show(node_, true), S_OK);
    EXPECT_EQ(work_->MessageText().Alpha(), 0u);
    EXPECT_TRUE(IsShown(node_));
    Steps(2);
    // 42 is one step up from 0; a fade carried on from 172 would give another value.
    EXPECT_EQ(work_->MessageText().Alpha(), 42u);

    // Without UI animation, or without animate, at once.
    g_SystemInf.SetUiAnimation(false);
    ASSERT_EQ(Hide(node_, true), S_OK);
    EXPECT_FALSE(IsMotionRunning(node_));
    EXPECT_EQ(work_->MessageText().Alpha(), 0u);
    EXPECT_EQ(Hide(node_, true), S_OK) << "already hidden";
    ASSERT_EQ(Show(node_, true), S_OK);
    EXPECT_FALSE(IsMotionRunning(node_));
    EXPECT_EQ(work_->MessageText().Alpha(), 255u);
    g_SystemInf.SetUiAnimation(true);
    ASSERT_EQ(Hide(node_, false), S_OK);
    EXPECT_FALSE(IsMotionRunning(node_));
    EXPECT_FALSE(IsShown(node_));
    EXPECT_EQ(Show(nullptr, true), E_INVALIDARG);
    EXPECT_EQ(Hide(nullptr, true), E_INVALIDARG);
}

TEST_F(AdvWindowTest, LayoutFontsAndReservedEntries) {
    CreateWindow(false);
    // Starts at -1 so that the 0 expected later must have been written by the call.
    std::int32_t font = -1;
    EXPECT_EQ(GetMessageFont(node_, &font), E_FAIL) << "no skin yet";
    EXPECT_EQ(GetNameFont(node_, &font), E_FAIL);
    EXPECT_EQ(GetMessageFont(node_, nullptr), E_INVALIDARG);
    EXPECT_EQ(SetSkin(node_, 0, nullptr), E_INVALIDARG);
    const SAdvWindowSkinParam skin = fixtures::SkinParamOf(*FindWindowSkin("Normal"));
    ASSERT_EQ(SetSkin(node_, 0, &skin), S_OK);
    ASSERT_EQ(GetMessageFont(node_, &font), S_OK);
    EXPECT_EQ(font, 0);
    ASSERT_EQ(GetNameFont(node_, &font), S_OK);
    EXPECT_EQ(font, 0);

    // With neither a place nor a size, SetLayoutChecked() refuses and SetLayout() accepts.
    EXPECT_EQ(SetLayoutChecked(node_, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(SetLayout(node_, nullptr, nullptr), S_OK);
    const SSkinPoint at{67, 50};
    // The window does not simply take over the size: the width -1 becomes 800, and the height 120
    // comes back as 200.
    const SSkinSize size{-1, 120};
    ASSERT_EQ(SetLayout(node_, &at, &size), S_OK);
    SSkinPoint gotAt{};
    SSkinSize gotSize{};
    ASSERT_EQ(GetRect(node_, &gotAt, &gotSize), S_OK);
    EXPECT_EQ(gotAt.x, 67);
    EXPECT_EQ(gotAt.y, 50);
    EXPECT_EQ(gotSize.width, 800) << "a negative side takes the default size";
    EXPECT_EQ(gotSize.height, 200);
    EXPECT_EQ(GetRect(node_, nullptr, &gotSize), E_INVALIDARG);

    EXPECT_EQ(SetMode(node_, 1), E_NOTIMPL);
    SSkinWaitIcon icon{};
    CSkinVTextureList* textures = nullptr;
    // Icon 7 is refused, while icon 0 below is found with its four frames.
    EXPECT_EQ(GetWaitIcon(node_, &icon, &textures, true, 7), E_INVALIDARG);
    ASSERT_EQ(GetWaitIcon(node_, &icon, &textures, true, 0), S_OK);
    EXPECT_EQ(icon.frameCount, 4);
    EXPECT_EQ(RequestVideoRelease(node_), S_OK);
    EXPECT_EQ(RestoreVideo(node_), S_OK);
    EXPECT_EQ(RestyleTexts(node_), S_OK);
    EXPECT_EQ(SetPlainText(node_, true, true), S_OK);
    EXPECT_TRUE(work_->MessageText().Flags() & CAdvText::kPlainOption);
}

TEST_F(AdvWindowTest, MessagesThroughTheInterface) {
    CreateWindow();
    // Nonzero so that the text appears bit by bit; the checks before ShowAllText() need a page
    // that is still incomplete.
    g_SystemInf.SetTextSpeed(40);
    Page(stream_, "名前\n本文の一行。");
    ASSERT_EQ(ShowPage(stream_, true), S_OK);
    EXPECT_FALSE(IsTextComplete(node_));
    std::int32_t progress = -1;
    EXPECT_EQ(GetMessageProgress(node_, nullptr), E_INVALIDARG);
    ASSERT_EQ(GetMessageProgress(node_, &progress), S_OK);
    EXPECT_EQ(progress, work_->MessageText().Progress());
    EXPECT_EQ(ShowAllText(node_), S_OK);
    EXPECT_TRUE(IsTextComplete(node_));
    // The second call finds the text already complete and still answers S_OK.
    EXPECT_EQ(ShowAllText(node_), S_OK) << "whatever the text reports";
    gpu::Rect r{};
    EXPECT_EQ(GetTextRect(node_, &r), S_OK);

    // A node whose move is disabled is not alive: nothing is cleared.
    ASSERT_EQ(node_->Disable(), S_OK);
    // S_OK does not mean that something was cleared. The six characters of the second line are
    // still there, the first line having gone to the name; the same call clears them once the node
    // is enabled.
    EXPECT_EQ(ClearText(node_), S_OK);
    EXPECT_EQ(work_->MessageText().Field().CharCount(), 6u);
    EXPECT_EQ(ShowStoredMessage(node_), S_OK);
    ASSERT_EQ(node_->Enable(), S_OK);
    EXPECT_EQ(ClearText(node_), S_OK);
    EXPECT_EQ(work_->MessageText().Field().CharCount(), 0u);
    EXPECT_EQ(work_->Flags() & 0x2, 0u);
}

TEST_F(AdvWindowTest, TheStoredMessageComesFromTheInfoPack) {
    CreateWindow();
    g_SystemInf.SetTextSpeed(0);
    Page(stream_, "先の文。");
    // Four characters without a name line, so that something old is on show. The 7 counted at the
    // end, not 4 + 7 = 11, proves that the old page was replaced.
    ASSERT_EQ(ShowPage(stream_, false), S_OK);
    ASSERT_EQ(pack_.stream.AppendText(text::Cp932("話す人\n頁の本文です。")), S_OK);
    // Marks the first line of the pack's text as the name: three characters go to the name text
    // and seven to the message.
    pack_.nameFlags = 1;
    pack_.textNumber = 7;
    ASSERT_EQ(RequestClear(node_), S_OK);
    ASSERT_EQ(ShowStoredMessage(node_), S_OK);
    EXPECT_EQ(work_->NameText().Field().CharCount(), 3u);
    EXPECT_EQ(work_->MessageText().Field().CharCount(), 7u);
    // This 7 is the pack's textNumber; that the message also has seven characters is a
    // coincidence.
    EXPECT_EQ(work_->MessageText().Tag(), 7u);
    // The mask looks at three bits: 0x1 and 0x2 have to be set and 0x100 clear.
    EXPECT_EQ(work_->Flags() & 0x103, 0x3u);
}

}  // namespace

}  // namespace talvenia::engine
