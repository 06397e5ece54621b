// The backlog over a scene root, driven frame by frame: the list's set-up,
// its entries, scrolling, the focus walk, the fades and the close.
#include "engine/backlog/Backlog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../dialog/DialogFixture.h"
#include "../sound/SndTestSupport.h"
#include "engine/backlog/BacklogServices.h"
#include "engine/graphics/ScreenCopy.h"
#include "engine/save/SaveState.h"
#include "engine/save/TextHistory.h"
#include "engine/sound/SoundState.h"
#include "engine/sound/SoundSystem.h"
#include "platform/audio/AudioSystem.h"
#include "engine/ui/UIFScrollBar.h"
#include "fixtures/ScopedReset.h"

namespace talvenia::engine {

namespace {

class WheelHost : public dialogtest::FakeInputHost {
public:
    // Stays in force on each frame until the test sets it back, unlike the commands, which Keys()
    // clears after its frame.
    std::int32_t wheel = 0;
    std::int32_t GetWheelNotches() const override { return wheel; }
};

// Tests add messages to the shared history, call Open() to run the backlog until it waits for
// input, then drive it through host commands, messages to single items or notices to the root
// item. While it is open the backlog's task is the root, and the scene becomes the root again once
// it has closed.
class BacklogTest : public dialogtest::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        // The input host is registered by address and is a member of this fixture, so TearDown()
        // unregisters it before the member is destroyed.
        SetSkipStateHost(&host_);
        g_SystemInf.SetUiAnimation(true);
        g_SystemInf.SetAutoSelectDefault(false);
        g_SystemInf.SetHeavyEffects(0);  // the blur only in the pictures
        ASSERT_EQ(CreateScreenCopyTexture(), S_OK);
        // The picture and the screen copy texture are set up here, ahead of any Open().
        WriteMember("wnd", "Log.4ag", fixtures::BacklogPicture().Build());
        CTextRecord& h = TextHistory();
        h.SetCapacity(500);
        ASSERT_EQ(h.SetLineWidth(72), S_OK);
    }
    void TearDown() override {
        DeleteScreenCopyTexture();
        SetSkipStateHost(nullptr);
        DialogFixture::TearDown();
    }

    // A message of lines "m<n>-<k>" with voice number n + 1 (0: none).
    void AddMessage(std::uint32_t lines, bool voice = true) {
        // The message number grows with voiceless messages too, so voice numbers follow the
        // message's position: after one voiced and one voiceless message, the next voice is 3.
        std::vector<std::string> texts;
        for (std::uint32_t k = 0; k < lines; ++k)
            texts.push_back("m" + std::to_string(messages_) + "-" + std::to_string(k));
        // Pointers are collected after all texts are in place. Taken while the vector still grows,
        // they could dangle once its strings move.
        std::vector<const char*> p;
        for (const std::string& t : texts)
            p.push_back(t.c_str());
        ASSERT_EQ(AddTextHistory(p.data(), lines, voice ? messages_ + 1 : 0, 0, -1, -1, false,
                                 nullptr, 0, 0),
                  S_OK);
        ++messages_;
    }
    // Exactly total history lines of one-line messages (a first of two
    // lines for an even count).
    void FillLines(std::uint32_t total) {
        // Expects an empty history. The first message adds its own lines, and each later one adds
        // a separator plus one line, so the count moves in twos: 1, 3, 5 up to an odd total, or 2,
        // 4, 6 up to an even one. With an odd total, text is on the even lines and separators on
        // the odd ones.
        if (total % 2 == 0)
            AddMessage(2);
        while (TextHistory().GetLineCount() < total)
            AddMessage(1);
        ASSERT_EQ(TextHistory().GetLineCount(), total);
    }
    CTWork_Record* List() {
        CTaskInfo* root = GetRootTask();
        // The cast gives null while the root is still some other task, so callers can poll this
        // during opening and closing.
        auto* inter =
            root != nullptr ? dynamic_cast<CTWork_RecordInter*>(root->GetWork()) : nullptr;
        CTWork_Record* w = nullptr;
        if (inter == nullptr || inter->list == nullptr || Failed(GetRecordWork(inter->list, &w)))
            return nullptr;
        return w;
    }
    // Opens the backlog and runs it until it waits for input.
    CTWork_Record* Open(std::uint8_t mouseMode = 0) {
        // Remembered before the request, because the backlog replaces it as the root. EndBacklog()
        // and the closing tests wait for this task to return.
        scene_ = GetRootTask();
        EXPECT_EQ(TMakeRecordInter(nullptr, mouseMode), S_OK);
        // State 9 is the one in which the list waits for input, after set-up and fade-in.
        EXPECT_GT(FramesUntil([&] { return List() != nullptr && List()->GetState() == 9; }), 0);
        return List();
    }
    void EndBacklog() {
        // Ends whatever task is the root, so it must be called while the backlog is open.
        // Otherwise the scene itself would be ended.
        EndTask(GetRootTask());
        EXPECT_GT(FramesUntil([&] { return GetRootTask() == scene_; }), 0);
    }
    void Input(GsUIF::CItem* item, std::uint32_t pressed) {
        // Goes straight to one item and bypasses the host, so no frame has to run.
        GsUIF::SInputPayload in{pressed, pressed, pressed, 0};
        item->SendMessage(GsUIF::kMsgInput, &in);
    }
    // One frame with the given commands on the backlog's input host.
    void Keys(std::uint32_t pressed, std::uint32_t held = 0, std::uint32_t ms = 16) {
        host_.pressed = pressed;
        // A pressed command also counts as held. Both are cleared after the frame, so later frames
        // see no input.
        host_.held = held | pressed;
        Frame(ms);
        host_.pressed = host_.held = 0;
    }
    GsUIF::CItem* Focus() { return GsUIF::g_UIControl.GetFocusItem(); }

    const fixtures::ScopedReset reset_{ResetSaveState, ResetBacklogState};
    WheelHost host_;
    std::uint32_t messages_ = 0;
    CTaskInfo* scene_ = nullptr;
};

TEST_F(BacklogTest, ANullHistoryIsRefused) {
    CTWork_Record w;
    capture_.Clear();
    EXPECT_EQ(w.Setup(nullptr, nullptr, 0), E_INVALIDARG);
    EXPECT_TRUE(capture_.Contains("error"));
}

// The story accepts message lines of 1024 bytes; the history cuts them into
// lines of its width, and the list must show every such line.
TEST_F(BacklogTest, TheWidestHistoryLinesOfTheLongestMessageLineAreShown) {
    std::string wide, narrow;
    for (int i = 0; wide.size() < 1024; ++i) {
        // Full-width characters, each distinct within a history line.
        wide += static_cast<char>(0x88 + (i / 94) % 8);
        // Lead bytes from 0x88 with trail bytes 0x9F to 0xFC form two-byte characters. As 94 trail
        // bytes follow each other before one repeats, the 36 characters of a history line all
        // differ.
        wide += static_cast<char>(0x9F + i % 94);
    }
    for (int i = 0; narrow.size() < 1024; ++i)
        narrow += static_cast<char>(0x21 + i % 94);
    for (const std::string& line : {wide, narrow}) {
        TextHistory().Clear();
        const char* lines[] = {line.c_str()};
        ASSERT_EQ(AddTextHistory(lines, 1, 0, 0, -1, -1, false, nullptr, 0, 0), S_OK);
        ASSERT_EQ(TextHistory().GetLineCount(), 15u);
        CTWork_Record* w = Open();
        ASSERT_NE(w, nullptr) << "the list was set up";
        EXPECT_EQ(w->GetTop(), 1u);
        EndBacklog();
    }
}

TEST_F(BacklogTest, TheListOpensAtTheNewestPage) {
    // The list has 14 slots, so the opening top is the line count less 14, but not below 0, and
    // the scroll bar is enabled from 15 lines on.
    struct Case {
        std::uint32_t lines, top;
        bool scrollEnabled;
    } const cases[] = {{10, 0, false}, {14, 0, false}, {15, 1, true}, {40, 26, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        TextHistory().Clear();
        FillLines(c.lines);
        ASSERT_EQ(TextHistory().GetLineCount(), c.lines);
        CTWork_Record* w = Open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetTop(), c.top);
        EXPECT_EQ(w->GetInitialTop(), c.top);
        const CTWork_Record::SScrollRecord& s = w->GetScroll();
        EXPECT_EQ(!s.item->IsDisabled(), c.scrollEnabled);
        EXPECT_EQ(s.minimum, 0);
        EXPECT_EQ(s.maximum, static_cast<std::int32_t>(c.lines));
        EXPECT_EQ(s.step, 1);
        EXPECT_EQ(s.page, 14);
        const auto* form = static_cast<GsUIF::CScrollBarForm*>(s.item->GetUserData());
        const GsUIF::SScrollRange range{0, s.maximum, 1, 14};
        EXPECT_EQ(GsUIF::CScrollBarForm::GetValue(form, &range), static_cast<std::int32_t>(c.top));
        for (std::uint32_t i = c.top; i < c.lines; ++i)
            EXPECT_EQ(w->GetSlotLine(i % 14), static_cast<std::int32_t>(i));
        EndBacklog();
    }
}

TEST_F(BacklogTest, EntriesCoverTheirMessagesWithoutSeparators) {
    AddMessage(1);
    AddMessage(3);
    AddMessage(1, false);
    // Lines: 0 m0, 1 blank, 2-4 m1, 5 blank, 6 m2.
    CTWork_Record* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->GetTop(), 0u);
    struct Place {
        std::int32_t line, x, y, w, h;
    } const places[] = {
        {0, 130, 55, 550, 40}, {2, 130, 55 + 72, 550, 112}, {6, 130, 55 + 216, 550, 40}};
    for (std::uint32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const CTWork_Record::SEntry& e = w->GetEntry(k);
        EXPECT_EQ(e.line, places[k].line);
        EXPECT_EQ(e.item->GetAbsoluteX(), places[k].x);
        EXPECT_EQ(e.item->GetAbsoluteY(), places[k].y);
        EXPECT_EQ(e.item->GetWidth(), places[k].w);
        EXPECT_EQ(e.item->GetHeight(), places[k].h);
        EXPECT_FALSE(e.item->IsDisabled());
    }
    // Entries without a message keep existing with line -1, parked as disabled 10 by 10 items in
    // the corner, so code walking all 14 has to test the line.
    for (std::uint32_t k = 3; k < 14; ++k) {
        const CTWork_Record::SEntry& e = w->GetEntry(k);
        EXPECT_EQ(e.line, -1);
        EXPECT_EQ(e.item->GetAbsoluteX(), 0);
        EXPECT_EQ(e.item->GetAbsoluteY(), 0);
        EXPECT_EQ(e.item->GetWidth(), 10);
        EXPECT_EQ(e.item->GetHeight(), 10);
        EXPECT_TRUE(e.item->IsDisabled());
    }
    EXPECT_EQ(w->GetClose().item->GetDesc().linkUp, 2u) << "the last entry that can take the focus";
}

TEST_F(BacklogTest, SwitchAndWheelScrollWithinTheHistory) {
    g_SystemInf.SetWheelClosesHistory(false);
    FillLines(41);
    CTWork_Record* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->GetTop(), 27u);
    // 0x400 goes back a page of 14 and 0x800 forward a page, while a wheel notch moves one line,
    // positive towards older text. Results are held within 0 and 41 - 14 = 27: from 13 a page back
    // ends at 0, and from 15 a page forward ends at 27 instead of 29.
    struct Step {
        std::uint32_t pressed;
        std::int32_t wheel;
        std::uint32_t top;
    } const steps[] = {{0x400, 0, 13}, {0x400, 0, 0}, {0x400, 0, 0},  {0x800, 0, 14},
                       {0, 2, 12},     {0, -3, 15},   {0x800, 0, 27}, {0x800, 0, 27}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.top);
        host_.wheel = s.wheel;
        Keys(s.pressed);
        host_.wheel = 0;
        EXPECT_EQ(w->GetTop(), s.top);
    }
    EXPECT_EQ(w->GetState(), 9u) << "the wheel towards the player stays with the setting off";
    host_.wheel = -1;
    Frame(16);
    EXPECT_EQ(w->GetState(), 9u);

    // No wheel while an item holds the pointer.
    ASSERT_TRUE(w->GetEntry(0).item->SetFocus(true));
    ASSERT_TRUE(GsUIF::g_UIControl.SetCapture(w->GetEntry(0).item));
    host_.wheel = 2;
    Frame(16);
    EXPECT_EQ(w->GetTop(), 27u);
    ASSERT_TRUE(GsUIF::g_UIControl.ReleaseCapture(w->GetEntry(0).item));

    g_SystemInf.SetWheelClosesHistory(true);
    // The same notch at the same newest page that was ignored above closes the list now that the
    // setting is on.
    host_.wheel = -1;
    Frame(16);
    host_.wheel = 0;
    EXPECT_TRUE(w->IsClosing());
}

TEST_F(BacklogTest, ScrollingByOneLineLaysOutOneSlot) {
    FillLines(41);
    CTWork_Record* w = Open();
    ASSERT_NE(w, nullptr);
    const std::uint32_t before = w->GetLayoutCount();
    ASSERT_EQ(w->ScrollBy(-1, false), S_OK);
    EXPECT_EQ(w->GetLayoutCount(), before + 1);
    EXPECT_EQ(w->GetSlotLine(26 % 14), 26);
    ASSERT_EQ(w->ScrollBy(1, false), S_OK);
    EXPECT_EQ(w->GetLayoutCount(), before + 2);
}

TEST_F(BacklogTest, SelectWalksTheEntriesAndTheEdges) {
    FillLines(41);
    CTWork_Record* w = Open();
    ASSERT_NE(w, nullptr);
    // The newest page: lines 27..40, entries on the even lines.
    std::uint32_t last = 0;
    for (std::uint32_t k = 0; k < 14; ++k)
        if (w->GetEntry(k).line >= 0)
            last = k;
    // Below the last entry on the newest page there is nothing to scroll to, so the focus leaves
    // the list for the close button.
    Input(w->GetEntry(last).item, GsUIF::kCmdDown);
    EXPECT_EQ(Focus(), w->GetClose().item);

    ASSERT_EQ(w->ScrollBy(5 - static_cast<std::int32_t>(w->GetTop()), false), S_OK);
    ASSERT_EQ(w->GetTop(), 5u);
    Input(w->GetEntry(0).item, GsUIF::kCmdUp);
    EXPECT_EQ(w->GetTop(), 4u);
    EXPECT_EQ(Focus(), w->GetEntry(0).item);
    EXPECT_EQ(w->GetEntry(0).line, 4);

    ASSERT_EQ(w->ScrollBy(-4, false), S_OK);
    ASSERT_EQ(w->GetTop(), 0u);
    ASSERT_TRUE(w->GetEntry(0).item->SetFocus(false));
    Input(w->GetEntry(0).item, GsUIF::kCmdUp);
    EXPECT_EQ(w->GetTop(), 0u) << "nothing above line 0";
    EXPECT_EQ(Focus(), w->GetEntry(0).item);

    Input(w->GetEntry(0).item, GsUIF::kCmdDown);
    EXPECT_EQ(Focus(), w->GetEntry(1).item);

    // The focus entering the list.
    for (const bool backwards : {false, true}) {
        GsUIF::SInitialFocusPayload p{static_cast<std::uint8_t>(backwards), nullptr};
        w->GetRoot()->SendMessage(GsUIF::kMsgInitialFocus, &p);
        EXPECT_EQ(p.target, w->GetEntry(backwards ? 6 : 0).item);
    }
}

TEST_F(BacklogTest, TheOpenedListFocusesTheNewestEntryOnlyForTheKeyboard) {
    // SetUp() turns this setting off, and without it no entry would take the focus on opening.
    g_SystemInf.SetAutoSelectDefault(true);
    AddMessage(1);
    AddMessage(1);
    for (const std::uint8_t mouse : {0, 1}) {
        SCOPED_TRACE(mouse);
        CTWork_Record* w = Open(mouse);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Focus(), mouse == 0 ? w->GetEntry(1).item : nullptr);
        EndBacklog();
    }
}

TEST_F(BacklogTest, TheCloseButtonAndTheCancelCommandsClose) {
    AddMessage(1);
    struct Case {
        std::uint32_t pressed;  // 0: the close button is clicked
    } const cases[] = {{0}, {input_cmd::kCancel}, {input_cmd::kRightClick}, {input_cmd::kHistory}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        CTWork_Record* w = Open();
        ASSERT_NE(w, nullptr);
        // The click is sent as a notice to the root item, while the other cases go through the
        // input host and a frame.
        if (c.pressed == 0)
            Notify(w->GetRoot(), w->GetClose().item, GsUIF::kNotifyClicked);
        else
            Keys(c.pressed);
        EXPECT_TRUE(w->IsClosing());
        EXPECT_GT(FramesUntil([&] { return GetRootTask() == scene_; }), 0);
    }
}

TEST_F(BacklogTest, NoticesOfTheEntriesAndTheScrollBarReachTheList) {
    FillLines(41);
    CTWork_Record* w = Open(1);
    ASSERT_NE(w, nullptr);
    const CTWork_Record::SEntry& e = w->GetEntry(1);
    const std::int32_t serial =
        TextHistory().GetLine(static_cast<std::uint32_t>(e.line))->GetSerial();
    struct Step {
        std::int32_t code;
        std::uint32_t state;
        // The hover is kept as a line number but the highlight as the message's serial, which all
        // lines of one message share.
        std::int32_t hovered, highlighted;
    } const steps[] = {{GsUIF::kNotifyFocusByPointer, 1, e.line, serial},
                       {GsUIF::kNotifyPressed, 2, e.line, serial},
                       {GsUIF::kNotifyPointerOff, 0, -1, -1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.code);
        Notify(w->GetRoot(), e.item, s.code);
        EXPECT_EQ(e.state, s.state);
        EXPECT_EQ(w->GetHoveredLine(), s.hovered);
        EXPECT_EQ(w->GetHighlightedMessage(), s.highlighted);
    }

    // The thumb dragged to position 5.
    GsUIF::SValueNotify v;
    v.code = GsUIF::kNotifyPosition;
    v.item = w->GetScroll().item;
    v.value = 5;
    // Emptied first, so the comparison below proves that the drag makes exactly one sound, number
    // 0.
    dialogtest::Sounds().clear();
    w->GetRoot()->SendMessage(GsUIF::kMsgNotify, &v);
    EXPECT_EQ(w->GetTop(), 5u);
    EXPECT_EQ(w->GetSlotLine(5), 5);
    EXPECT_EQ(w->GetEntry(0).line, 6) << "line 5 is a separator";
    EXPECT_EQ(dialogtest::Sounds(), std::vector<std::int32_t>{0});
}

TEST_F(BacklogTest, BadIndicesAreRefused) {
    AddMessage(1);
    CTWork_Record* w = Open();
    ASSERT_NE(w, nullptr);
    // Valid entries are 0 to 13. Index 14 is a bad argument, whereas entry 5 exists but has no
    // message here, which gives a different error.
    EXPECT_EQ(w->FocusDown(14), E_INVALIDARG);
    EXPECT_EQ(w->FocusUp(14), E_INVALIDARG);
    EXPECT_EQ(w->FocusDown(5), E_FAIL) << "an entry without a line";
    EXPECT_EQ(w->SetState(10), E_INVALIDARG);
    EXPECT_EQ(w->GetState(), 9u);
}

TEST_F(BacklogTest, NothingOpensWhileARootSwitchIsPending) {
    AddMessage(1);
    CTaskInfo* other = CreateTask(nullptr, "");
    ASSERT_NE(other, nullptr);
    (void)RequestRootTask(other);  // the first request is taken
    capture_.Clear();
    // The call returns S_OK even though nothing opens. The refusal shows in the report, and the
    // root requested first still takes over on the next frame.
    EXPECT_EQ(TMakeRecordInter(nullptr, 0), S_OK);
    EXPECT_TRUE(capture_.Contains("error"));
    Frame(16);
    EXPECT_EQ(GetRootTask(), other);
    EXPECT_EQ(List(), nullptr);
    EndTask(other);
    Frame(16);
}

TEST_F(BacklogTest, TheFadesTake150MillisecondsAndTheCloseResumesTheScene) {
    AddMessage(1);
    scene_ = GetRootTask();
    ASSERT_EQ(TMakeRecordInter(nullptr, 0), S_OK);
    ASSERT_GT(FramesUntil([&] { return List() != nullptr && List()->GetState() == 2; }, 50), 0);
    CTWork_Record* w = List();
    // The fade is 256 * elapsed / 150 rounded down: 85 after 50 ms, 170 after 100 ms and 256 at
    // the end. Closing subtracts the same amounts from 256, giving 171, 86 and 0.
    for (const std::uint32_t fade : {85u, 170u, 256u}) {
        Frame(50);
        EXPECT_EQ(w->GetFade(), fade);
    }
    EXPECT_EQ(w->GetState(), 3u);
    Frame(16);
    Frame(16);
    ASSERT_EQ(w->GetState(), 9u);
    dialogtest::Sounds().clear();
    Keys(input_cmd::kCancel);
    EXPECT_TRUE(w->IsClosing());
    EXPECT_TRUE(w->GetRoot()->IsDisabled());
    // This frame starts the close and plays its sound. The fade begins to fall with the following
    // frame.
    Frame(50);
    EXPECT_EQ(dialogtest::Sounds(), std::vector<std::int32_t>{4});
    for (const std::uint32_t fade : {171u, 86u, 0u}) {
        Frame(50);
        EXPECT_EQ(w->GetFade(), fade);
    }
    EXPECT_GT(FramesUntil([&] { return GetRootTask() == scene_; }), 0);
}

TEST_F(BacklogTest, FadesAreCutWithoutInterfaceAnimationOrWithFastForward) {
    AddMessage(1);
    for (const bool animation : {false, true}) {
        SCOPED_TRACE(animation);
        g_SystemInf.SetUiAnimation(animation);
        scene_ = GetRootTask();
        ASSERT_EQ(TMakeRecordInter(nullptr, 0), S_OK);
        // Frames of 0 ms bring the list to its fade-in state without using up fade time. One frame
        // of 1 ms would then give a fade of 1, so reading 256 shows that the fade was skipped.
        ASSERT_GT(FramesUntil([&] { return List() != nullptr && List()->GetState() == 2; }, 0), 0);
        if (animation)
            Keys(0, input_cmd::kFastForward, 1);
        else
            Frame(1);
        EXPECT_EQ(List()->GetFade(), 256u);
        EXPECT_EQ(List()->GetState(), 3u);
        EndBacklog();
    }
}

TEST_F(BacklogTest, AFullHistoryLineIsLaidOutWhole) {
    CTextRecord& h = TextHistory();
    // The width is set above kHistoryTextMax so that a text of that length stays one history line.
    // The letters at both ends show that the layout reaches the last character.
    ASSERT_EQ(h.SetLineWidth(2000), S_OK);
    // Spaces take no glyph cell: the slot's cache holds what is drawn.
    std::string full(kHistoryTextMax, ' ');
    full.front() = 'a';
    full.back() = 'z';
    const char* lines[] = {full.c_str()};
    ASSERT_EQ(AddTextHistory(lines, 1, 0, 0, -1, -1, false, nullptr, 0, 0), S_OK);
    ASSERT_EQ(h.GetLine(0)->GetText().size(), kHistoryTextMax);
    CTWork_Record* w = Open();
    ASSERT_NE(w, nullptr);
    const CTextField& f = w->GetField(0);
    ASSERT_EQ(f.CharCount(), kHistoryTextMax);
    EXPECT_EQ(f.Char(kHistoryTextMax - 1).Code(), static_cast<std::uint32_t>('z'));
}

// The backlog over a live sound manager with a pack of voices 1..8.
class BacklogVoiceTest : public BacklogTest {
protected:
    void SetUp() override {
        // The backend and its options are chosen before InitSoundSystem() is called below, and
        // keeping the mix is asked for here alone.
        audio::NullDeviceOptions options;
        options.keepMix = true;
        audio::SelectBackend(audio::Backend::Null, options);
        // Comes before the file set-up, which needs the folder the base fixture provides. The
        // voice pack and the silent sound are in turn written before the sound system starts.
        BacklogTest::SetUp();
        cdFolder_ = folder_ + "cd/";
        std::filesystem::create_directories(cdFolder_);
        SetCdDataFolder(cdFolder_.c_str());
        fixtures::WriteFileBytes(cdFolder_ + "BV0000",
                                 fixtures::BuildSoundPack(soundtest::Tones(8)));
        fixtures::WriteFileBytes(
            folder_ + "silent.bin",
            fixtures::BuildSoundPack(
                {{fixtures::EncodeOggVorbis(fixtures::SilencePcm(2, 44100, 3 * 44100))}}));
        ASSERT_TRUE(InitSoundSystem(nullptr));
        ASSERT_TRUE(SoundOutputAvailable);
        g_SystemInf.SetPlaySystem(true);
        g_SystemInf.SetPlayVoice(true);
        g_SystemInf.SetPlayFadeBgmOnVoice(false);
        for (std::uint32_t i = 0; i < 8; ++i)
            g_SystemInf.SetCharaVoice(i, true);
        ASSERT_EQ(manager().Attach(&tasks_->controller, true), S_OK);
        ASSERT_TRUE(RegisterScriptSoundTypes(&manager()));
        ASSERT_TRUE(RegisterScriptSoundBanks(&manager()));
    }
    void TearDown() override {
        // Sounds are deleted and the manager is detached from the task controller first, because
        // that controller belongs to the base fixture, which is torn down further on.
        manager().DeleteAll();
        (void)manager().Attach(nullptr, false);
        ResetSoundState();
        SetCdDataFolder("");
        BacklogTest::TearDown();
        audio::SelectBackend(audio::Backend::Null);
    }
    static AdvSound::CSndManager& manager() { return AdvSound::GetSoundManager(); }
    void Click(CTWork_Record* w, std::uint32_t entry) {
        Notify(w->GetRoot(), w->GetEntry(entry).item, GsUIF::kNotifyClicked);
    }

    std::string cdFolder_;
};

TEST_F(BacklogVoiceTest, AClickedVoiceWaitsUntilThePlayingOneHasFaded) {
    AddMessage(1);         // voice 1
    AddMessage(2, false);  // no voice
    CTWork_Record* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(PlayScriptVoice(5), S_OK);
    Frame(16);
    ASSERT_TRUE(IsVoicePlaying(5));

    // The click marks the new message as playing at once, but its voice stays pending until the
    // old one has faded out, so two voices do not overlap.
    Click(w, 0);
    EXPECT_EQ(w->GetPendingVoice(), 1u);
    EXPECT_EQ(w->GetPlayingMessage(), TextHistory().GetLine(0)->GetSerial());
    EXPECT_EQ(GetSoundState(5, kSoundVoice), 3) << "fading out over 100 ms";
    Frame(16);
    EXPECT_EQ(w->GetPendingVoice(), 1u) << "a fading voice counts as playing";
    EXPECT_FALSE(IsVoicePlaying(1));
    ASSERT_GT(FramesUntil([&] { return w->GetPendingVoice() == 0; }, 20), 0);
    EXPECT_FALSE(IsVoicePlaying(5));
    EXPECT_TRUE(IsVoicePlaying(1));
    // The icon is asked for by history line: 2 while that message's voice plays, 0 when it is idle
    // and 1 when voices cannot be heard.
    EXPECT_EQ(w->IconKind(0), 2u);

    // The playing icon steps every 100 ms.
    const std::uint32_t frame = w->GetIconFrame(2);
    Frame(50);
    Frame(50);
    Frame(50);
    // 150 ms contain one full icon period. The remainder handles the step from the last of five
    // frames back to the first, (4 + 1) % 5 = 0.
    EXPECT_EQ(w->GetIconFrame(2), (frame + 1) % 5);

    // A message without a voice only stops.
    Click(w, 1);
    EXPECT_EQ(w->GetPendingVoice(), 0u);
    // Voice number 0 covers any voice. Frames have to run because the stopped voice fades out
    // first.
    ASSERT_GT(FramesUntil([&] { return !IsVoicePlaying(0); }, 20), 0);
    EXPECT_EQ(w->IconKind(0), 0u);

    g_SystemInf.SetPlayVoice(false);
    EXPECT_EQ(w->IconKind(0), 1u) << "voices off";
}

TEST_F(BacklogVoiceTest, GoldenNewestPageWithAHoveredEntryAndAPlayingVoice) {
    for (int i = 0; i < 4; ++i)
        AddMessage(1);
    AddMessage(3);  // voice 5
    AddMessage(1);  // voice 6
    CTWork_Record* w = Open(1);
    ASSERT_NE(w, nullptr);
    // Entries: 0..3 one line each, 4 the three lines, 5 the last.
    ASSERT_EQ(w->GetEntry(4).item->GetHeight(), 112);
    Notify(w->GetRoot(), w->GetEntry(4).item, GsUIF::kNotifyFocusByPointer);
    Click(w, 5);
    ASSERT_GT(FramesUntil([&] { return w->GetPendingVoice() == 0; }, 20), 0);
    ASSERT_EQ(w->IconKind(w->GetEntry(5).line), 2u);
    EXPECT_TRUE(fixtures::MatchesGolden("backlog-newest-page", DrawFrame()));
}

TEST_F(BacklogTest, GoldenVoicesOffMidListWithTheUpArrowPressed) {
    FillLines(41);
    CTWork_Record* w = Open(1);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ScrollBy(-13, true), S_OK);
    ASSERT_EQ(w->GetTop(), 14u);
    GsUIF::CItem* bar = w->GetScroll().item;
    // The arrow is highlighted first and pressed second, the order a pointer produces, which
    // brings the scroll bar to state 2 before the picture is taken.
    for (const std::int32_t code : {GsUIF::kNotifyAreaHighlighted, GsUIF::kNotifyAreaPressed}) {
        GsUIF::SPartNotify n;
        n.code = code;
        n.item = bar;
        n.part = GsUIF::CScrollBarForm::kDecrease;
        n.byPointer = 1;
        w->GetRoot()->SendMessage(GsUIF::kMsgNotify, &n);
    }
    ASSERT_EQ(w->GetScroll().state, 2u);
    EXPECT_EQ(w->IconKind(w->GetEntry(0).line), 1u) << "no sound";
    EXPECT_TRUE(fixtures::MatchesGolden("backlog-mid-list", DrawFrame()));
}

TEST_F(BacklogTest, GoldenHalfWayThroughClosing) {
    AddMessage(2);
    AddMessage(1);
    CTWork_Record* w = Open(1);
    ASSERT_NE(w, nullptr);
    Keys(input_cmd::kCancel, 0, 75);
    Frame(75);  // the close start, 75 ms counted in the next
    // Adds no time of its own but applies the 75 ms of the frame before: 256 - 256 * 75 / 150 =
    // 128.
    Frame(0);
    ASSERT_EQ(w->GetFade(), 128u);
    EXPECT_TRUE(fixtures::MatchesGolden("backlog-closing-half", DrawFrame()));
}

}  // namespace

}  // namespace talvenia::engine
