// The save and load screen over a scene root, driven frame by frame with
// real slot files in a temporary save folder: opening, widgets, paging,
// slot texts, save, load and delete with their questions, the fades and the
// pictures.
#include "engine/saveload/SaveLoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "../dialog/DialogFixture.h"
#include "engine/dialog/QueryDialog.h"
#include "engine/graphics/ScreenCopy.h"
#include "engine/save/FileTime.h"
#include "engine/save/SafeFile.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/SaveSlots.h"
#include "engine/save/SaveState.h"
#include "engine/task/TaskController.h"
#include "fixtures/DialogArt.h"
#include "fixtures/LocalSaveFiles.h"
#include "fixtures/ScopedReset.h"
#include "platform/dialog/DialogScript.h"
#include "platform/os/File.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using saveload::kCloseId;
using saveload::kDeleteId;
using saveload::kExecuteId;
using saveload::kFirstPageId;

// The wheel value is reported for as long as it is set, on every frame that asks. A test must put
// it back to 0 itself to turn the wheel once.
class WheelHost : public dialogtest::FakeInputHost {
public:
    std::int32_t wheel = 0;
    std::int32_t GetWheelNotches() const override { return wheel; }
};

fixtures::Bytes Thumb(std::uint32_t w, std::uint32_t h) {
    return fixtures::EncodePng({w, h, 2, 8, false, {}, {}, screentest::PatternRgb(w, h)});
}

// 2024-01-02 03:04:05, 1:02:03 played, Hard, cleared once.
fixtures::LocalSaveContent SampleSlot() {
    fixtures::LocalSaveContent c;
    // The fields follow SYSTEMTIME, where the weekday stands between month and day: the first 2 is
    // Tuesday, the second is the day of the month.
    c.saveTime = SystemTimeToFileTime({2024, 1, 2, 2, 3, 4, 5, 0});
    // Milliseconds: 3600 + 120 + 3 seconds are 1:02:03.
    c.playTime = 3723000;
    c.difficulty = 1;
    c.clearCount = 1;
    c.title = "Chapter";
    c.comment = "before the bridge";
    c.smallThumb = Thumb(100, 75);
    c.largeThumb = Thumb(400, 300);
    // The same four bytes that WriteScene gives as the scene when a test saves.
    c.scene = {'S', 'C', 'N', '1'};
    return c;
}

// Runs the screen on top of a root task that plays the scene. Open, Settle and Closed advance
// frames until the screen waits or is gone, and Click, Choose and Answer send notifications
// straight to the panels. A test usually opens, acts, settles and then looks at the screen's
// fields or at the files in the save folder. The helpers read the current root anew, since opening
// and closing replace it.
class SaveLoadTest : public dialogtest::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        SetSkipStateHost(&host_);
        // These settings are global and the screen changes some of them, so every test starts by
        // setting all that it depends on.
        g_SystemInf.SetUiAnimation(true);
        g_SystemInf.SetAutoSelectDefault(false);
        g_SystemInf.SetHeavyEffects(0);
        g_SystemInf.SetSavePreview(true);
        g_SystemInf.SetSaveCommentInput(false);
        g_SystemInf.SetLastUsedSlot(0);
        g_SystemInf.SetLastSavedSlot(-1);
        // All questions start switched on; a test that wants to save or delete without being asked
        // turns its own one off.
        for (std::uint32_t k = 0; k < 18; ++k)
            g_SystemInf.SetConfirm(k, true);
        ASSERT_EQ(CreateScreenCopyTexture(), S_OK);
        WriteMember("wnd", "Save.4ag", fixtures::SaveLoadPicture(true).Build());
        WriteMember("wnd", "Load.4ag", fixtures::SaveLoadPicture(false).Build());
        // The trailing slash belongs to the path that SetSaveFolderPath is given.
        saves_ = folder_ + "save/";
        std::filesystem::create_directories(saves_);
        SetSaveFolderPath(saves_);
        Root()->SetNotifyFunc(WriteScene);
        // Remembered so that Closed can recognise the return to exactly this root.
        scene_ = Root();
    }
    void TearDown() override {
        dialog::SetDialogScript("");
        // Ends the write failure that a test may have set, which would otherwise reach into the
        // next one.
        SetSafeWriteFailure(0);
        DeleteScreenCopyTexture();
        SetSaveFolderPath("");
        // host_ is a member and goes away with the fixture, so the global pointer to it is taken
        // back first.
        SetSkipStateHost(nullptr);
        DialogFixture::TearDown();
    }
    static HRESULT WriteScene(CTaskInfo*, std::uint32_t code, void* argument) {
        if (code != TaskMessage::ChildReport)
            return S_OK;
        // The report carries the open save file as an integer. The scene writes its bytes there,
        // and its result goes back to the caller. Other messages are accepted without doing
        // anything.
        auto* file = reinterpret_cast<IRWFile*>(static_cast<TaskReport*>(argument)->value);
        const char scene[4] = {'S', 'C', 'N', '1'};
        return file->Write(scene, 4);
    }

    void WriteSlot(std::uint32_t n, const fixtures::Bytes& bytes) {
        fixtures::WriteFileBytes(SaveSlotFilePath(n), bytes);
    }
    void WriteSlot(std::uint32_t n) { WriteSlot(n, fixtures::LocalSaveFile(SampleSlot())); }
    bool SlotExists(std::uint32_t n) { return std::filesystem::exists(SaveSlotFilePath(n)); }

    CTWork_SaveLoadInter* Screen() {
        CTaskInfo* root = GetRootTask();
        // Null while another task is root or while the root's work is not this screen, as during
        // the switch that opens or closes it.
        return root != nullptr ? dynamic_cast<CTWork_SaveLoadInter*>(root->GetWork()) : nullptr;
    }
    // Opens the screen and runs it until it waits for input.
    CTWork_SaveLoadInter* Open(bool save, char mouse = 0) {
        if (save)
            EXPECT_EQ(TMakeSaveInter(nullptr, mouse, true), S_OK);
        else
            EXPECT_EQ(TMakeLoadInter(nullptr, &result_, mouse), S_OK);
        // State 9 is where the screen waits for input. The helper returns a value and so cannot
        // use a fatal assertion, which is why callers check the pointer.
        EXPECT_GT(FramesUntil([&] { return Screen() != nullptr && Screen()->state == 9; }), 0);
        return Screen();
    }
    bool Closed() {
        // The root becomes the scene again only after the screen has finished closing.
        return FramesUntil([&] { return GetRootTask() == scene_; }) > 0;
    }
    // Until the screen waits again (state 9), or the limit.
    bool Settle() {
        return FramesUntil([&] { return Screen() != nullptr && Screen()->state == 9; }) > 0;
    }
    void Keys(std::uint32_t pressed) {
        host_.pressed = pressed;
        host_.held = pressed;
        Frame(16);
        // Released after one frame, so that the frames a later Settle runs do not count as further
        // presses.
        host_.pressed = host_.held = 0;
    }
    // A pixel of a slot's video texture: 0 for the blank picture.
    static std::uint32_t Texel(CVTexture* t, std::uint32_t x, std::uint32_t y) {
        void* bits = nullptr;
        std::int32_t pitch = 0;
        // A value that differs from the blank picture's 0, so a failed lock is not taken for a
        // blank slot.
        std::uint32_t v = 0xDEADBEEF;
        if (Succeeded(t->LockRect(0, nullptr, 0, &bits, &pitch))) {
            std::memcpy(&v, static_cast<std::uint8_t*>(bits) + y * pitch + 4 * x, 4);
            (void)t->Unlock(0);  // locked above
        }
        return v;
    }
    void Click(CTWork_SaveLoadInter* w, std::uint16_t id) {
        // Goes to the screen's notification handling directly, without a pointer position, so it
        // does not depend on where the item stands.
        Notify(w->root, w->items[id].item, GsUIF::kNotifyClicked);
    }
    // The open question, once it waits; null when none is open.
    CTWork_QueryDialog* Question(CTWork_SaveLoadInter* w) {
        CTWork_QueryDialog* q = nullptr;
        question_.clear();
        FramesUntil([&] {
            CTWork_QueryDialogEs* es = nullptr;
            // Reset on each frame, so a pointer found before the dialog was ready is not returned
            // if the wait runs out.
            q = nullptr;
            // The question is built in steps: first the node, then its work, then the body with
            // the buttons. Until state 4 is reached the buttons are not used.
            if (w->dialogNode == nullptr || Failed(GetTaskWork(w->dialogNode, &es)))
                return false;
            // Copied while the dialog is alive, because the text is compared after the question
            // may already have been answered.
            question_ = es->ask.message;
            return es->body != nullptr && Succeeded(GetTaskWork(es->body, &q)) &&
                   q->GetState() == 4;
        });
        return q;
    }
    void Answer(CTWork_QueryDialog* q, bool yes) {
        ASSERT_NE(q, nullptr);
        const auto b = yes ? CTWork_QueryDialog::kYes : CTWork_QueryDialog::kNo;
        Notify(q->GetPanel(), q->GetButton(b).item, GsUIF::kNotifyClicked);
    }
    // Selects position k and activates it again: the confirmation starts.
    void Choose(CTWork_SaveLoadInter* w, std::uint32_t k) {
        // The first click makes the selection, and the second, on the slot already selected,
        // counts as carrying it out.
        Click(w, static_cast<std::uint16_t>(k));
        Click(w, static_cast<std::uint16_t>(k));
    }

    // Members are destroyed in reverse order, so this one, declared first, goes last.
    const fixtures::ScopedReset reset_{ResetSaveState, ResetSaveLoadState};
    WheelHost host_;
    std::string saves_;
    // No outcome tested here is 42, so finding -1 shows that the opener really wrote it.
    std::int32_t result_ = 42;
    CTaskInfo* scene_ = nullptr;
    std::string question_;
};

TEST_F(SaveLoadTest, TheOpenersRefuseWhatTheyCannotServe) {
    EXPECT_EQ(TMakeLoadInter(nullptr, nullptr, 0), E_INVALIDARG);
    ASSERT_EQ(TMakeLoadInter(nullptr, &result_, 0), S_OK);
    // Set as soon as the opener returns, before any frame has run, so a caller never reads an old
    // value.
    EXPECT_EQ(result_, -1);
    // The first screen's root switch is still pending.
    std::int32_t second = 42;
    // Only one screen can be on its way at a time, and a pending load refuses a save as well.
    EXPECT_EQ(TMakeLoadInter(nullptr, &second, 0), HR_BUSY);
    EXPECT_EQ(TMakeSaveInter(nullptr, 0, false), HR_BUSY);
    EXPECT_EQ(second, 42) << "a refused opening leaves the caller's value";
    ASSERT_TRUE(Settle());
    Keys(input_cmd::kCancel);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(result_, -1);
}

TEST_F(SaveLoadTest, OpensOnThePageOfTheLastUsedSlot) {
    // Five slots make a page: index 37 is page 7, position 2, and 99 is the last position of page
    // 19. Values outside 0 to 99, such as 120 and -3, fall back to the first slot.
    struct Case {
        std::int32_t last;
        std::uint32_t page;
        std::int32_t focused;
    } const cases[] = {{37, 7, 2}, {120, 0, 0}, {-3, 0, 0}, {99, 19, 4}};
    g_SystemInf.SetAutoSelectDefault(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        g_SystemInf.SetLastUsedSlot(c.last);
        ASSERT_EQ(TMakeLoadInter(nullptr, &result_, 0), S_OK);
        EXPECT_EQ(result_, -1);
        CTWork_SaveLoadInter* w = nullptr;
        ASSERT_GT(FramesUntil([&] { return (w = Screen()) != nullptr && w->state == 9; }), 0);
        EXPECT_EQ(w->page, c.page);
        EXPECT_EQ(w->focusedSlot, c.focused);
        // With the default selection switched on the focus lies on the remembered slot as well as
        // the field naming it.
        EXPECT_EQ(GsUIF::g_UIControl.GetFocusItem(), w->items[c.focused].item);
        // A state the screen does not know is refused and leaves the current one in place.
        EXPECT_EQ(w->SetState(20), E_INVALIDARG);
        EXPECT_EQ(w->state, 9u);
        Keys(input_cmd::kCancel);
        EXPECT_TRUE(Closed());
        EXPECT_EQ(result_, -1);
    }
}

// Each mode decodes its own sheet when it opens and holds it once, in the
// screen's managed texture: no run-long sheets stay behind after it closes.
TEST_F(SaveLoadTest, TheSheetIsHeldOnceAndOnlyWhileTheScreenIsOpen) {
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save);
        CTWork_SaveLoadInter* w = Open(save);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->screenTexture.Get(), nullptr);
        EXPECT_TRUE(w->screenTexture->IsManaged());
        EXPECT_EQ(w->screenTexture->GetPaired(), nullptr);
        // Checked while the screen is open too: its own texture is the sole holder, so the
        // run-long set stays unloaded even then.
        EXPECT_FALSE(AreSaveLoadTexturesLoaded());
        Keys(input_cmd::kCancel);
        EXPECT_TRUE(Closed());
        EXPECT_FALSE(AreSaveLoadTexturesLoaded());
    }
}

TEST_F(SaveLoadTest, WidgetsStandAtTheirCellsWithTheirNeighbours) {
    CTWork_SaveLoadInter* w = Open(false);
    ASSERT_NE(w, nullptr);
    // Items 0 to 4 are the slots, 92 apart, so the last stands at 56 + 4 * 92 = 424. Items 5 to 24
    // are the pages in two rows of ten, 35 apart: 18 is the fourth of the second row. Items 25 to
    // 27 are the buttons, linked left and right in a ring.
    struct Place {
        std::uint16_t id;
        std::int32_t x, y, w, h;
        std::uint32_t up, down, left, right;
        bool disabled;
    } const places[] = {
        {0, 2, 56, 372, 92, 25, 1, 24, 5, false},
        {4, 2, 424, 372, 92, 3, 5, 24, 5, false},
        {5, 415, 450, 25, 27, 4, 25, 4, 6, false},
        {18, 415 + 35 * 3, 487, 25, 27, 4, 25, 17, 19, false},
        {24, 415 + 35 * 9, 487, 25, 27, 4, 25, 23, 4, false},
        {25, 657, 544, 76, 30, 24, 0, 26, 27, false},
        {26, 563, 544, 74, 30, 24, 0, 27, 25, true},
        {27, 482, 544, 74, 30, 24, 0, 25, 26, true},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.id);
        const GsUIF::CItem* i = w->items[p.id].item;
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->GetAbsoluteX(), p.x);
        EXPECT_EQ(i->GetAbsoluteY(), p.y);
        EXPECT_EQ(i->GetWidth(), p.w);
        EXPECT_EQ(i->GetHeight(), p.h);
        EXPECT_EQ(i->GetDesc().linkUp, p.up);
        EXPECT_EQ(i->GetDesc().linkDown, p.down);
        EXPECT_EQ(i->GetDesc().linkLeft, p.left);
        EXPECT_EQ(i->GetDesc().linkRight, p.right);
        // With no slot selected there is nothing to execute or delete, so just the close button is
        // enabled.
        EXPECT_EQ(i->IsDisabled(), p.disabled);
    }
}

TEST_F(SaveLoadTest, WheelAndSwitchKeysTurnThePagesAroundTheRing) {
    CTWork_SaveLoadInter* w = Open(false);
    ASSERT_NE(w, nullptr);
    // Twenty pages form the ring. From page 0, -25 notches go 25 forward and end at 5, 25 go back
    // to 0, and 40 are two full turns. Each step starts where the one before ended, so their order
    // matters.
    struct Step {
        std::uint32_t pressed;
        std::int32_t wheel;
        std::uint32_t page;
        char mouse;
    } const steps[] = {{0x400, 0, 19, 0}, {0x800, 0, 0, 0}, {0, -25, 5, 1},
                       {0, 25, 0, 1},     {0, 40, 0, 1},    {0x800, 0, 1, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.page);
        host_.wheel = s.wheel;
        Keys(s.pressed);
        // Put back before settling, or the frames spent waiting would turn further pages.
        host_.wheel = 0;
        EXPECT_EQ(w->page, s.page);
        // The wheel switches the screen to mouse mode, and a key switches it back.
        EXPECT_EQ(w->mouseMode, s.mouse);
        ASSERT_TRUE(Settle());
    }
}

TEST_F(SaveLoadTest, APageIsReadOneSlotAFrameAndOldPicturesNeverShow) {
    // Files are numbered from 1 and the screen's slots from 0: file 1 is index 0 on the first
    // page, files 6 and 7 are indexes 5 and 6, the top of the second.
    WriteSlot(1);
    WriteSlot(6);
    WriteSlot(7);
    CTWork_SaveLoadInter* w = Open(false);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->slots[0].hasData, 1);
    Keys(0x800);  // page 2
    // State 10 is the reading of a page, left once its five slots are done.
    EXPECT_EQ(w->state, 10u);
    // At once every visible slot shows the blank pictures.
    for (std::uint32_t k = 0; k < 5; ++k) {
        // The pictures of the page before must be gone at once. Otherwise file 1's picture would
        // stand beside the text of slot 6 until that slot was read.
        EXPECT_EQ(Texel(w->smallSlot[k].Get(), 50, 40), 0u) << k;
        EXPECT_EQ(Texel(w->largeSlot[k].Get(), 200, 150), 0u) << k;
    }
    std::uint32_t read = 0;
    // Bounded, so that a page that never finishes fails the count below and does not hang the
    // test.
    for (int f = 0; f < 10 && w->state == 10; ++f) {
        Frame(16);
        std::uint32_t now = 0;
        for (std::uint32_t k = 0; k < 5; ++k)
            now += w->slots[5 + k].needsRefresh == 0 ? 1 : 0;
        EXPECT_LE(now, read + 1) << "one slot a frame";
        read = now;
    }
    EXPECT_EQ(read, 5u);
    EXPECT_NE(Texel(w->smallSlot[0].Get(), 50, 40), 0u);
    EXPECT_NE(Texel(w->largeSlot[1].Get(), 200, 150), 0u);
    // Slot 8 has no file, so it keeps the blank picture after being read.
    EXPECT_EQ(Texel(w->smallSlot[2].Get(), 50, 40), 0u);
    // Page 1 comes back without reading again.
    Keys(0x400);
    Frame(16);
    // One frame after the key the screen is waiting again, where an unread page needs a frame for
    // each slot.
    EXPECT_EQ(w->state, 9u);
    EXPECT_NE(Texel(w->smallSlot[0].Get(), 50, 40), 0u);
}

TEST_F(SaveLoadTest, SlotTextsTellTheHeaderOrNoData) {
    // Zeroed, so the title and comment copied below without a terminator still end properly.
    SLocalSaveHeader h{};
    h.m_ftSaveTime = SystemTimeToFileTime({2024, 1, 2, 2, 3, 4, 5, 0});
    h.m_qwPlayTime = 3723000;
    h.m_byDifficulty = 1;
    std::memcpy(h.m_szTitle, "Chapter", 7);
    std::memcpy(h.m_szComment, "note", 4);
    char text[256];
    FormatSlotText(text, sizeof text, 7, &h);
    EXPECT_STREQ(text, "No.07 - 2024/01/02 03:04:05 \nPlayTime 1:02:03 [Hard]\nChapter\nnote");
    FormatSlotText(text, sizeof text, 7, nullptr);
    // A null header stands for an empty slot.
    EXPECT_EQ(std::string(text), std::string("No.07 - ") + text::Cp932("no data\nはじめから"));
    // A damaged header need not terminate its fields: each is read to its size.
    std::memset(h.m_szTitle, 'T', sizeof h.m_szTitle);
    std::memset(h.m_szComment, 'C', sizeof h.m_szComment);
    // The largest possible time is held at 999:00:00 and so keeps the line short.
    h.m_qwPlayTime = ~std::uint64_t{0};
    // A difficulty without a name leaves the brackets empty.
    h.m_byDifficulty = 7;
    FormatSlotText(text, sizeof text, 100, &h);
    EXPECT_EQ(std::string(text), "No.100 - 2024/01/02 03:04:05 \nPlayTime 999:00:00 []\n" +
                                     std::string(36, 'T') + "\n" + std::string(64, 'C'));
    EXPECT_EQ(SlotTextColour(0), 0xFFFFFFu);
    EXPECT_EQ(SlotTextColour(1), 0x00FFFFu);
    EXPECT_EQ(SlotTextColour(2), 0x0080FFu);
    // The last colour serves for 2 and for larger values alike.
    EXPECT_EQ(SlotTextColour(9), 0x0080FFu);
}

TEST_F(SaveLoadTest, ADamagedSlotShowsNoDataAndIsLogged) {
    fixtures::Bytes bad = fixtures::LocalSaveFile(SampleSlot());
    bad[120] ^= 0xFF;  // inside "HDR_": its CRC no longer matches
    WriteSlot(7, bad);
    WriteSlot(8);
    capture_.Clear();
    // Index 6 lies on the second page, so opening there makes the screen read both files.
    g_SystemInf.SetLastUsedSlot(6);
    CTWork_SaveLoadInter* w = Open(false);
    ASSERT_NE(w, nullptr);
    // The damaged slot counts as empty, and its neighbour on the same page is still read.
    EXPECT_EQ(w->slots[6].hasData, 0);
    EXPECT_EQ(w->slots[7].hasData, 1);
    EXPECT_EQ(w->slots[7].header.m_dwClearCount, 1u);
    // The log names the file's number, 7, while the field above uses index 6.
    EXPECT_TRUE(capture_.Contains("index 7 broken"));
}

TEST_F(SaveLoadTest, SelectionRulesEnableExecuteAndDelete) {
    WriteSlot(1);
    WriteSlot(2);
    // Saving over a read-only file is not allowed, but loading it is. Deleting needs a file that
    // exists and may be written. An empty slot can be executed in both modes: it is saved to, or
    // it starts from the beginning.
    struct Case {
        bool save;
        std::uint32_t k;
        bool execute, erase;
    } const cases[] = {{true, 0, true, true},  {true, 1, false, false}, {true, 2, true, false},
                       {false, 0, true, true}, {false, 1, true, false}, {false, 2, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k + (c.save ? 10 : 0));
        CTWork_SaveLoadInter* w = Open(c.save);
        ASSERT_NE(w, nullptr);
        // Slot 2 as the page read it from a file without write access (the
        // tests may run with rights that ignore it).
        w->slots[1].readOnly = 1;
        dialogtest::Sounds().clear();
        Click(w, static_cast<std::uint16_t>(c.k));
        EXPECT_EQ(w->selectedSlot, static_cast<std::int32_t>(c.k));
        EXPECT_EQ(!w->items[kExecuteId].item->IsDisabled(), c.execute);
        EXPECT_EQ(!w->items[kDeleteId].item->IsDisabled(), c.erase);
        ASSERT_FALSE(dialogtest::Sounds().empty());
        EXPECT_EQ(dialogtest::Sounds().front(), 1);
        // A page item clears the selection.
        Click(w, kFirstPageId + 3);
        // The selection belongs to the page shown, so turning to another one drops it and disables
        // execute again.
        EXPECT_EQ(w->selectedSlot, -1);
        EXPECT_TRUE(w->items[kExecuteId].item->IsDisabled());
        Click(w, kCloseId);
        EXPECT_TRUE(Closed());
    }
}

TEST_F(SaveLoadTest, LoadingAnswersTheSlotZeroOrNothing) {
    WriteSlot(1);
    fixtures::Bytes bad = fixtures::LocalSaveFile(SampleSlot());
    // The header stays intact, so the slot looks normal and its question is the usual one. The
    // damage comes to light only when the load is carried out.
    bad[bad.size() - 20] ^= 0xFF;  // the scene: only the digest sees it
    WriteSlot(3, bad);
    // The answer counts files from 1, which leaves 0 free for "start from the beginning" and -1
    // for "nothing loaded".
    struct Case {
        std::uint32_t k;
        const char* question;
        std::int32_t result;
    } const cases[] = {
        {0, "No.01 のデータをロードします。よろしいですか？", 1},
        {1, "No.02 のデータは存在していません。\n初めから始めます。よろしいですか？", 0},
        {2, "No.03 のデータをロードします。よろしいですか？", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        capture_.Clear();
        CTWork_SaveLoadInter* w = Open(false);
        ASSERT_NE(w, nullptr);
        Choose(w, c.k);
        CTWork_QueryDialog* q = Question(w);
        // The screen's texts are in code page 932 while the literals are UTF-8, so the expected
        // one is converted first.
        EXPECT_EQ(question_, text::Utf8ToCp932(c.question));
        Answer(q, true);
        EXPECT_TRUE(Closed());
        EXPECT_EQ(result_, c.result);
        // The slot is remembered even when it was empty or failed to load, and as an index: answer
        // 1 goes with 0.
        EXPECT_EQ(g_SystemInf.GetLastUsedSlot(), static_cast<std::int32_t>(c.k));
        EXPECT_EQ(
            capture_.Contains(text::Cp932("セーブファイルの読み込みに失敗しました。\n"
                                          "ファイルが壊れている可能性があります。\nfile=3\n")),
            c.result == -1);
    }
    // No: back to waiting, nothing chosen.
    CTWork_SaveLoadInter* w = Open(false);
    ASSERT_NE(w, nullptr);
    Choose(w, 0);
    Answer(Question(w), false);
    EXPECT_TRUE(Settle());
    // The panel is disabled while a question is open. If "no" did not enable it again, the screen
    // would accept no further input.
    EXPECT_FALSE(w->root->IsDisabled());
    EXPECT_EQ(result_, -1);
}

TEST_F(SaveLoadTest, SavingWritesTheSlotItsCompanionsAndTheMark) {
    // Saving slot n also makes 3000 + n, 2000 + n and 4000 + n, and these three files are what the
    // companions are made from.
    WriteSlot(3000);
    WriteSlot(2000);
    WriteSlot(4000);
    g_SystemInf.SetConfirm(1, false);
    CTWork_SaveLoadInter* w = Open(true);
    ASSERT_NE(w, nullptr);
    Keys(0x800);  // page 2
    ASSERT_TRUE(Settle());
    dialogtest::Sounds().clear();
    // The top of the second page is index 5, which is file 6.
    Choose(w, 0);
    Frame(16);
    EXPECT_EQ(w->dialogNode, nullptr) << "the overwrite question is off";
    EXPECT_EQ(std::count(dialogtest::Sounds().begin(), dialogtest::Sounds().end(), 1), 2)
        << "the selection's sound, then the save's in place of the question";
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(SlotExists(6));
    // Existence is not enough: the verification reads the finished file again.
    EXPECT_EQ(VerifyLocalSaveSlot(6), S_OK);
    for (const std::uint32_t companion : {3006u, 2006u, 4006u})
        EXPECT_TRUE(SlotExists(companion)) << companion;
    EXPECT_EQ(g_SystemInf.GetLastSavedSlot(), 5);
    EXPECT_EQ(g_SystemInf.GetLastUsedSlot(), 5);
    EXPECT_EQ(w->slots[5].hasData, 1);
    // The save marks are settings, so saving a slot writes the settings file as well.
    EXPECT_TRUE(std::filesystem::exists(SettingsFilePath()));
    // Deleting the last saved slot removes its mark and its companions.
    g_SystemInf.SetConfirm(6, false);
    Click(w, 0);
    ASSERT_FALSE(w->items[kDeleteId].item->IsDisabled());
    Click(w, kDeleteId);
    ASSERT_TRUE(Settle());
    for (const std::uint32_t gone : {6u, 3006u, 2006u, 4006u})
        EXPECT_FALSE(SlotExists(gone)) << gone;
    // -1 means that no slot has the mark. Leaving 5 would mark an empty slot.
    EXPECT_EQ(g_SystemInf.GetLastSavedSlot(), -1);
    EXPECT_EQ(w->slots[5].hasData, 0);
}

TEST_F(SaveLoadTest, SaveFailuresAreShownAndTheScreenStaysUsable) {
    // A folder with the name of the slot's file is in the way, so the file cannot be created.
    std::filesystem::create_directories(SaveSlotFilePath(1));
    CTWork_SaveLoadInter* w = Open(true);
    ASSERT_NE(w, nullptr);
    capture_.Clear();
    Choose(w, 0);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(
        capture_.Contains(text::Cp932("No.01 のデータと同名のフォルダが存在している為、"
                                      "セーブファイルを作成できませんでした。\n")));
    // A failed save must take the same way back to waiting as a good one, with the panel enabled.
    EXPECT_FALSE(w->root->IsDisabled());

    g_SystemInf.SetConfirm(1, false);
    // Makes the safe writer fail as if the disk were full. The setting stays until TearDown clears
    // it.
    SetSafeWriteFailure(os::ERROR_DISK_FULL);
    capture_.Clear();
    Choose(w, 4);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(
        capture_.Contains(text::Cp932("セーブファイルの書き込みに失敗しました。\n"
                                      "保存先ディスクの容量が足りません。\nfile=5\n")));
    // The failed write leaves no partial file under the slot's name.
    EXPECT_FALSE(SlotExists(5));
    EXPECT_FALSE(w->root->IsDisabled());
}

TEST_F(SaveLoadTest, TheCommentDialogGivesTheSavesComment) {
    g_SystemInf.SetConfirm(1, false);
    // The comment dialog is a system dialog that would wait for a person, so a script answers it
    // in this test.
    g_SystemInf.SetSaveCommentInput(true);
    CTWork_SaveLoadInter* w = Open(true);
    ASSERT_NE(w, nullptr);
    // Cancelled: nothing saved, back to waiting.
    dialog::SetDialogScript("dialog *\nbutton 2\n");
    Choose(w, 0);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(SlotExists(1));
    // 70 bytes typed keep 64; the dialog is photographed as the script leaves it.
    dialog::SetDialogCaptureFolder(folder_);
    // Eight bytes: the seven letters and the terminator.
    std::memcpy(g_LocalSaveHeader.m_szTitle, "Chapter", 8);
    // The script acts in order: it types, takes the picture, then confirms with button 1. The
    // capture has to come before the button, which closes the dialog.
    dialog::SetDialogScript("dialog *\ntext 1025 " + std::string(70, 'x') +
                            "\ncapture comment.png\nbutton 1\n");
    Choose(w, 1);
    ASSERT_TRUE(Settle());
    dialog::SetDialogCaptureFolder("");
    ASSERT_TRUE(SlotExists(2));
    // Reads the file's header over the global one, so the comparison below sees what was saved and
    // not what was left in memory.
    EXPECT_EQ(ReadLocalSaveSlotHeader(2), S_OK);
    EXPECT_EQ(std::string(g_LocalSaveHeader.m_szComment), std::string(64, 'x'));
    fixtures::Picture picture;
    ASSERT_TRUE(fixtures::ReadPng(folder_ + "comment.png", &picture));
    EXPECT_TRUE(fixtures::MatchesGolden("saveload-comment", picture));
}

TEST_F(SaveLoadTest, AThumbnailWithoutACaptureSavesNothing) {
    g_SystemInf.SetConfirm(1, false);
    // Open passes true as the last argument; with false the screen has no picture of the scene to
    // make a thumbnail from.
    ASSERT_EQ(TMakeSaveInter(nullptr, 0, false), S_OK);
    ASSERT_TRUE(Settle());
    CTWork_SaveLoadInter* w = Screen();
    capture_.Clear();
    Choose(w, 0);
    // The save is given up, yet the screen has to reach its waiting state and not stay in the
    // execution.
    ASSERT_TRUE(Settle()) << "the screen leaves the execution";
    EXPECT_FALSE(SlotExists(1));
}

TEST_F(SaveLoadTest, FadesTakeTheirTimeUnlessCut) {
    // A fade takes 150 ms to reach 256, so 48 ms give 48 * 256 / 150 = 81 in whole numbers. With
    // animation off, or with the skip key held, it is complete by then.
    struct Case {
        bool animation;
        std::uint32_t held;
        std::uint32_t fadeAfter48;
    } const cases[] = {{true, 0, 48 * 256 / 150}, {false, 0, 256}, {true, 0x1000, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fadeAfter48);
        g_SystemInf.SetUiAnimation(c.animation);
        ASSERT_EQ(TMakeLoadInter(nullptr, &result_, 0), S_OK);
        CTWork_SaveLoadInter* w = nullptr;
        // State 2 is the opening fade, caught here on its first frame so that the measured time
        // starts from a known point.
        ASSERT_GT(FramesUntil([&] { return (w = Screen()) != nullptr && w->state == 2; }), 0);
        // A frame's step is the length of the frame before it: 16, then 32 ms.
        host_.held = c.held;
        Frame(32);
        Frame(16);
        // Let go before settling, so the key has an effect on the measured frames alone.
        host_.held = 0;
        EXPECT_EQ(w->fade, c.fadeAfter48);
        ASSERT_TRUE(Settle());
        Keys(input_cmd::kCancel);
        EXPECT_TRUE(Closed());
    }
}

TEST_F(SaveLoadTest, GoldenLoadModeWithDataAndEmptySlots) {
    WriteSlot(1);
    WriteSlot(3);
    CTWork_SaveLoadInter* w = Open(false);
    ASSERT_NE(w, nullptr);
    // Puts the focus on the first slot as a pointer would, so the picture shows the focused look
    // without moving a real pointer.
    Notify(w->root, w->items[0].item, GsUIF::kNotifyFocusByPointer);
    EXPECT_TRUE(fixtures::MatchesGolden("saveload-load-page", DrawFrame()));
    // Position 2 is file 3, so the second picture shows a selected slot that holds data.
    Click(w, 2);
    EXPECT_TRUE(fixtures::MatchesGolden("saveload-selected", DrawFrame()));
}

TEST_F(SaveLoadTest, GoldenHalfWayThroughTheOpeningFade) {
    WriteSlot(1);
    ASSERT_EQ(TMakeLoadInter(nullptr, &result_, 0), S_OK);
    CTWork_SaveLoadInter* w = nullptr;
    ASSERT_GT(FramesUntil([&] { return (w = Screen()) != nullptr && w->state == 2; }), 0);
    Frame(59);  // steps of 16, then 59 ms
    // The 59 ms frame counts only on the frame after it, so an extra frame of 0 ms is needed: 16 +
    // 59 = 75 ms, half of 150, gives 128.
    Frame(0);
    EXPECT_EQ(w->fade, 128u);
    EXPECT_TRUE(fixtures::MatchesGolden("saveload-opening-half", DrawFrame()));
}

TEST_F(SaveLoadTest, GoldenSaveModeWithTheLastSavedMark) {
    WriteSlot(2);
    // Index 1 is file 2, written above, so the mark stands beside a slot with data.
    g_SystemInf.SetLastSavedSlot(1);
    ASSERT_NE(Open(true), nullptr);
    EXPECT_TRUE(fixtures::MatchesGolden("saveload-save-mark", DrawFrame()));
}

}  // namespace

}  // namespace talvenia::engine
