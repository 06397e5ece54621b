/*
 * Runs the choice window made by CreateDest frame by frame, from opening to the end of its task,
 * and checks states, delays, results and pictures. The fixture supplies what the window depends
 * on: a running worker, a text texture cache, a parent task that answers its reports and a
 * recorder for the tray masks. Tests open a list, step until the window reaches a numbered state,
 * then act through notices to its panel. A choice is taken in by the next frame, so results are
 * read after another step.
 */
#include "engine/dialog/Dest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "fixtures/ReportCapture.h"
#include "lib/thread/ThreadWorker.h"
#include "lib/thread/WorkerCalls.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

// The tray hook is a plain function and can carry no fixture pointer, so its record is kept in a
// static. That outlives a single test, which is why SetUp clears it.
std::vector<std::uint32_t>& TrayMasks() {
    static std::vector<std::uint32_t> masks;
    return masks;
}

HRESULT RecordTrayMask(CTaskInfo*, std::uint32_t mask) {
    TrayMasks().push_back(mask);
    return S_OK;
}

// Builds an entry in the window's CP932 text. The structure starts zeroed and one byte less than
// the buffer is copied, so the text is terminated even when it is cut. In these tests state 0 can
// be chosen, 1 is greyed, 2 is hidden and 3 is refused.
SDestChoice Choice(const char* utf8, std::int32_t state) {
    SDestChoice c{};
    std::strncpy(c.text, text::Utf8ToCp932(utf8).c_str(), sizeof c.text - 1);
    c.state = state;
    return c;
}

class DestTest : public dialogtest::DialogFixture {
protected:
    // The worker is started and registered, and the cache created, before any window can be
    // opened.
    void SetUp() override {
        DialogFixture::SetUp();
        ASSERT_EQ(worker_.Start(nullptr, 0), WorkerResult::Done);
        SetAppWorker(&worker_);
        const std::uint32_t page = 256;
        ASSERT_EQ(cache_.CreateTextures(&g_Graphics, 1, &page), S_OK);
        story_ = tasks_->Add(Root(), "story");
        // Stands in for the owner of the window: it notes the direction of each child report and
        // writes answer_ directly behind the TaskReport, where the sender reads it. With answer_
        // left null, it names no item.
        tasktest::Work(story_)->notify = [this](CTaskInfo*, std::uint32_t code, void* arg) {
            if (code == TaskMessage::ChildReport) {
                const auto* r = static_cast<const TaskReport*>(arg);
                directions_.push_back(static_cast<std::uint32_t>(r->value));
                // The fourth word is the answer.
                *reinterpret_cast<GsUIF::CItem**>(const_cast<TaskReport*>(r) + 1) = answer_;
            }
            return S_OK;
        };
        tray_ = tasks_->Add(Root(), "tray");
        TrayMasks().clear();
        SetDestTrayButtonsFunc(&RecordTrayMask);
    }
    void TearDown() override {
        SetDestTrayButtonsFunc(nullptr);
        // The tasks go first, while the cache and the worker they were given still exist; the
        // worker is unregistered before it is stopped.
        tasks_.reset();
        cache_.ReleaseTextures();
        SetAppWorker(nullptr);
        worker_.Stop();
        DialogFixture::TearDown();
    }
    // The list is copied into a member so that the pointer given to CreateDest stays valid after
    // this call returns.
    HRESULT Open(const std::vector<SDestChoice>& choices) {
        choices_ = choices;
        return CreateDest(&dest_, story_, 15, 0xFE000005,
                          static_cast<std::uint32_t>(choices_.size()), choices_.data(), &cache_,
                          &result_, tray_);
    }
    // Null before a window is opened and once its work can no longer be had, so loops that outlast
    // the task must check it.
    CTWork_Dest* Work() {
        CTWork_Dest* w = nullptr;
        return dest_ != nullptr && Succeeded(GetTaskWork(dest_, &w)) ? w : nullptr;
    }
    // One frame; the picture's job is awaited first, so that frames stay
    // in step with the worker.
    void Step(std::uint32_t ms) {
        (void)worker_.WaitJob(CThreadWorker::kAllJobs);  // nothing queued is fine
        Frame(ms);
    }
    // Returns how many frames it took, or -1 at the limit. It steps before it looks, so at least
    // one frame passes even if the state is already reached. Some tests use the count as a time:
    // 30 frames of 10 ms are 300 ms.
    int UntilState(std::uint32_t state, std::uint32_t ms = 16, int limit = 400) {
        for (int n = 1; n <= limit; ++n) {
            Step(ms);
            if (Work() != nullptr && Work()->GetState() == state)
                return n;
        }
        return -1;
    }
    GsUIF::CItem* Item(std::uint32_t i) { return Work()->GetEntry(i).item; }
    // The index counts shown entries, not positions in the list passed to Open.
    void Choose(std::uint32_t i) { Notify(Work()->GetPanel(), Item(i), GsUIF::kNotifyClicked); }

    CThreadWorker worker_;
    CTextFieldCharTextureBuffer cache_;
    CTaskInfo* story_ = nullptr;
    CTaskInfo* tray_ = nullptr;
    CTaskInfo* dest_ = nullptr;
    std::vector<SDestChoice> choices_;
    std::int32_t result_ = -5;
    std::vector<std::uint32_t> directions_;
    GsUIF::CItem* answer_ = nullptr;
};

TEST_F(DestTest, ChoosingCountsOnlyTheShownEntries) {
    ASSERT_EQ(Open({Choice("北へ行く", 0), Choice("隠された道", 2), Choice("南へ行く", 0)}), S_OK);
    ASSERT_GT(UntilState(CTWork_Dest::kWaitingState), 0);
    // The hidden middle entry gets no place, so entry 1 is the third one of the list and the
    // result is 1, not 2.
    EXPECT_EQ(Work()->GetCount(), 2u);
    EXPECT_EQ(TrayMasks(), std::vector<std::uint32_t>{kDestTrayWaiting});
    Choose(1);
    EXPECT_EQ(result_, -5) << "written when the choice is taken in";
    Step(16);
    EXPECT_EQ(result_, 1);
    EXPECT_EQ(TrayMasks(), (std::vector<std::uint32_t>{kDestTrayWaiting, kDestTrayChosen}));
    // State 15 is the last one seen; the frame after it ends the task.
    ASSERT_GT(UntilState(15), 0);
    Step(16);
    EXPECT_FALSE(IsTaskAlive(dest_)) << "ends disabled";
}

TEST_F(DestTest, RefusesListsItCannotShow) {
    fixtures::ReportCapture reports;
    const std::vector<SDestChoice> seven(7, Choice("a", 0));
    // Seven entries are too many, and an unknown state spoils the whole list even beside a
    // selectable entry; both give E_INVALIDARG. A list that is empty, or has only greyed and
    // hidden entries, gives E_FAIL and the report that nothing can be selected.
    struct Case {
        std::vector<SDestChoice> choices;
        HRESULT code;
        bool noneSelectable;
    } const cases[] = {
        {seven, E_INVALIDARG, false},
        {{Choice("a", 1), Choice("b", 2)}, E_FAIL, true},
        {{}, E_FAIL, true},
        {{Choice("a", 0), Choice("b", 3)}, E_INVALIDARG, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choices.size());
        reports.Clear();
        dest_ = nullptr;
        EXPECT_EQ(Open(c.choices), c.code);
        EXPECT_EQ(dest_, nullptr) << "nothing is left behind";
        EXPECT_EQ(reports.Contains(text::Cp932("選択可能な選択肢が１つもありません。")),
                  c.noneSelectable);
    }
    // The list itself would do: choices_ still holds the last case, and a count of 1 takes in just
    // its first entry, with state 0. The refusal comes from the other arguments, which include a
    // null result pointer.
    EXPECT_EQ(CreateDest(&dest_, story_, 0, 0, 1, choices_.data(), &cache_, nullptr, nullptr),
              E_INVALIDARG);
}

TEST_F(DestTest, EntriesStackInTheMiddleOfTheScreen) {
    for (std::uint32_t n : {1u, 3u}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(Open(std::vector<SDestChoice>(n, Choice("選ぶ", 0))), S_OK);
        ASSERT_GT(UntilState(CTWork_Dest::kWaitingState), 0);
        for (std::uint32_t i = 0; i < n; ++i) {
            const GsUIF::CItem* it = Item(i);
            // 160 + 480 / 2 = 400 is the centre line. Vertically the stack is centred on 300: one
            // entry sits at 269, three at 207, 269 and 331.
            EXPECT_EQ(it->GetAbsoluteX(), 160);
            EXPECT_EQ(it->GetAbsoluteY(),
                      300 - 31 * static_cast<std::int32_t>(n) + 62 * static_cast<std::int32_t>(i));
            EXPECT_EQ(it->GetWidth(), 480);
            EXPECT_EQ(it->GetHeight(), 62);
        }
        // The window has to be gone before the next count is opened; the step gives the ended task
        // a frame to leave.
        EndTask(dest_);
        dest_ = nullptr;
        Step(16);
    }
}

TEST_F(DestTest, EntriesAppearAndVanishFiftyMillisecondsApart) {
    ASSERT_EQ(Open({Choice("一", 0), Choice("二", 0), Choice("三", 0)}), S_OK);
    ASSERT_GT(UntilState(7, 10), 0);
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Work()->GetEntry(i).delay, 50 * static_cast<std::int32_t>(i));
    EXPECT_FALSE(Work()->IsInputReady()) << "not while appearing";
    // The last of three entries starts at 100 ms and takes 200 ms, which makes 300 ms or 30 frames
    // of 10 ms.
    EXPECT_EQ(UntilState(8, 10), 30) << "200 ms for the last entry, 100 ms after the first";
    EXPECT_TRUE(Work()->IsInputReady());
    ASSERT_GT(UntilState(CTWork_Dest::kWaitingState, 10), 0);
    Choose(1);
    ASSERT_GT(UntilState(13, 10), 0);
    // The entries not chosen leave at 0 and 50 ms, counted without the chosen one between them.
    // That one waits (3 + 4) * 50 = 350 ms, and with 200 ms for its own way out it needs 550 ms,
    // or 55 frames.
    const std::int32_t delays[3] = {0, 350, 50};
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Work()->GetEntry(i).delay, delays[i]) << i;
        EXPECT_EQ(Work()->GetEntry(i).mode,
                  i == 1 ? CTWork_Dest::kVanishChosen : CTWork_Dest::kVanish);
    }
    EXPECT_EQ(UntilState(14, 10), 55) << "the chosen one goes (count + 4) * 50 ms late";
}

TEST_F(DestTest, WithoutAnimationEverythingHappensAtOnce) {
    // Set before opening. Each of the three timed steps, 7 to 8, 11 to 12 and 13 to 14, then takes
    // a single frame.
    g_SystemInf.SetUiAnimation(false);
    ASSERT_EQ(Open({Choice("一", 0), Choice("二", 0)}), S_OK);
    ASSERT_GT(UntilState(7), 0);
    EXPECT_EQ(UntilState(8), 1);
    ASSERT_GT(UntilState(CTWork_Dest::kWaitingState), 0);
    Choose(0);
    ASSERT_GT(UntilState(11), 0);
    EXPECT_EQ(UntilState(12), 1) << "the flash is cut short";
    ASSERT_GT(UntilState(13), 0);
    EXPECT_EQ(UntilState(14), 1);
}

TEST_F(DestTest, GreyedEntriesAreDisabledAndGrey) {
    ASSERT_EQ(Open({Choice("一", 1), Choice("二", 0), Choice("三", 0)}), S_OK);
    ASSERT_GT(UntilState(CTWork_Dest::kWaitingState), 0);
    EXPECT_TRUE(Item(0)->IsDisabled());
    EXPECT_EQ(Work()->GetEntry(0).visual, 3);
    (void)DrawFrame();
    // The colours are read after a drawn frame, unlike the visual, which is in place beforehand.
    EXPECT_EQ(Work()->GetEntry(0).colour, 0x7F7F7Fu);
    EXPECT_EQ(Work()->GetEntry(1).colour, 0xFFFFFFu);
    // Entry 0 is greyed and is passed over, so the first edge is entry 1; the last edge is entry
    // 2.
    EXPECT_EQ(GetDestEdgeItem(dest_, true), Item(1));
    EXPECT_EQ(GetDestEdgeItem(dest_, false), Item(2));
}

TEST_F(DestTest, CancelOnAnEntryDoesNotChoose) {
    ASSERT_EQ(Open({Choice("一", 0)}), S_OK);
    ASSERT_GT(UntilState(CTWork_Dest::kWaitingState), 0);
    // Opening may have made sounds of its own, and the list is compared as a whole below.
    dialogtest::Sounds().clear();
    GsUIF::SNotify n{GsUIF::kNotifyCancel, Item(0)};
    EXPECT_EQ(Work()->GetPanel()->SendMessage(GsUIF::kMsgNotify, &n), 1);
    EXPECT_EQ(dialogtest::Sounds(), std::vector<std::int32_t>{2});
    // This is the frame in which a choice would be taken in, so the unchanged state and result
    // show that none was made.
    Step(16);
    EXPECT_EQ(Work()->GetState(), CTWork_Dest::kWaitingState);
    EXPECT_EQ(result_, -5);
}

TEST_F(DestTest, SidewaysTheParentNamesTheNextFocus) {
    ASSERT_EQ(Open({Choice("一", 0), Choice("二", 0)}), S_OK);
    ASSERT_GT(UntilState(CTWork_Dest::kWaitingState), 0);
    // With no candidate in the payload, the panel asks its parent, and the item named here must
    // come back as the candidate. The kind 0x600 has direction 0 and is still passed on.
    answer_ = Item(1);
    struct Case {
        std::uint32_t kind;
        std::uint32_t direction;
    } const cases[] = {{0x200, 32}, {0x300, 64}, {0x000, 8}, {0x600, 0}};
    for (const Case& c : cases) {
        GsUIF::SNavigatePayload p{c.kind, nullptr, Item(0)};
        Work()->GetPanel()->SendMessage(GsUIF::kMsgNavigate, &p);
        EXPECT_EQ(p.candidate, Item(1)) << c.kind;
        EXPECT_EQ(directions_.back(), c.direction);
    }
    GsUIF::SNavigatePayload found{0x100, Item(0), Item(1)};
    directions_.clear();
    Work()->GetPanel()->SendMessage(GsUIF::kMsgNavigate, &found);
    EXPECT_TRUE(directions_.empty()) << "a found candidate is kept";
}

TEST_F(DestTest, TheOwnerEnablesInput) {
    EXPECT_FALSE(IsDestBusy(nullptr));
    EXPECT_EQ(SetDestEnabled(nullptr, true), E_INVALIDARG);
    ASSERT_EQ(Open({Choice("一", 0)}), S_OK);
    EXPECT_TRUE(IsDestBusy(dest_));
    ASSERT_GT(UntilState(CTWork_Dest::kWaitingState), 0);
    EXPECT_FALSE(IsDestBusy(dest_));
    EXPECT_FALSE(Work()->GetPanel()->IsDisabled());
    EXPECT_EQ(SetDestEnabled(dest_, false), S_OK);
    EXPECT_FALSE(Work()->IsInputReady());
    EXPECT_TRUE(Work()->GetPanel()->IsDisabled());
    // Enabled again first, so that the panel's being disabled at the end can come only from the
    // drawing being switched off.
    EXPECT_EQ(SetDestEnabled(dest_, true), S_OK);
    DisableTaskDraw(dest_);
    EXPECT_TRUE(Work()->GetPanel()->IsDisabled()) << "a hidden window takes no input";
}

TEST_F(DestTest, AnEntryTextIsReadForSixtyBytesAtMost) {
    SDestChoice unterminated{};
    std::memset(unterminated.text, 'A', sizeof unterminated.text);
    SDestChoice cut{};
    std::memset(cut.text, 'B', 59);
    const char* kanji = text::Cp932("道");
    cut.text[59] = kanji[0];  // the lead byte is the 60th: its trail byte lies beyond
    cut.text[60] = kanji[1];
    struct Case {
        const SDestChoice* choice;
        std::size_t length;
    } const cases[] = {{&unterminated, 60}, {&cut, 59}};
    for (const Case& c : cases) {
        char out[kDestTextUsed + 1];
        // Filled with a byte other than zero, so strlen gives the right length only if
        // CopyDestText writes the terminator itself.
        std::memset(out, 'x', sizeof out);
        CopyDestText(out, c.choice->text);
        EXPECT_EQ(std::strlen(out), c.length);
    }
    ASSERT_EQ(Open({unterminated}), S_OK);
    ASSERT_GT(UntilState(5), 0);
    // The same limit seen through the window: 60 single-byte letters make 60 characters.
    EXPECT_EQ(Work()->GetEntry(0).field.CharCount(), 60u);
}

TEST_F(DestTest, GoldenThreeEntriesOneGreyedOneHighlighted) {
    ASSERT_EQ(Open({Choice("城へ戻る", 0), Choice("森の奥へ進む", 1), Choice("ここで休む", 0)}),
              S_OK);
    ASSERT_GT(UntilState(CTWork_Dest::kWaitingState), 0);
    // Focus goes to the third entry once the entries have stopped moving, so the picture shows a
    // plain, a greyed and a highlighted entry at rest.
    Notify(Work()->GetPanel(), Item(2), GsUIF::kNotifyFocusByPointer);
    EXPECT_TRUE(fixtures::MatchesGolden("dest-three-entries", DrawFrame()));
}

}  // namespace

}  // namespace talvenia::engine
