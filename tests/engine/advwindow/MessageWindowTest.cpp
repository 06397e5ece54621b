// The message window work: fades and their steps, showing at once, the
// name and message texts, text settings from the skin and the scene, wait
// icons, sizes and the name area of a cramped skin.
#include <gtest/gtest.h>

#include <vector>

#include "MessageWindowScene.h"

namespace talvenia::engine {

namespace {

using namespace AdvWindow;
using advwindowtest::MessageWindowScene;

// The tests step the work by hand, so alpha, opacity and state index can be compared after an
// exact number of frames. In these tests the state index is 0 before a first motion, 3 once an
// opening motion has been requested, 4 after a plain close, 5 while a motion is under way and 1
// when the work is idle again.
class MessageWindowTest : public MessageWindowScene {
protected:
    std::uint8_t BaseOpacity() {
        auto* frame =
            dynamic_cast<CWindowRender_VariableLayer*>(work_->MessageRender().Layers()[0].get());
        // These checks are EXPECT because gtest's ASSERT macros only work in functions that return
        // void. The null case therefore has to be handled again in the return, where it gives 0.
        EXPECT_NE(frame, nullptr);
        EXPECT_EQ(work_->MessageRender().Update(), S_OK);
        return frame != nullptr ? frame->Frame().GetOpacity() : 0;
    }
    // The alpha of both texts after each step until the motion ends.
    std::vector<std::uint32_t> FadeSteps() {
        std::vector<std::uint32_t> seen;
        // The limit of 20 keeps a motion that never ends from hanging the test. A 200 ms fade at
        // 33 ms a step needs 8.
        for (int i = 0; i < 20 && work_->IsMotionRunning(); ++i) {
            EXPECT_EQ(work_->Step(33), S_OK);
            EXPECT_EQ(work_->NameText().Alpha(), work_->MessageText().Alpha());
            seen.push_back(work_->MessageText().Alpha());
        }
        return seen;
    }
    // Page() resets this stream before writing to it, so each page replaces the one before.
    lib::CRbtsStream stream_{1024};
};

// Alpha is 256 x elapsed / 200, cut to a whole number: 33 ms gives 42.24, so 42, and 165 ms gives
// 211.2, so 211. At 231 ms the fade is past its end and alpha is held at 256. Seven timed steps
// and the entering one make the eight values.
TEST_F(MessageWindowTest, FadesStepAfterTheStateChangeFrame) {
    CreateWindow();
    const std::uint32_t ms = 200;
    ASSERT_EQ(work_->StartMotion(kMotionFadeIn, &ms), S_OK);
    // The window counts as shown from the request on, while its alpha is still 0.
    EXPECT_TRUE(work_->IsShown());
    EXPECT_EQ(work_->StateIndex(), 3u);
    // The first step only enters the motion state.
    EXPECT_EQ(FadeSteps(), (std::vector<std::uint32_t>{0, 42, 84, 126, 168, 211, 253, 256}));
    EXPECT_EQ(work_->StateIndex(), 1u);
    EXPECT_EQ(work_->Motion(), nullptr);

    ASSERT_EQ(work_->StartMotion(kMotionFadeOut, &ms), S_OK);
    EXPECT_FALSE(work_->IsShown());
    EXPECT_EQ(work_->MessageText().Alpha(), 256u);
    // Each value is 256 minus the fade-in's at the same time, such as 256 - 42 = 214. Scaling the
    // remaining time instead would give 256 x 167 / 200 = 213.
    EXPECT_EQ(FadeSteps(), (std::vector<std::uint32_t>{256, 214, 172, 130, 88, 45, 3, 0}));
    EXPECT_EQ(work_->StateIndex(), 1u);
}

// A refused fade must not touch the window: no motion object, not shown, and the state index still
// 0.
TEST_F(MessageWindowTest, AFadeOfNoTimeIsRefused) {
    CreateWindow();
    const std::uint32_t zero = 0;
    for (const std::uint32_t kind : {kMotionFadeIn, kMotionFadeOut}) {
        EXPECT_EQ(work_->StartMotion(kind, &zero), E_INVALIDARG);
        EXPECT_EQ(work_->Motion(), nullptr);
        EXPECT_FALSE(work_->IsShown());
        EXPECT_EQ(work_->StateIndex(), 0u);
        // Stepping after the refusal must not move the state either; the second pass of the loop
        // finds it still at 0.
        Steps(2);
    }
    EXPECT_EQ(work_->StartMotion(kMotionKindCount, &zero), E_INVALIDARG);
    // A fade reads its length through the pointer, so null is refused as well, whereas the plain
    // motions are requested with null.
    EXPECT_EQ(work_->StartMotion(kMotionFadeIn, nullptr), E_INVALIDARG);
}

// Unlike a refused fade, these requests change the shown flag and the state index before they
// return E_NOTIMPL. A caller must not read that error as "nothing happened".
TEST_F(MessageWindowTest, PlainOpenAndCloseAreNotBuilt) {
    CreateWindow();
    EXPECT_EQ(work_->StartMotion(kMotionOpenPlain, nullptr), E_NOTIMPL);
    EXPECT_TRUE(work_->IsShown());
    EXPECT_EQ(work_->StateIndex(), 3u);
    EXPECT_EQ(work_->StartMotion(kMotionClosePlain, nullptr), E_NOTIMPL);
    EXPECT_FALSE(work_->IsShown());
    EXPECT_EQ(work_->StateIndex(), 4u);
    Steps(2);  // no motion: back to idle
    EXPECT_EQ(work_->StateIndex(), 1u);
}

TEST_F(MessageWindowTest, FinishingAFadeEndsItInItsFinalLook) {
    CreateWindow();
    const std::uint32_t ms = 200;
    struct Case {
        std::uint32_t kind;
        std::uint32_t alpha;
    };
    for (const Case c : {Case{kMotionFadeIn, 256}, Case{kMotionFadeOut, 0}}) {
        ASSERT_EQ(work_->StartMotion(c.kind, &ms), S_OK);
        // The first step only enters the motion, so three steps are 66 ms of the 200 and the fade
        // is still under way.
        Steps(3);
        ASSERT_TRUE(work_->IsMotionRunning());
        EXPECT_EQ(work_->FinishMotion(), S_OK);
        EXPECT_EQ(work_->MessageText().Alpha(), c.alpha);
        EXPECT_EQ(work_->NameText().Alpha(), c.alpha);
        EXPECT_FALSE(work_->IsMotionRunning());
        // With nothing left to finish the answer is S_FALSE, which SUCCEEDED() still accepts; only
        // a comparison with S_OK tells the two apart.
        EXPECT_EQ(work_->FinishMotion(), S_FALSE);
        Steps(1);  // state 5 without a motion
        EXPECT_EQ(work_->StateIndex(), 1u);
    }
}

// The drawn opacity is the player's setting times alpha / 256. At 200 a finished fade-in gives 200
// x 256 / 256 = 200, while the 255 of ShowNow() gives 200 x 255 / 256 = 199.2, cut to 199.
TEST_F(MessageWindowTest, ShowNowOpensAt255AndCompletesARunningFade) {
    g_SystemInf.SetWindowOpacity(200);
    CreateWindow();
    const std::uint32_t ms = 200;
    ASSERT_EQ(work_->StartMotion(kMotionFadeIn, &ms), S_OK);
    (void)FadeSteps();
    EXPECT_EQ(BaseOpacity(), 200) << "a finished fade-in is at 256";

    ASSERT_EQ(work_->StartMotion(kMotionFadeOut, &ms), S_OK);
    // Stops in the middle of the fade-out, so ShowNow() has to drop a live motion and turn a
    // window on its way out back into a shown one.
    Steps(3);
    ASSERT_EQ(work_->ShowNow(), S_OK);
    EXPECT_EQ(work_->Motion(), nullptr);
    EXPECT_TRUE(work_->IsShown());
    EXPECT_EQ(work_->MessageText().Alpha(), 255u);
    EXPECT_EQ(work_->NameText().Alpha(), 255u);
    EXPECT_EQ(BaseOpacity(), 199);

    ASSERT_EQ(work_->HideNow(), S_OK);
    EXPECT_FALSE(work_->IsShown());
    EXPECT_EQ(work_->MessageText().Alpha(), 0u);
    EXPECT_EQ(work_->Flags() & 0x3, 0x3u) << "a hidden window is still drawn, at 0";
}

TEST_F(MessageWindowTest, NamesMessagesAndClearing) {
    CreateWindow();
    g_SystemInf.SetTextSpeed(0);
    Page(stream_, "アリス\n一行目です。");
    ASSERT_EQ(ShowPage(stream_, true), S_OK);
    EXPECT_FALSE(work_->IsMessageRevealing()) << "text speed 0: at once";
    EXPECT_EQ(work_->Flags() & 0x3, 0x3u);
    EXPECT_EQ(work_->MessageText().Field().CharCount(), 6u);
    EXPECT_EQ(work_->NameText().Field().CharCount(), 3u);

    // A page of only a name replaces the name and keeps the message.
    Page(stream_, "ボブ");
    ASSERT_EQ(ShowPage(stream_, true, 1), S_OK);
    EXPECT_EQ(work_->MessageText().Field().CharCount(), 6u);
    EXPECT_EQ(work_->NameText().Field().CharCount(), 2u);

    // Without a clear request the page's new lines are added to the message.
    Page(stream_, "一行目です。\n二行目です。");
    // Called directly because ShowPage() passes 0 as the second argument, where this page needs 1.
    // The first line is already on screen, so only the second is added: 6 + 6 = 12 characters, not
    // 18.
    ASSERT_EQ(work_->ShowMessage(1, 1, 0, false, stream_.LineCount(), stream_.Lines(), {}, 0),
              S_OK);
    EXPECT_EQ(work_->MessageText().Field().CharCount(), 12u);
    EXPECT_EQ(work_->Flags() & 0x2, 0u) << "no name: the name part is not drawn";

    // The request only sets a flag. The next page does the clearing and takes the flag down, so
    // the message then holds just the 5 new characters and the old name is gone.
    ASSERT_EQ(work_->RequestClear(), S_OK);
    EXPECT_EQ(work_->Flags() & 0x100, 0x100u);
    Page(stream_, "新しい頁。");
    ASSERT_EQ(ShowPage(stream_, false), S_OK);
    EXPECT_EQ(work_->MessageText().Field().CharCount(), 5u);
    EXPECT_EQ(work_->NameText().Field().CharCount(), 0u);
    EXPECT_EQ(work_->Flags() & 0x102, 0u);

    // A name with no line to read it from.
    EXPECT_EQ(work_->ShowMessage(1, 0, 0, true, 0, stream_.Lines(), {}, 0), E_INVALIDARG);
}

TEST_F(MessageWindowTest, RevealAndShowAll) {
    CreateWindow();
    g_SystemInf.SetTextSpeed(50);
    Page(stream_, "ゆっくり現れる文字の列。");
    ASSERT_EQ(ShowPage(stream_, false), S_OK);
    // Four steps are 132 ms, too short at speed 50 for the 12 characters to appear.
    Steps(4);
    EXPECT_TRUE(work_->IsMessageRevealing());
    EXPECT_FALSE(AdvWindow::IsTextComplete(node_));
    ASSERT_EQ(work_->ShowAllText(), S_OK);
    EXPECT_FALSE(work_->IsMessageRevealing());
    EXPECT_EQ(work_->ShowAllText(), S_OK) << "not revealing counts as success";
    gpu::Rect r{};
    ASSERT_EQ(work_->GetTextRect(&r), S_OK);
    // The rectangle is in screen coordinates, so it includes the window's position of (100, 300).
    EXPECT_GT(r.left, 100 + 16);
    EXPECT_GE(r.top, 300 + 16);
}

// The size percentage, colours and font override reach the message text only; the name keeps the
// skin's values while all of them are set.
TEST_F(MessageWindowTest, TextSettingsFromSkinSceneAndPlayer) {
    CreateWindow();
    struct Scene final : ISceneTextParam {
        std::uint32_t GetTextSizePercent() const override { return 150; }
        std::uint32_t GetTextColour() const override { return 0x123456; }
        std::uint32_t GetTextSubColour() const override { return 0x654321; }
    } scene;
    SAdvTextFont font;
    SAdvTextDefaults d;
    ASSERT_EQ(CTWork_AdvWindow::MessageDefaultsCallback(&font, &d, work_), S_OK);
    // The unary plus makes a temporary value, so gtest, which takes its operands by reference,
    // does not bind to the field itself.
    EXPECT_EQ(+d.height, 24) << "no scene settings: 100 %";
    EXPECT_EQ(+d.textColour, 0xFFFFFFu);
    EXPECT_EQ(+d.decorationColour, 0u);

    SetSceneTextParam(&scene);
    pack_.fontOverride = 2;
    ASSERT_EQ(CTWork_AdvWindow::MessageDefaultsCallback(&font, &d, work_), S_OK);
    // 24 x 150 / 100 = 36. The scaling goes into the defaults, while the font's own height stays
    // 24.
    EXPECT_EQ(+d.height, 36);
    EXPECT_EQ(+d.fontId, 2u);
    EXPECT_EQ(+font.height, 24);
    EXPECT_EQ(+d.rubyHeight, 12);
    EXPECT_EQ(+d.skinValue2, 0xFFFF) << "line height from the font";
    EXPECT_EQ(+d.textColour, 0x123456u);
    EXPECT_EQ(+d.decorationColour, 0x654321u);
    EXPECT_EQ(+d.level, 6);
    ASSERT_EQ(CTWork_AdvWindow::NameDefaultsCallback(&font, &d, work_), S_OK);
    EXPECT_EQ(+d.height, 24);
    EXPECT_EQ(+d.fontId, 0u);
    EXPECT_EQ(+d.rubyHeight, 0);
    EXPECT_EQ(+d.textColour, 0xFFFFFFu);
    EXPECT_EQ(+d.decorationColour, 0u);
    // The scene object lives on this function's stack, so the pointer to it is withdrawn before
    // the test ends.
    SetSceneTextParam(nullptr);
    pack_.fontOverride = -1;

    STextCharStyle style;
    // The defaults still hold the name's values from the last callback, height 24 included; only
    // the shadow is switched on by hand.
    d.shadow = 1;
    ASSERT_EQ(CTWork_AdvWindow::TextStyleCallback(&style, &font, &d, nullptr), S_OK);
    EXPECT_EQ(style.flags, kCharShadow);
    EXPECT_EQ(style.shadowAlpha, 200);
    EXPECT_EQ(style.heightOverride, 24);
    EXPECT_EQ(CTWork_AdvWindow::TextStyleCallback(&style, nullptr, &d, nullptr), E_INVALIDARG);
    EXPECT_EQ(CTWork_AdvWindow::MessageDefaultsCallback(&font, &d, nullptr), E_FAIL);

    // Per-character colours: only an entry in use answers.
    const bool was = g_SystemInf.GetCharaTextColour();
    const bool wasOn[2] = {g_SystemInf.IsCharaColourOn(3), g_SystemInf.IsCharaColourOn(4)};
    ASSERT_TRUE(g_SystemInf.SetCharaColour(3, 0x00112233));
    ASSERT_TRUE(g_SystemInf.SetCharaColourOn(3, true));
    ASSERT_TRUE(g_SystemInf.SetCharaColourOn(4, false));  // the entry's top byte set
    struct Case {
        bool on;
        std::uint32_t index, expected;
    };
    // 0xFFFFFFFF means "no colour of its own". It comes back for an entry switched off, for index
    // 29 and, with the whole feature off, even for entry 3.
    for (const Case c : {Case{true, 3, 0x00112233}, Case{true, 4, 0xFFFFFFFF},
                         Case{true, 29, 0xFFFFFFFF}, Case{false, 3, 0xFFFFFFFF}}) {
        g_SystemInf.SetCharaTextColour(c.on);
        EXPECT_EQ(CTWork_AdvWindow::ColourCallback(c.index, work_), c.expected) << c.index;
    }
    g_SystemInf.SetCharaTextColour(was);
    (void)g_SystemInf.SetCharaColourOn(3, wasOn[0]);  // indices in range
    (void)g_SystemInf.SetCharaColourOn(4, wasOn[1]);
}

TEST_F(MessageWindowTest, WaitIconsAndSizesNeedASkin) {
    CreateWindow(false);
    SSkinWaitIcon icon{};
    CSkinVTextureList* textures = nullptr;
    EXPECT_EQ(work_->GetWaitIcon(true, 0, &icon, &textures), HR_NOT_READY);
    // A size of -1 stands for the skin's default, so it cannot be resolved before a skin is set.
    const SSkinSize byDefault{-1, 200};
    EXPECT_EQ(work_->SetSize(&byDefault), E_FAIL);

    const SAdvWindowSkinParam skin = fixtures::SkinParamOf(*FindWindowSkin("Normal"));
    ASSERT_EQ(work_->SetSkin(0, &skin), S_OK);
    EXPECT_EQ(work_->GetWaitIcon(true, 7, &icon, &textures), E_INVALIDARG);
    EXPECT_EQ(work_->GetWaitIcon(true, 0, nullptr, &textures), E_INVALIDARG);
    // Icon 6 is the last one accepted. The sample icons are stacked 16 pixels apart from y 96, so
    // this one is at 192.
    ASSERT_EQ(work_->GetWaitIcon(true, 6, &icon, &textures), S_OK);
    EXPECT_EQ(icon.image.y, 96 + 16 * 6);
    EXPECT_EQ(textures->GetCount(), 1u);
    ASSERT_EQ(work_->GetWaitIcon(false, 0, &icon, &textures), S_OK);
    EXPECT_EQ(icon.frameCount, 0) << "the sample skin has no hidden icons";

    ASSERT_EQ(work_->SetSize(&byDefault), S_OK);
    SSkinSize size{};
    ASSERT_EQ(work_->GetSize(&size), S_OK);
    EXPECT_EQ(size.width, 800);
    EXPECT_EQ(size.height, 200);
    // Zero is a real size and is kept as given; only -1 is replaced by the default.
    const SSkinSize given{640, 0};
    ASSERT_EQ(work_->SetSize(&given), S_OK);
    ASSERT_EQ(work_->GetSize(&size), S_OK);
    EXPECT_EQ(size.width, 640);
    EXPECT_EQ(size.height, 0);
    EXPECT_EQ(work_->SetPosition(nullptr), E_INVALIDARG);
    EXPECT_EQ(work_->GetSize(nullptr), E_INVALIDARG);

    // Each bad copy differs from the accepted skin in one field, so the refusal can only come from
    // that field.
    SAdvWindowSkinParam bad = skin;
    bad.nameVertical.origin = 3;
    EXPECT_EQ(work_->SetSkin(0, &bad), E_INVALIDARG);
    bad = skin;
    bad.imageList = nullptr;
    EXPECT_EQ(work_->SetSkin(0, &bad), E_INVALIDARG);
}

// A name window whose margins take all of its width.
class CrampedNameTest : public MessageWindowTest {
protected:
    fixtures::SkinRecord Skin() const override {
        fixtures::SkinRecord r = fixtures::SampleSkin("Normal", "wnd_normal.4ag");
        // The first two values add up to 24, which is 4 more than the 20 further on and agrees
        // with the width of -4 in the log.
        r.nameWindow->size = std::array<std::int32_t, 5>{12, 12, 0, 20, 44};
        return r;
    }
};

TEST_F(CrampedNameTest, TheNameAreaKeepsOnePixelAndShowingGoesOn) {
    CreateWindow();
    // Clears what creating the window logged, so the line found below was written after this
    // point.
    capture_.Clear();
    ASSERT_EQ(work_->ShowNow(), S_OK);
    EXPECT_TRUE(work_->IsShown());
    EXPECT_TRUE(capture_.Contains("name area -4 x 24"));
    Page(stream_, "名\n本文。");
    ASSERT_EQ(ShowPage(stream_, true), S_OK);
    Steps(3);
    // Drawing has to happen between BeginScene() and EndScene().
    ASSERT_EQ(g_Graphics.BeginScene(), S_OK);
    EXPECT_EQ(work_->Draw(), S_OK);
    ASSERT_EQ(g_Graphics.EndScene(), S_OK);
}

// A task function returns no HRESULT. It returns Error and passes the code to the fatal hook, once
// for each failed call.
TEST_F(MessageWindowTest, TheTaskFunctionsReportFailuresAsFatal) {
    CreateWindow();
    EXPECT_EQ(AdvWindowMoveFunc(node_), TaskResult::Continue);
    EXPECT_EQ(AdvWindowDrawFunc(node_), TaskResult::Continue);
    EXPECT_TRUE(tasks_->hooks.fatal.empty());

    // A node of another work.
    CTaskInfo* other = tasks_->Add(GetRootTask(), "other");
    EXPECT_EQ(AdvWindowMoveFunc(other), TaskResult::Error);
    EXPECT_EQ(AdvWindowDrawFunc(other), TaskResult::Error);
    EXPECT_EQ(tasks_->hooks.fatal, (std::vector<HRESULT>{HR_BAD_TASK_WORK, HR_BAD_TASK_WORK}));
}

// After its video resources are released and restored, the window must show and draw without a new
// skin or layout.
TEST_F(MessageWindowTest, VideoReleaseAndRestore) {
    CreateWindow();
    ASSERT_EQ(work_->RequestVideoRelease(), S_OK);
    ASSERT_EQ(work_->RestoreVideo(), S_OK);
    ASSERT_EQ(work_->ShowNow(), S_OK);
    ASSERT_EQ(g_Graphics.BeginScene(), S_OK);
    EXPECT_EQ(work_->Draw(), S_OK);
    ASSERT_EQ(g_Graphics.EndScene(), S_OK);
}

}  // namespace

}  // namespace talvenia::engine
