// The map's popup menus: what each offers, where it opens, what it reports,
// and the system menu over the player's turn on the running map.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SlgMapFixture.h"
#include "engine/dialog/DialogSkin.h"
#include "engine/dialog/DialogState.h"
#include "engine/save/SystemInf.h"
#include "engine/tray/PopupMenu.h"
#include "fixtures/DialogArt.h"
#include "fixtures/GoldenImage.h"
#include "game/adv/AdvScreens.h"
#include "game/slg/main/SlgMenu.h"
#include "game/slg/main/SlgWindows.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgTutorial.h"
#include "game/world/model/SlgUnit.h"
#include "game/title/TitlePart.h"

namespace talvenia::game::slg {

namespace {

using engine::GsMenuEntry;
using engine::GsUIF::kCmdLeftButton;
using engine::GsUIF::kCmdMenu;
using engine::GsUIF::kCmdRightButton;
namespace GsMenu = engine::GsMenu;
using namespace menu_cmd;

// Makes the map's popup menus, steps frames until the popup is there, and compares the entries
// held in the menu's work object with expected ids and states. A choice is played by closing the
// popup with an id; the menu reports it in a later frame, so a test must step before it looks at
// the result. The first group makes menus under a recording parent, the second runs the map itself
// and lets it act on the choice. Both change process-wide settings, screens and windows, which the
// tests or their tear-down put back for the next test.
struct SEntry {
    std::uint32_t id;  // 0: a separator
    bool greyed;
    bool checked;
    bool operator==(const SEntry&) const = default;
};
// gtest prints a failed comparison through this: a separator shows as 0, a greyed entry as its id
// with "g" behind it, a checked one with "c".
std::ostream& operator<<(std::ostream& os, const SEntry& e) {
    return os << e.id << (e.greyed ? "g" : "") << (e.checked ? "c" : "");
}

// Drops the states, for tests that care about order and grouping alone. Separators stay in as 0,
// so a group that moves or merges still fails the comparison.
std::vector<std::uint32_t> Ids(const std::vector<SEntry>& entries) {
    std::vector<std::uint32_t> ids;
    for (const SEntry& e : entries)
        ids.push_back(e.id);
    return ids;
}

class SlgMenuTest : public slgtest::SlgMapFixture {
protected:
    void SetUp() override {
        SlgMapFixture::SetUp();
        // The setting lives in the global g_SystemInf and would outlast the test, so TearDown puts
        // 0 back. The drawing test at the end replaces this 2 with 1 for its pictures.
        g_SystemInf.SetShortcutMenuPosition(2);
    }
    void TearDown() override {
        g_SystemInf.SetShortcutMenuPosition(0);
        SlgMapFixture::TearDown();
    }
    // Gives null for an empty slot as well as for a task with other work, so callers can ask while
    // the menu is not made yet or already released.
    CWork_MainMenu* MenuOf(CTaskInfo* node) {
        return node != nullptr ? dynamic_cast<CWork_MainMenu*>(node->GetWork()) : nullptr;
    }
    // Builds the menu made into menu_ and opens its popup.
    CWork_MainMenu* Opened() {
        // Waits at most three frames, and stops early once the popup exists or the menu's task is
        // gone. A popup that never comes thus ends in the failed check below and not in an endless
        // loop.
        for (int i = 0; i < 3 && MenuOf(menu_) != nullptr && MenuOf(menu_)->m_pPopup == nullptr;
             ++i)
            Step(16);
        // Looked up again after the frames, because stepping may release the task and its work.
        // The check is an EXPECT since gtest's ASSERT macros cannot be used in a function that
        // returns a value; callers assert on the result themselves.
        CWork_MainMenu* work = MenuOf(menu_);
        EXPECT_NE(work, nullptr);
        if (work != nullptr) {
            EXPECT_TRUE(GsMenu::IsPopupMenu(work->m_pPopup));
        }
        return work;
    }
    // Reads the menu's own list, not the drawn popup, so the result doesn't depend on fonts or
    // pictures.
    static std::vector<SEntry> Entries(const CWork_MainMenu& work) {
        std::vector<SEntry> out;
        for (std::uint32_t i = 0; i < work.m_menu.GetItemCount(); ++i) {
            GsMenuEntry e{};
            EXPECT_EQ(work.m_menu.GetItem(i, &e), S_OK);
            const bool separator = (e.flags & GsMenu::kSeparator) != 0;
            // Whatever id a separator carries is replaced by 0, so expected lists can write 0 for
            // it. An entry with just the greyed flag becomes {id, true, false}.
            out.push_back({separator ? 0 : e.id, (e.flags & GsMenu::kGreyed) != 0,
                           (e.flags & GsMenu::kChecked) != 0});
        }
        return out;
    }
    // Ends the popup with id as its result, without a mouse click. The parent hears of it frames
    // later, and a failed ASSERT here leaves this helper but not the calling test.
    void Choose(CWork_MainMenu& work, std::uint32_t id) {
        auto* popup = dynamic_cast<GsMenu::CTWork_PopupMenu*>(work.m_pPopup->GetWork());
        ASSERT_NE(popup, nullptr);
        popup->Close(id);
    }
    CSLGPlace* Place(const char* name) { return SLGPlaceCtrl().FindPlace(name); }

    // The slot the menu's task is made into. Releasing the task sets it to null again, which the
    // tests use to see that a menu has really gone.
    CTaskInfo* menu_ = nullptr;
};

// Places the unit on a place of the open sample scene.
void Put(CSLGUnit& unit, CSLGPlace* place) {
    // Links both sides, the unit's current place and the place's list of player units. The place
    // keeps a pointer to the unit, so a unit on the stack has to be taken off with RemoveUnit
    // before it goes out of scope. A null place clears the unit's side alone.
    unit.places[kCurrent] = place;
    if (place != nullptr) {
        ASSERT_EQ(place->AddPlayerUnit(&unit), S_OK);
    }
}

TEST_F(SlgMenuTest, TheUnitCommandMenuOffersWhatTheUnitMayDo) {
    ASSERT_EQ(mcrSLGOpenActiveScene(fixtures::kSampleMapScene), S_OK);
    // With these four locks the first two cases offer no kPartyEdit, while the unlocked ones below
    // do.
    constexpr std::uint32_t kLocks = unitbit::kLockEdit | unitbit::kLockTraining |
                                     unitbit::kLockBuilding | unitbit::kLockSkillSwap;
    struct Case {
        const char* what;
        // Called with a new unit and enemy for every case, so nothing set by one case reaches the
        // next through them.
        std::function<void(CSLGUnit&, CSLGUnit& enemy)> setUp;
        std::vector<std::uint32_t> ids;
    };
    const std::vector<Case> cases = {
        {"locked and nowhere to go",
         [&](CSLGUnit& u, CSLGUnit&) { u.stateFlags |= kLocks; },
         {kClose, 0, kStayOpposed, 0, kUnitInfo}},
        {"locked beside an enemy",
         [&](CSLGUnit& u, CSLGUnit& enemy) {
             // This is the one case with an enemy on the unit's place, and the one list with kStay
             // where the others have kStayOpposed.
             u.stateFlags |= kLocks;
             Put(u, Place("north"));
             ASSERT_EQ(Place("north")->AddEnemyUnit(&enemy), S_OK);
         },
         {kClose, 0, kStay, 0, kUnitInfo}},
        {"free, away from its next place and its origin",
         [&](CSLGUnit& u, CSLGUnit&) {
             // Current, next and origin are three different places, so both kMoveOn and kReturn
             // are offered, and kMove beside them.
             Put(u, Place("north"));
             u.places[kNext] = Place("northeast");
             u.places[kOrigin] = Place("south");
         },
         {kClose, 0, kMoveOn, kReturn, kMove, kStayOpposed, 0, kPartyEdit, kUnitInfo}},
        {"with an order pending",
         [&](CSLGUnit& u, CSLGUnit&) {
             Put(u, Place("north"));
             u.places[kNext] = Place("northeast");
             u.places[kOrigin] = Place("south");
             // The places are those of the case above; the pending order takes out kMove and
             // nothing else.
             u.stateFlags |= unitbit::kOrderPending;
         },
         {kClose, 0, kMoveOn, kReturn, kStayOpposed, 0, kPartyEdit, kUnitInfo}},
        {"its next place is its origin",
         [&](CSLGUnit& u, CSLGUnit&) {
             Put(u, Place("north"));
             // One place is both the next and the origin: going there is offered once, as kReturn,
             // and kMoveOn drops out.
             u.places[kNext] = u.places[kOrigin] = Place("northeast");
         },
         {kClose, 0, kReturn, kMove, kStayOpposed, 0, kPartyEdit, kUnitInfo}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSLGUnit unit;
        CSLGUnit enemy;
        enemy.stateFlags |= unitbit::kEnemySide;
        c.setUp(unit, enemy);
        menu_ = nullptr;
        ASSERT_EQ(TMakeSlgMainMenu_UnitCommand(opener, &menu_, &unit, false), S_OK);
        const CWork_MainMenu* work = Opened();
        ASSERT_NE(work, nullptr);
        EXPECT_EQ(Ids(Entries(*work)), c.ids);
        // The kill is a request; the task goes in the frame stepped after it, and just then is the
        // slot empty.
        ASSERT_EQ(TCtrlChild_SlgMainMenu_Kill(menu_), S_OK);
        Step(16);
        EXPECT_EQ(menu_, nullptr) << "closed and released";
        // unit and enemy end with this pass of the loop but the place lives on. Left in its lists
        // they would dangle, and the enemy would still be counted in the next case. The first case
        // placed neither, and is put through the same removal.
        for (CSLGPlace* p : {Place("north")}) {
            p->RemoveUnit(&unit);
            p->RemoveUnit(&enemy);
        }
    }
}

TEST_F(SlgMenuTest, ThePlaceMenuOffersTheArtifactOnlyToAnOwnerInStateOneOrFour) {
    ASSERT_EQ(mcrSLGOpenActiveScene(fixtures::kSampleMapScene), S_OK);
    CSLGPlace* place = Place("north");
    ASSERT_NE(place, nullptr);
    struct Case {
        std::uint32_t artifact;
        int ownerState;
        int nodeValue;
        std::vector<SEntry> entries;
    };
    // The rows in turn: no artifact with a fitting owner state, an artifact with state 2, then
    // states 1 and 4, where a separator and the artifact entry appear. In the last row, with node
    // value 7, the entry is there but greyed.
    const Case cases[] = {
        {0, 1, 0, {{kClose, false, false}}},
        {3, 2, 0, {{kClose, false, false}}},
        {3, 1, 0, {{kClose, false, false}, {0, false, false}, {kReleaseArtifact, false, false}}},
        {3, 4, 7, {{kClose, false, false}, {0, false, false}, {kReleaseArtifact, true, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.artifact << " " << c.ownerState);
        place->artifacts[0].typeWord = c.artifact;
        // The state is kept per owner and not per place, so it has to be written at the index of
        // this place's owner. It also changes for any other place of that owner.
        SLGCtrl().ownerState[place->owner] = c.ownerState;
        place->nodeValues[0] = c.nodeValue;
        menu_ = nullptr;
        ASSERT_EQ(TMakeSlgMainMenu_PlaceShowCommand(opener, &menu_, place), S_OK);
        const CWork_MainMenu* work = Opened();
        ASSERT_NE(work, nullptr);
        EXPECT_EQ(Entries(*work), c.entries);
        // The menu opens ten pixels to the right of the place's point on the screen.
        EXPECT_EQ(work->m_nX, place->screenPos[0] + 10);
        (void)TCtrlChild_SlgMainMenu_Kill(menu_);
        // Lets the killed menu be released and clear menu_ before the next pass makes another one
        // in the same slot.
        Step(16);
    }
}

TEST_F(SlgMenuTest, TheUnitShowMenuOffersTheSkillSwapOnlyToAPlayerUnitThatMay) {
    ASSERT_EQ(mcrSLGOpenActiveScene(fixtures::kSampleMapScene), S_OK);
    CSLGUnit enemy;
    // The enemy bit is all that sets this unit apart from a default one. Its menu keeps the close
    // and information entries and has no skill swap.
    enemy.stateFlags |= unitbit::kEnemySide;
    ASSERT_EQ(TMakeSlgMainMenu_UnitShowCommand(opener, &menu_, &enemy, false), S_OK);
    const CWork_MainMenu* work = Opened();
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(Ids(Entries(*work)), (std::vector<std::uint32_t>{kClose, 0, kUnitInfo}));
}

// The unit menu opens at the mark's bottom-right corner (the mark at the
// unit's display scale, the marked unit's at 1), or away from the window.
TEST_F(SlgMenuTest, AUnitMenuOpensAtTheMarksCornerAndAwayFromItsWindow) {
    struct Case {
        std::int32_t ux;
        bool leftSide, marked;
        std::int32_t x, y;
    };
    // At scale 0.5 the mark is 11 x 17, as 11.5 is cut down, and the menu opens two pixels past
    // its corner: 500 + 11 + 2 = 513 and 200 + 17 + 2 = 219. Marked, at scale 1, that is 525 and
    // 236. With leftSide set the expected x is half the corner's, 513 / 2 = 256 and 313 / 2 = 156.
    // Without it x does not go below 400, which the unit at 100 shows.
    for (const Case& c : {Case{500, true, false, 256, 219}, Case{300, true, false, 156, 219},
                          Case{100, false, false, 400, 219}, Case{500, false, false, 513, 219},
                          Case{500, false, true, 525, 236}}) {
        SCOPED_TRACE(::testing::Message() << c.ux << " " << c.leftSide << " " << c.marked);
        CSLGUnit unit;
        unit.stationing.x = c.ux;
        unit.stationing.y = 200;
        // If this factor were taken for the mark, the mark would be 2 x 3 and the menu would open
        // at x 504 instead of 513.
        unit.drawFactors[0] = 0.1f;  // an appearing figure's own factor: not the mark's
        unit.drawFactors[2] = 0.5f;
        unit.SetMarked(c.marked);
        // No task or popup is needed here, since SetParams alone works out the position.
        CWork_MainMenu work;
        ASSERT_EQ(work.SetParams(&unit, nullptr, true, c.leftSide), S_OK);
        EXPECT_EQ(work.m_nX, c.x);
        EXPECT_EQ(work.m_nY, c.y);
        EXPECT_EQ(work.m_bOpenedByKey, 0u);
        // The unit's position is the mark's left edge: that column still hits, the one before it
        // doesn't.
        EXPECT_TRUE(SLGHitTestUnitMark(c.ux, 200, &unit));
        EXPECT_FALSE(SLGHitTestUnitMark(c.ux - 1, 200, &unit));
    }
    // Without the displays' marks (the fixture has its own) the menu is
    // refused, not put on the unit.
    SetSlgMarkSizeFunc(nullptr);
    CSLGUnit unit;
    CWork_MainMenu work;
    EXPECT_EQ(work.SetParams(&unit, nullptr, true, false), E_NOTIMPL);
    // The hit test has no error to return, so without a mark size it answers that nothing is hit.
    EXPECT_FALSE(SLGHitTestUnitMark(0, 0, &unit));
}

TEST_F(SlgMenuTest, AChoiceReachesTheParentAfterThePopupHasGoneAndACancelIsPassedOn) {
    ASSERT_EQ(mcrSLGOpenActiveScene(fixtures::kSampleMapScene), S_OK);
    // A menu without a parent would have nobody to report to; the call is refused and logged, and
    // the slot stays free for the next call.
    EXPECT_EQ(TMakeSlgMainMenu(nullptr, &menu_), E_INVALIDARG);
    EXPECT_TRUE(Logged("引数が不正 "));
    ASSERT_EQ(TMakeSlgMainMenu(opener, &menu_), S_OK);
    CWork_MainMenu* work = Opened();
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->m_bCommandMenu, 0u);
    EXPECT_EQ(work->m_bPictureMenu, 0u);
    // Cleared so that the first report seen below is the one the choice causes.
    reports.clear();
    Choose(*work, kClose);
    EXPECT_TRUE(reports.empty()) << "not while the popup lives";
    Step(16);
    Step(16);
    // Asserted because the next line indexes the list, which would be out of bounds if no report
    // had come.
    ASSERT_GE(reports.size(), 1u);
    EXPECT_EQ(reports[0], (Report{code::kMenuChosen, kClose})) << "31 is reported as any choice";
    Step(16);
    // The order matters to a parent: first the choice, then the notice that the child is gone.
    // After the latter, work points to a released object and must not be used.
    EXPECT_EQ(reports.back(), (Report{kSlgChildGone, 0})) << "then the menu is released";
    EXPECT_EQ(menu_, nullptr);

    // A command menu passes a right click beside it on and stays open.
    CSLGUnit unit;
    ASSERT_EQ(TMakeSlgMainMenu_UnitShowCommand(opener, &menu_, &unit, false), S_OK);
    work = Opened();
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->m_bPictureMenu, 1u);
    reports.clear();
    // Moves the pointer to the screen's corner, away from the popup, so that the click counts as
    // one beside it.
    MoveTo(5, 5);
    Press(kCmdRightButton);
    // The click has to arrive once: neither swallowed by the popup nor passed on twice.
    EXPECT_EQ(std::count(reports.begin(), reports.end(), Report{code::kMenuQuery, 0}), 1);
    EXPECT_TRUE(GsMenu::IsPopupMenu(work->m_pPopup));
    // Killing a menu that was never made is accepted as nothing to do.
    EXPECT_EQ(TCtrlChild_SlgMainMenu_Kill(nullptr), S_OK);
}

// ---- the system menu over the player's turn ---------------------------------------------

class SlgSystemMenuTest : public SlgMenuTest {
protected:
    void SetUp() override {
        SlgMenuTest::SetUp();
        // The pictures have to be in place before the skins are set up, and the skins before their
        // textures are uploaded. The title question needs them for its dialog.
        WriteMember("wnd", "dialog.4ag", fixtures::DialogPictures().Build());
        ASSERT_EQ(engine::InitQueryDialogSkin(), S_OK);
        ASSERT_EQ(engine::InitMessageDialogSkin(), S_OK);
        ASSERT_EQ(engine::UploadDialogTextures(), S_OK);
    }
    void TearDown() override {
        // Tasks go first, because a test may end with a dialog still open, as the title question's
        // does, and that dialog must not outlive the state reset next.
        tasks_->controller.Clear();
        engine::ResetDialogState();
        SlgMenuTest::TearDown();
    }
    // The map holds the player's turn (238 ended its first event).
    void ToTurn() {
        // These lines run after the ones that open the sample map. ToLookAround then waits for the
        // turn to advance and sets TMvSlgMain_PlayerIdle, the procedure the tests expect to come
        // back to after a menu.
        StartOnMap("238\n234\n102 1000000 0\n");
        ToLookAround();
    }
    // The system menu is the map's own child and sits in its slot, so menu_ and Opened() play no
    // part in these tests.
    CWork_MainMenu* Menu() { return MenuOf(GetChildTask(slot::kMenu)); }
    // Opens the system menu with bits and waits for its popup.
    CWork_MainMenu* OpenWith(std::uint32_t bits) {
        MoveTo(400, 300);
        Press(bits);
        Step(16);
        CWork_MainMenu* work = Menu();
        EXPECT_NE(work, nullptr);
        if (work != nullptr) {
            EXPECT_TRUE(GsMenu::IsPopupMenu(work->m_pPopup));
        }
        return work;
    }
    // Chooses id and runs until the map's procedure is no longer the menu's.
    void ChooseAndRun(std::uint32_t id) {
        CWork_MainMenu* work = Menu();
        ASSERT_NE(work, nullptr);
        Choose(*work, id);
        // Waits for the popup's end and the menu's release, then gives the map four more frames to
        // carry out the choice. Checking earlier could still find the map between the two.
        ASSERT_TRUE(Until([&] { return GetChildTask(slot::kMenu) == nullptr; }, 20));
        for (int i = 0; i < 4; ++i)
            Step(16);
    }
};

TEST_F(SlgSystemMenuTest, TheMenuKeyOpensTheSystemMenuAndTheMusicSwitchFollowsItsChoice) {
    ToTurn();
    // Sets a known start, since the setting is global and the two switches below are checked
    // against it.
    g_SystemInf.SetPlayBgm(true);
    CWork_MainMenu* work = OpenWith(kCmdMenu);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->m_bOpenedByKey, 1u) << "the menu key hands the keyboard to the popup";
    const std::vector<SEntry> entries = Entries(*work);
    // The checks below index this order: 5 is the music, 12 the screen mode, 14 the tutorials, 15
    // the mission information and 17 the retry.
    EXPECT_EQ(Ids(entries),
              (std::vector<std::uint32_t>{kClose, 0, kSave, kLoad, 0, kMusic, kSoundEffects,
                                          kVoices, kSystemSounds, 0, kConfig, kTitle, kScreenMode,
                                          0, kTutorials, kMissionInfo, 0, kRetry}));
    EXPECT_TRUE(entries[5].checked) << "music on";
    EXPECT_TRUE(entries[14].greyed) << "no tutorials";
    EXPECT_TRUE(entries[15].greyed) << "no mission information";
    EXPECT_TRUE(entries[17].greyed) << "no retry save";
    EXPECT_FALSE(entries[12].greyed);
    ChooseAndRun(kMusic);
    EXPECT_FALSE(g_SystemInf.IsPlayBgm());
    EXPECT_EQ(Map()->GetMoveFunc(), &TMvSlgMain_PlayerIdle) << "back in the player's turn";

    // A second menu is built from the setting as it is now, so its check mark must be gone. Opened
    // by the mouse, it leaves the keyboard flag at 0.
    work = OpenWith(kCmdRightButton);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->m_bOpenedByKey, 0u);
    EXPECT_FALSE(Entries(*work)[5].checked) << "the check follows the setting";
    ChooseAndRun(kMusic);
    EXPECT_TRUE(g_SystemInf.IsPlayBgm()) << "twice: as it was";
    EXPECT_EQ(Map()->GetMoveFunc(), &TMvSlgMain_PlayerIdle);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(SlgSystemMenuTest, TheScreenModeIsGreyedNotRemovedWhenOnlyTheFullScreenIsPossible) {
    const bool fullOnly = true;
    // Starts from a copy of the present host so that one field changes and the rest stay as
    // installed.
    STitlePartHost host = TitlePartHost();
    host.fullScreenOnly = &fullOnly;
    SetTitlePartHost(host);
    ToTurn();
    CWork_MainMenu* work = OpenWith(kCmdRightButton);
    ASSERT_NE(work, nullptr);
    const std::vector<SEntry> entries = Entries(*work);
    // The same 18 entries as in the ordinary menu: the entry stays in its place, and index 12 can
    // be read.
    ASSERT_EQ(entries.size(), 18u);
    EXPECT_EQ(entries[12], (SEntry{kScreenMode, true, false}));
    // The host holds a pointer to the local fullOnly, so it has to be taken out before this
    // function returns.
    host.fullScreenOnly = nullptr;
    SetTitlePartHost(host);
}

TEST_F(SlgSystemMenuTest, TheTitleWithoutItsQuestionLeavesTheMapToTheStory) {
    ToTurn();
    // Setting 7 decides whether going to the title asks first: off here, on in the next test. It
    // is switched back on at the end because it is global.
    ASSERT_TRUE(g_SystemInf.SetConfirm(7, false));
    (void)OpenWith(kCmdRightButton);
    ChooseAndRun(kTitle);
    EXPECT_EQ(GetChildTask(slot::kDialog), nullptr) << "no question";
    // Both outcomes are right: within the frames already run the story may have taken the map
    // down, or the map may still be idling.
    EXPECT_TRUE(Map() == nullptr || Map()->GetMoveFunc() == &TMvSlgMain_Idle)
        << "the map idles until the story ends it";
    EXPECT_TRUE(Until([&] { return AdvPart::advtest::Host().titles == 1; }, 200))
        << "the story goes to the title";
    ASSERT_TRUE(g_SystemInf.SetConfirm(7, true));
}

TEST_F(SlgSystemMenuTest, TheTitleQuestionWaitsForItsAnswer) {
    ToTurn();
    ASSERT_TRUE(g_SystemInf.SetConfirm(7, true));
    (void)OpenWith(kCmdRightButton);
    ChooseAndRun(kTitle);
    EXPECT_NE(GetChildTask(slot::kDialog), nullptr) << "the question is asked";
    // With the question unanswered the story must not have moved towards the title. The dialog is
    // left open for TearDown to clear.
    EXPECT_EQ(AdvPart::advtest::Host().titles, 0);
}

// The load screen as a test sees it: the slot it leaves.
std::int32_t g_loadSlot = -1;
// Counts the openings, so that a load screen left at once can be told from one that never opened.
int g_loadScreens = 0;
class FakeScreens final : public AdvPart::IAdvScreens {
public:
    // Answers at once by writing the slot and makes no task, so the map finds the screen already
    // finished.
    HRESULT MakeLoadInter(std::int32_t* slot, bool) override {
        ++g_loadScreens;
        *slot = g_loadSlot;
        return S_OK;
    }
};

TEST_F(SlgSystemMenuTest, ALoadScreenLeftWithoutLoadingGoesBackToTheTurn) {
    FakeScreens screens;
    AdvPart::SetAdvScreens(&screens);
    g_loadScreens = 0;
    g_loadSlot = -1;
    ToTurn();
    (void)OpenWith(kCmdRightButton);
    ChooseAndRun(kLoad);
    EXPECT_EQ(g_loadScreens, 1);
    ASSERT_NE(MapWork(), nullptr);
    // The map gives its textures up for the load screen. If they were not taken back, the turn
    // would go on without its pictures.
    EXPECT_EQ(MapWork()->m_bTexturesSurrendered, 0u) << "taken back";
    EXPECT_EQ(MapWork()->m_bScreenOpen, 0u);
    EXPECT_EQ(Map()->GetMoveFunc(), &TMvSlgMain_PlayerIdle) << "the story was told nothing";
    EXPECT_EQ(Adv()->m_bSlgRunning, 1);
    AdvPart::SetAdvScreens(nullptr);
}

// The briefing window as a test sees it: the titles it got, its choice.
std::vector<std::string> g_titles;
// Counted from 0, with -1 for nothing chosen.
std::int32_t g_briefingChoice = -1;
// Makes no task in the slot, so the window counts as closed when the call returns. The choice goes
// back through the list, which belongs to the caller, and so has to be written before returning.
HRESULT FakeBriefing(CTaskInfo**, CTaskInfo*, CBriefingDataList* list, std::int32_t, std::int32_t,
                     std::uint32_t, std::uint32_t) {
    g_titles.clear();
    for (std::size_t i = 0; i < list->GetCount(); ++i)
        g_titles.emplace_back(list->GetEntry(i));
    list->m_nResult = g_briefingChoice;
    return S_OK;
}

TEST_F(SlgSystemMenuTest, TheTutorialListRunsTheChosenTutorialAndRefusesOnePastTheList) {
    SetBriefingWindow(&FakeBriefing);
    ToTurn();
    // Without a tutorial the entry is greyed, as the first system menu test shows. Added before
    // the menu is opened, it makes the entry usable.
    ASSERT_EQ(SLGTutorial().AddTutorial("lesson", "tutorial", "First steps"), S_OK);
    const std::uint32_t flags = SLGCtrl().controlFlags;
    g_briefingChoice = -1;
    (void)OpenWith(kCmdRightButton);
    ChooseAndRun(kTutorials);
    EXPECT_EQ(g_titles, std::vector<std::string>{"First steps"});
    EXPECT_EQ(Map()->GetMoveFunc(), &TMvSlgMain_PlayerIdle) << "nothing chosen: the turn goes on";
    EXPECT_EQ(SLGCtrl().controlFlags, flags);

    g_briefingChoice = 4;  // entry 5 of a list of one
    (void)OpenWith(kCmdRightButton);
    capture_.Clear();
    ChooseAndRun(kTutorials);
    // The choice counts from 0 and the message from 1, hence 4 becomes 5.
    EXPECT_TRUE(Logged("指定されたチュートリアルは存在していません。 [ index : 5 ]"));
    SetBriefingWindow(nullptr);
}

// ---- the four menus on the map ------------------------------------------------------

TEST_F(SlgSystemMenuTest, TheFourMenusAsTheyAreDrawn) {
    ToTurn();
    ASSERT_NE(GetCommonTexture(11), nullptr);
    CSLGPlace* place = Place("north");
    ASSERT_NE(place, nullptr);
    // An artifact and owner state 1 give the place menu its artifact entry, and the next and
    // origin places set below give the command menu its moves. The fixed positions keep the
    // pictures the same from run to run.
    place->artifacts[0].typeWord = 3;
    SLGCtrl().ownerState[place->owner] = 1;
    place->screenPos[0] = 300;
    place->screenPos[1] = 200;
    CSLGUnit unit;
    Put(unit, place);
    unit.places[kNext] = Place("northeast");
    unit.places[kOrigin] = Place("south");
    unit.stationing.x = 200;
    unit.stationing.y = 150;
    g_SystemInf.SetShortcutMenuPosition(1);
    struct Case {
        const char* golden;
        std::function<HRESULT(CTaskInfo**)> make;
    };
    CTaskInfo* map = Map();
    const Case cases[] = {
        {"slg-menu-system", [&](CTaskInfo** s) { return TMakeSlgMainMenu(map, s); }},
        {"slg-menu-place",
         [&](CTaskInfo** s) { return TMakeSlgMainMenu_PlaceShowCommand(map, s, place); }},
        {"slg-menu-unit-show",
         [&](CTaskInfo** s) { return TMakeSlgMainMenu_UnitShowCommand(map, s, &unit, false); }},
        {"slg-menu-unit-command",
         [&](CTaskInfo** s) { return TMakeSlgMainMenu_UnitCommand(map, s, &unit, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        menu_ = nullptr;
        ASSERT_EQ(c.make(&menu_), S_OK);
        ASSERT_NE(Opened(), nullptr);
        // Opened() returns as soon as the popup exists; this further frame gives it time to be
        // drawn before the capture.
        Step(16);
        EXPECT_TRUE(fixtures::MatchesGolden(c.golden, Capture()));
        (void)TCtrlChild_SlgMainMenu_Kill(menu_);
        Step(16);
    }
    place->RemoveUnit(&unit);
}

}  // namespace

}  // namespace talvenia::game::slg
