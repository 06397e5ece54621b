// The party information window on the software device: the worker loads the
// sample art, the real task controller runs it frame by frame, and a parent
// task hears its requests.
#include "game/slg/windows/PartyInfoWnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "WindowFixture.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/graphics/Graphics.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFControl.h"
#include "fixtures/GameTableWriter.h"
#include "fixtures/SlgWindowArt.h"
#include "fixtures/VoskWriter.h"
#include "game/battle/logic/FlowChar.h"
#include "game/data/SkillInfo.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgUnit.h"
#include "game/slg/windows/PartyInfoLayout.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/input/Input.h"
#include "lib/thread/ThreadWorker.h"
#include "lib/thread/WorkerCalls.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

using engine::CTaskInfo;
namespace pi = partyinfo;

// The list is built on first use and shared by the whole process, so SetUp empties it and tests
// that count sounds clear it again after opening a window.
std::vector<std::int32_t>& Sounds() {
    static std::vector<std::int32_t> sounds;
    return sounds;
}
bool RecordSe(std::int32_t n) {
    Sounds().push_back(n);
    return true;
}

// A member with a god beast of its own: class and one skill per position.
class TestChara final : public CSLGCharacter {
public:
    TestChara() : CSLGCharacter(false) {}
    std::int32_t GetBeastClass() override { return beastClass; }
    // Rows outside 0 to 2 and rows whose reference was never filled both give null. The range test
    // has to stand first, as it guards the array index. A character made with no skills therefore
    // answers null for all three rows.
    CSkillRef* GetBeastSkill(std::int32_t row) override {
        return row >= 0 && row < 3 && !skills[row].IsEmpty() ? &skills[row] : nullptr;
    }
    std::uint32_t GetFlagsB() override { return flagsB; }
    std::int32_t beastClass = 1;
    std::uint32_t flagsB = 0;
    CSkillRef skills[3];
};

// The fixture owns everything a window points at: units are plain pointers deleted in TearDown,
// characters live in charas_ until the fixture itself is destroyed. The units thus go before the
// characters they refer to, and both outlast the task tree, which TearDown clears first.
class PartyInfoWndTest : public SlgWindowFixture {
protected:
    void SetUp() override {
        SlgWindowFixture::SetUp();
        fixtures::WriteFileBytes(folder_ + "gd.arc", Art());
        SetPartyInfoSe(&RecordSe);
        Sounds().clear();
        // Skills of colours 1-3 in one set.
        fixtures::SkillRow row;
        // One row is reused for the three records. Only the ids, the attribute and the maximum of
        // 4 uses are set here; everything else keeps the row's defaults.
        std::vector<fixtures::Bytes> set;
        for (int k = 1; k <= 3; ++k) {
            row.localId = row.globalId = k;
            row.attribute = k;
            row.maxUses = 4;
            set.push_back(fixtures::SkillRecord(row));
        }
        fixtures::WriteFileBytes(
            folder_ + kSkillArchive,
            fixtures::BuildVoskArchive({{"set0", fixtures::GameTable(set)}}).bytes);
        // Both archives are on disk before the archive state is reset and the folder named,
        // because the table load just below already reads from there. A test that rewrites an
        // archive has to repeat these two calls.
        lib::ResetArchiveState();
        lib::SetHdDataFolder(folder_.c_str());
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without the
        // skill table. TearDown still runs.
        ASSERT_EQ(SkillSet(0).LoadTableFromArchive("set0", 0), S_OK);
    }
    void TearDown() override {
        // The tasks go first, while the units and skills their windows show still exist. The sound
        // hook is removed before the base class tears down.
        tasks_->controller.Clear();
        SetPartyInfoSe(nullptr);
        SkillSet(0).ReleaseData();
        for (CSLGUnit* u : units_)
            delete u;
        SlgWindowFixture::TearDown();
    }
    static fixtures::Bytes Art() {
        std::vector<fixtures::VoskMember> members;
        fixtures::AddSlgWindowArt(&members);
        return fixtures::BuildVoskArchive(members).bytes;
    }

    // The number sets more than the identity: it is also the face and the story index, and the
    // level is 10 more. With the sample sheets a window accepts story indices up to 46, so larger
    // numbers make creation fail. Skill k gets k + 1 uses, that is 1, 2 and 3 of 4. The skills
    // argument must not exceed 3, the size of the array.
    TestChara* Chara(int number, int hp = 100, int skills = 3) {
        auto c = std::make_unique<TestChara>();
        c->SetNumber(static_cast<std::uint32_t>(number));
        c->SetMaxHpBase(100);
        c->SetHp(hp);
        c->SetLevel(static_cast<std::uint32_t>(10 + number));
        c->SetExtraC(number);
        c->SetStoryIndex(static_cast<std::uint16_t>(number));
        for (int k = 0; k < skills; ++k) {
            c->skills[k].Init(SkillSet(0).GetAt(static_cast<std::uint32_t>(k)));
            c->skills[k].SetUses(k + 1);
        }
        charas_.push_back(std::move(c));
        // The pointer stays good when charas_ grows, since the vector moves the owning pointers
        // and not the characters.
        return charas_.back().get();
    }
    // Members fill the roles from slot 0 in the order given, with no check against the number of
    // slots. The fixture keeps the unit and deletes it, so callers must not.
    CSLGUnit* Unit(int id, std::vector<CSLGCharacter*> members, bool enemy = false) {
        auto* u = new CSLGUnit;
        u->unitID = id;
        for (std::size_t r = 0; r < members.size(); ++r)
            u->roles[r] = members[r];
        u->SetFlag(unitbit::kEnemySide, enemy);
        units_.push_back(u);
        return u;
    }
    // Mode 2: each unit a candidate, against a three-member enemy.
    CPartyInfoWndParam Choice(std::vector<CSLGUnit*> units) {
        CPartyInfoWndParam p;
        p.mode = kPartyModeBattleChoice;
        // The answer goes to a fixture member, which outlives both this parameter and the window
        // that writes through the pointer.
        p.result = &result_;
        // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in
        // a function that returns one. AddUnit takes even a seventh unit; that limit is enforced
        // when the window is created.
        for (CSLGUnit* u : units)
            EXPECT_EQ(p.AddUnit(u), S_OK);
        CSLGUnit* enemy = Unit(0, {Chara(20), Chara(21), Chara(22)}, true);
        enemy->turnValue = 12;
        EXPECT_EQ(p.AddOpponent(enemy), S_OK);
        return p;
    }
    // The null resource argument makes the window load its own sheets, so callers must run frames
    // before it reaches its input state. Several tests pass a temporary parameter that is gone
    // before the first of those frames.
    HRESULT Open(const CPartyInfoWndParam& p) {
        return TMakePartyInfoWnd(&window_, parent_, &p, nullptr);
    }
    // Gives null once the window has ended its own task, which is how a test sees that it closed
    // by itself.
    CTWork_PartyInfoWnd* Work() const { return WorkOf<CTWork_PartyInfoWnd>(window_); }
    bool RunUntil(std::int32_t state, int limit = 60) {
        return RunWindowUntil<CTWork_PartyInfoWnd>(window_, state, limit, Dump());
    }
    // The parent takes the window out of the tree.
    void Close() {
        // window_ is still null after a refused creation, and then only the two frames run.
        // Otherwise the end is requested first, the frames let the controller carry it out, and
        // only then is the pointer forgotten.
        if (window_ != nullptr)
            engine::EndTask(window_);
        Step();
        Step();
        window_ = nullptr;
    }
    // A click on an item: the activation its button sends.
    void Click(std::uint16_t id) {
        // An item the current mode does not create is reported here instead of being passed on as
        // null. The ASSERT leaves only Click, so the test body goes on after the failure.
        ASSERT_NE(Work()->Item(id), nullptr) << id;
        (void)Work()->OnItem(Work()->Item(id), engine::GsUIF::kNotifyClicked);
    }
    // Gives the kinds of the reports the parent received, in order of arrival and from the whole
    // test so far. A test with several requests therefore looks at the last one.
    std::vector<std::uint32_t> Requests() const {
        std::vector<std::uint32_t> out;
        for (const auto& m : engine::tasktest::Messages())
            if (m.to == "parent" && m.code == engine::TaskMessage::ChildReport)
                out.push_back(m.report.kind);
        return out;
    }

    std::string Dump() const {
        std::string out;
        for (const auto& l : capture_.Lines())
            out += "\n" + l.text;
        return out;
    }
    fixtures::ReportCapture capture_;
    CTaskInfo* window_ = nullptr;
    // Starts at -1 because 0 is a real answer, the one Cancel gives; -1 means that nothing was
    // written.
    std::int32_t result_ = -1;
    std::vector<std::unique_ptr<TestChara>> charas_;
    std::vector<CSLGUnit*> units_;
};

}  // namespace

TEST(PartyInfoRules, HpColoursGaugeAndFaceCells) {
    struct Hp {
        std::int32_t v, m;
        std::uint32_t colour;
    };
    // The colour changes at a quarter and at a half of the maximum: 24 of 100 is still below the
    // quarter, 25 is past it, and 50 is already white. A maximum of 0 takes the colour of 0 HP and
    // must not divide. The last pair would overflow 32 bits if the HP were scaled to a percentage.
    for (const Hp& k :
         {Hp{0, 100, 0x3D34BC}, Hp{24, 100, 0x4C77FF}, Hp{25, 100, 0x7DD8F1}, Hp{50, 100, 0xFFFFFF},
          Hp{5, 0, 0x3D34BC}, Hp{2000000000, 2100000000, 0xFFFFFF}})
        EXPECT_EQ(PartyHpColour(k.v, k.m, false), k.colour) << k.v << " of " << k.m;
    // The last argument selects a second set of colours: the same 24 of 100 gave 0x4C77FF above.
    EXPECT_EQ(PartyHpColour(24, 100, true), 0x3D4FA1u);

    struct Gauge {
        std::int32_t progress, goal, width;
    };
    // A full gauge is 134 wide, so 5 of 10 gives 67. Progress past the goal stays at 134, negative
    // progress gives 0, and so does a goal of 0. In the last case 2000000000 * 134 needs more than
    // 32 bits, and the quotient 127.6 is cut to 127.
    for (const Gauge& k :
         {Gauge{5, 10, 67}, Gauge{10, 10, 134}, Gauge{0, 0, 0}, Gauge{7, 0, 0}, Gauge{50, 10, 134},
          Gauge{-3, 10, 0}, Gauge{2000000000, 2100000000, 127}})
        EXPECT_EQ(PartyGaugeWidth(k.progress, k.goal), k.width) << k.progress << "/" << k.goal;

    std::int32_t x = -1, y = -1;
    // Faces count from 1 and run down the columns, ten to a column, in cells 82 wide and 51 high.
    // Face 11 is index 10, so column 1, row 0, at x 82. Face 60 is index 59, so column 5, row 9,
    // at 5 * 82 = 410 and 9 * 51 = 459. Ten rows need a height of 510, which 512 has and 256 has
    // not.
    EXPECT_EQ(PartyFaceCell(11, 512, &x, &y), S_OK);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(82, 0));
    EXPECT_EQ(PartyFaceCell(60, 512, &x, &y), S_OK);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(410, 459));
    EXPECT_EQ(PartyFaceCell(0, 512, &x, &y), E_INVALIDARG);
    EXPECT_EQ(PartyFaceCell(61, 512, &x, &y), E_INVALIDARG) << "past the sheet's six columns";
    EXPECT_EQ(PartyFaceCell(1, 256, &x, &y), E_INVALIDARG) << "a sheet without ten rows";
}

TEST(PartyInfoParam, SidesAndRefusals) {
    CPartyInfoWndParam p;
    EXPECT_EQ(p.AddUnit(nullptr), E_INVALIDARG);
    EXPECT_EQ(p.SetFirstSide(nullptr, nullptr, nullptr, nullptr, true), E_INVALIDARG);
    CSLGCharacter a(false), b(false);
    // The first position is empty on purpose: the single character is the first one present, here
    // a, and not whatever stands in position 0.
    ASSERT_EQ(p.SetFirstSide(nullptr, &a, &b, nullptr, true), S_OK);
    EXPECT_EQ(p.firstSide.singleChara, &a);
    EXPECT_EQ(p.firstSide.showNumber, 0);
    ASSERT_EQ(p.SetSecondSide(&b, nullptr, nullptr, &a, false, 30), S_OK);
    // Passing a number to the second side also switches its display on; the first side has none to
    // show.
    EXPECT_EQ(p.secondSide.showNumber, 1);
    EXPECT_EQ(p.secondSide.number, 30);
    EXPECT_EQ(p.secondSide.extraChara, &a);
    // Neither the refused null unit nor the two sides added a candidate, and asking for one that
    // is not there gives null.
    EXPECT_EQ(p.GetUnit(0), nullptr);

    CSLGUnit unit;
    unit.roles[0] = &a;
    unit.turnValue = 7;
    unit.SetFlag(unitbit::kEnemySide | kPartyUnitOptionBit, true);
    unit.SetFlag(unitbit::kEnabled, true);  // led by its single character
    // The view is derived from the unit alone: its turn value 7 becomes the number shown, the
    // option bit becomes unitOption, and the enabled bit makes it a single side with role 0 as its
    // character.
    const PartySideView v = PartySideView::FromUnit(&unit);
    EXPECT_EQ(v.isSingle, 1);
    EXPECT_EQ(v.singleChara, &a);
    EXPECT_EQ(v.showNumber, 1);
    EXPECT_EQ(v.number, 7);
    EXPECT_EQ(v.unitOption, 1);
}

TEST_F(PartyInfoWndTest, CreationRefusesIncompleteParameters) {
    CPartyInfoWndParam none;
    none.mode = kPartyModeUnitList;
    EXPECT_EQ(Open(none), E_INVALIDARG);
    CPartyInfoWndParam noResult = Choice({Unit(1, {Chara(1)})});
    noResult.result = nullptr;
    EXPECT_EQ(Open(noResult), E_INVALIDARG);
    // Adding seven units succeeds inside Choice, so the refusal checked below comes from the
    // creation. None of the refused creations may leave a window behind.
    std::vector<CSLGUnit*> seven;
    for (int i = 1; i <= 7; ++i)
        seven.push_back(Unit(i, {Chara(i)}));
    EXPECT_EQ(Open(Choice(seven)), E_INVALIDARG);
    EXPECT_EQ(window_, nullptr);
    EXPECT_EQ(TMakePartyInfoWnd(&window_, parent_, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(PartyInfoWndTest, ModesDecideTheButtonsAndTheFirstCandidate) {
    CPartyInfoWndParam p = Choice({Unit(1, {Chara(1)}), Unit(2, {Chara(2)})});
    p.selectedUnit = 9;  // out of range: candidate 0
    ASSERT_EQ(Open(p), S_OK);
    ASSERT_TRUE(RunUntil(kPartyInput));
    EXPECT_EQ(Work()->GetCurrent(), 0);
    EXPECT_NE(Work()->Item(pi::kItemCancel), nullptr);
    // Two candidates give two tabs, numbered from 0, so the item for a third must not exist.
    EXPECT_NE(Work()->Item(pi::kItemFirstTab + 1), nullptr);
    EXPECT_EQ(Work()->Item(pi::kItemFirstTab + 2), nullptr);
    Close();

    CPartyInfoWndParam sides;
    sides.mode = kPartyModeBattleSides;
    ASSERT_EQ(sides.SetFirstSide(Chara(3), nullptr, nullptr, nullptr, false), S_OK);
    ASSERT_EQ(sides.SetSecondSide(Chara(4), nullptr, nullptr, nullptr, true, 100), S_OK);
    ASSERT_EQ(Open(sides), S_OK);
    ASSERT_TRUE(RunUntil(kPartyInput));
    EXPECT_NE(Work()->Item(pi::kItemOk), nullptr);
    EXPECT_EQ(Work()->Item(pi::kItemCancel), nullptr) << "both battle sides: no cancel";
    Close();

    CPartyInfoWndParam unit;
    // This parameter keeps its default mode. Its window stops in the waiting state without OK or
    // Cancel, and takes input only after WaitEnd.
    unit.units.push_back(Unit(3, {Chara(5)}));
    unit.placement = 1;
    ASSERT_EQ(Open(unit), S_OK);
    ASSERT_TRUE(RunUntil(kPartyInfoWait));
    EXPECT_EQ(Work()->Item(pi::kItemOk), nullptr);
    EXPECT_EQ(Work()->Item(pi::kItemCancel), nullptr);
    EXPECT_TRUE(Work()->IsOnLeft());
    EXPECT_EQ(TCtrlPartyInfoWnd_WaitEnd(window_), S_OK);
    // WaitEnd only asks for the change; the state is checked after the next frame. A second call
    // is refused and must leave the state alone.
    Step();
    EXPECT_EQ(Work()->GetState(), kPartyInput);
    EXPECT_EQ(TCtrlPartyInfoWnd_WaitEnd(window_), E_FAIL) << "only a waiting window";
    EXPECT_EQ(Work()->GetState(), kPartyInput);
}

TEST_F(PartyInfoWndTest, OkAnswersTheCandidateAndCancelZero) {
    for (const bool ok : {true, false}) {
        CPartyInfoWndParam p = Choice({Unit(1, {Chara(1)}), Unit(2, {Chara(2)})});
        // Both passes share result_, so it is reset, or the 2 of the first pass could hide a
        // missing answer in the second.
        result_ = -1;
        ASSERT_EQ(Open(p), S_OK);
        ASSERT_TRUE(RunUntil(kPartyInput));
        Step(0x800);  // the right switch key: candidate 1
        // The switch takes some frames during which input is not accepted, so the test waits for
        // the input state again before it clicks.
        ASSERT_TRUE(RunUntil(kPartyInput));
        EXPECT_EQ(Work()->GetCurrent(), 1);
        Click(ok ? pi::kItemOk : pi::kItemCancel);
        // The click does not end the window at once. These frames let it write its answer and
        // disable its task.
        for (int i = 0; i < 4; ++i)
            Step();
        EXPECT_EQ(result_, ok ? 2 : 0);
        EXPECT_EQ(Work(), nullptr) << "the window ends by disabling its task";
        Close();
    }
}

// Members and their requests: a row without skill only sounds; a status
// click starts a swap; an untaken request is logged and the window goes on.
TEST_F(PartyInfoWndTest, RowsStatusAndSwapRequests) {
    TestChara* a = Chara(1);
    // This member has no skills, so its skill row exists as an item but has nothing to ask for.
    TestChara* b = Chara(2, 100, 0);
    CSLGUnit* unit = Unit(1, {a, b});
    ASSERT_EQ(Open(Choice({unit})), S_OK);
    ASSERT_TRUE(RunUntil(kPartyInput));
    // Sounds made while the window opened do not count; the check below wants exactly one, number
    // 5.
    Sounds().clear();
    Click(pi::kItemLeft + 3);  // member 1's row: no skill
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{5});
    EXPECT_EQ(Work()->GetState(), kPartyInput);

    // A second capture starts here, so the log searches below see only lines written from this
    // point on.
    fixtures::ReportCapture log;
    Click(pi::kItemLeft + 1);  // member 0's row
    Step();
    EXPECT_EQ(Requests(), std::vector<std::uint32_t>{kPartyRequestSkill});
    // The log holds CP932 text, so the literal is converted before the search. The message says
    // that the skill display was ignored.
    EXPECT_TRUE(log.Contains(text::Utf8ToCp932("スキル表示が無視されました。")));
    ASSERT_TRUE(RunUntil(kPartyInput));

    // In a unit of members each one has two items, its status and then its skill row: items 0 and
    // 1 for member 0, items 2 and 3 for member 1. The first status click picks the member to move
    // and the second one names its partner.
    Click(pi::kItemLeft);  // member 0's status: the swap begins
    ASSERT_TRUE(RunUntil(kPartySwapInput));
    EXPECT_TRUE(TCtrlPartyInfoWnd_IsSwapping(window_));
    Click(pi::kItemLeft + 2);
    ASSERT_TRUE(RunUntil(kPartyInput));
    // The swap changes the unit itself and not just the picture, so b now stands in slot 0.
    EXPECT_EQ(unit->GetChara(0), b);
    EXPECT_EQ(unit->GetChara(1), a);
    EXPECT_FALSE(TCtrlPartyInfoWnd_IsSwapping(window_));

    // The flag is set while the window is open and works on the next click. It goes on b because
    // item 0 belongs to b since the swap; a member without the flag would begin another swap
    // instead.
    b->flagsB = kPartyFixedMember;  // a fixed member opens its status
    Click(pi::kItemLeft);
    Step();
    EXPECT_EQ(Requests().back(), kPartyRequestStatus);
    EXPECT_TRUE(log.Contains(text::Utf8ToCp932("ステータス表示が無視されました。")));
}

// Both battle sides: a skill row's request reaches the parent as the one
// record, argument 1 the screen request whose current character and
// parameter name the clicked row (3 for the extra row), argument 2 E_FAIL.
TEST_F(PartyInfoWndTest, ASkillRowsRequestCarriesItsCharacterAndRow) {
    // The defaults are values that no expected request has, so a click that sends nothing fails
    // every check.
    struct Seen {
        std::uint32_t code = 0xFFFF;
        CTaskInfo* sender = nullptr;
        std::intptr_t argument2 = 0;
        CCharaInfo* current = nullptr;
        std::int32_t row = -1;
    };
    Seen seen;
    // The hook holds a reference to seen, so each case resets it by assignment. Other codes leave
    // before the cast, because only a child report carries this record.
    engine::tasktest::Work(parent_)->notify = [&seen](CTaskInfo*, std::uint32_t code, void* arg) {
        if (code != engine::TaskMessage::ChildReport)
            return S_OK;
        const auto* request = static_cast<const SPartyInfoRequest*>(arg);
        seen.code = request->report.kind;
        seen.sender = request->report.sender;
        seen.argument2 = request->argument2;
        // The value is a pointer stored as an integer. The character and row are copied out during
        // the call, so the test does not depend on how long the request lives.
        if (const auto* call = reinterpret_cast<const CExclScreenCall*>(request->report.value)) {
            seen.current = call->GetCurrentChara();
            seen.row = call->param;
        }
        return S_OK;  // not taken: the window goes on
    };
    TestChara* m0 = Chara(1);
    TestChara* m1 = Chara(2);
    TestChara* extra = Chara(3);
    TestChara* single = Chara(4);
    struct Case {
        bool singleSide;
        std::uint16_t item;
        CCharaInfo* current;
        std::int32_t row;
    };
    // With members, items go in pairs of status and skill, so item 3 is member 1 and its row is
    // the member's position. Item 6 follows the three pairs and belongs to the extra character,
    // row 3. On a single side the rows are one character's own skills: item 1 is row 0 and item 3
    // is row 2.
    for (const Case& k :
         {Case{false, pi::kItemLeft + 3, m1, 1}, Case{false, pi::kItemLeft + 6, extra, 3},
          Case{true, pi::kItemLeft + 3, single, 2}, Case{true, pi::kItemLeft + 1, single, 0}}) {
        CPartyInfoWndParam p;
        p.mode = kPartyModeBattleSides;
        if (k.singleSide)
            ASSERT_EQ(p.SetFirstSide(single, nullptr, nullptr, nullptr, true), S_OK);
        else
            ASSERT_EQ(p.SetFirstSide(m0, m1, nullptr, extra, false), S_OK);
        ASSERT_EQ(p.SetSecondSide(Chara(5), nullptr, nullptr, nullptr, true, 10), S_OK);
        ASSERT_EQ(Open(p), S_OK);
        ASSERT_TRUE(RunUntil(kPartyInput));
        seen = Seen{};
        Click(k.item);
        Step();
        EXPECT_EQ(seen.code, kPartyRequestSkill) << k.item;
        EXPECT_EQ(seen.sender, window_);
        // The second argument is as wide as a pointer. Going through a signed 32-bit value makes
        // E_FAIL negative there too, so the two compare equal on 64 bits.
        EXPECT_EQ(seen.argument2, static_cast<std::int32_t>(E_FAIL));
        EXPECT_EQ(seen.current, k.current) << k.item;
        EXPECT_EQ(seen.row, k.row) << k.item;
        Close();
    }
}

// Between battle turns a member is shown as the battle holds it, through its
// flow character: its battle mana and its battle maximum HP (here below the
// copy's own, as with equipment off). The window given the flow characters
// draws what it would draw for characters of those values, on a single side
// too.
TEST_F(PartyInfoWndTest, TheBattleSidesShowTheFlowCharactersValues) {
    TestChara* m0 = Chara(1, 60);
    TestChara* m1 = Chara(2, 60);
    TestChara* single = Chara(3, 60);
    // The window receives pointers to the flow characters, so these arrays are declared outside
    // the lambda and outlive each window it opens.
    battle::CFlowCharStatus status[3];
    battle::CFlowChar flow[3];
    TestChara* charas[3] = {m0, m1, single};
    // Draws the same two sides twice. Without battle values the characters themselves hold mana 37
    // and maximum HP 80. With them the characters hold 0 and 100, and 37 and 80 can come only from
    // the flow character and its status.
    const auto draw = [&](bool battleValues) {
        constexpr std::int32_t kMana[3] = {37, 12, 58};
        constexpr std::int32_t kMaxHp[3] = {80, 75, 90};
        for (int i = 0; i < 3; ++i) {
            charas[i]->SetMana(battleValues ? 0 : kMana[i]);
            charas[i]->SetMaxHpBase(battleValues ? 100 : kMaxHp[i]);
            status[i].Attach(charas[i]);
            // Set after Attach, so the battle maximum stands whatever Attach puts there.
            status[i].maxHp = kMaxHp[i];
            flow[i].Reset();
            flow[i].SetUp(&status[i], i + 1, i);
            flow[i].mana = kMana[i];
        }
        CPartyInfoWndParam p;
        p.mode = kPartyModeBattleSides;
        EXPECT_EQ(p.SetFirstSide(m0, m1, nullptr, nullptr, false), S_OK);
        EXPECT_EQ(p.SetSecondSide(single, single, single, nullptr, true, 10), S_OK);
        if (battleValues) {
            // The flows match the characters by position, members first and the extra one last;
            // the first argument picks the side. The single side names its character three times,
            // and so do its flows.
            p.SetSideFlows(true, {&flow[0], &flow[1], nullptr, nullptr});
            p.SetSideFlows(false, {&flow[2], &flow[2], &flow[2], nullptr});
        }
        EXPECT_EQ(Open(p), S_OK);
        EXPECT_TRUE(RunUntil(kPartyInput));
        Step();
        fixtures::Picture shown = Capture();
        Close();
        return shown;
    };
    const fixtures::Picture own = draw(false);
    const fixtures::Picture fromBattle = draw(true);
    // A window that read the characters directly would show mana 0 and a maximum of 100, and the
    // pictures would differ.
    EXPECT_EQ(fromBattle.pixels, own.pixels);
}

// With the sheets loaded beforehand the window is complete at creation, so
// a face or name outside its sheet fails the creation itself.
TEST_F(PartyInfoWndTest, FacesAndNamesOutsideTheirSheetsAreRefused) {
    CPartyInfoWndRes res;
    ASSERT_EQ(res.Initialize(), S_OK);
    ASSERT_EQ(res.GetResult(true), S_OK);
    struct Case {
        std::int32_t face;
        std::uint16_t story;
        HRESULT expected;
    };
    // Faces 1 to 60 are on the sheet, so 0 and 61 lie just outside. Names count from 0, one below
    // the story index: 46 is the last name, 45, and 47 is refused.
    for (const Case& k : {Case{1, 1, S_OK}, Case{0, 1, E_INVALIDARG}, Case{61, 1, E_INVALIDARG},
                          Case{1, 46, S_OK}, Case{1, 47, E_INVALIDARG}}) {
        TestChara* c = Chara(1);
        c->SetExtraC(k.face);
        c->SetStoryIndex(k.story);
        const CPartyInfoWndParam p = Choice({Unit(1, {c})});
        EXPECT_EQ(TMakePartyInfoWnd(&window_, parent_, &p, &res), k.expected)
            << "face " << k.face << ", name " << k.story - 1;
        Close();
    }
}

// A unit id without a tab picture draws no tab, reported once.
TEST_F(PartyInfoWndTest, AUnitIdWithoutTabIsReportedOnce) {
    const CPartyInfoWndParam p = Choice({Unit(9, {Chara(2)})});
    // Cleared after the parameter is built and before the window opens, so the count covers
    // loading and every frame drawn.
    capture_.Clear();
    ASSERT_EQ(Open(p), S_OK);
    ASSERT_TRUE(RunUntil(kPartyInput));
    for (int i = 0; i < 3; ++i)
        Step();
    int errors = 0;
    for (const auto& line : capture_.Lines()) {
        // Trailing blanks and line ends are cut off for the ends_with test. For a line of nothing
        // else the search gives npos, and npos + 1 is 0, which leaves an empty string.
        const std::string t = line.text.substr(0, line.text.find_last_not_of(" \r\n") + 1);
        errors += t.ends_with(": error") ? 1 : 0;  // a bare error, not a failed call
    }
    EXPECT_EQ(errors, 1) << Dump();
}

TEST_F(PartyInfoWndTest, AMissingSheetFailsTheJob) {
    // Replaces the archive from SetUp with an empty one. Starting the load still succeeds; the
    // missing sheet shows only in the job's result.
    fixtures::WriteFileBytes(folder_ + "gd.arc", fixtures::BuildVoskArchive({}).bytes);
    lib::ResetArchiveState();
    lib::SetHdDataFolder(folder_.c_str());
    CPartyInfoWndRes res;
    ASSERT_EQ(res.Initialize(), S_OK);
    EXPECT_TRUE(Failed(res.GetResult(true)));
    EXPECT_FALSE(res.IsLoading());
}

TEST_F(PartyInfoWndTest, TheBattleChoiceAsDrawn) {
    // The members cover the drawing cases: HP just under a quarter with a half-full training
    // gauge, HP 0 on a fixed member, and full HP. The second unit adds a second tab.
    TestChara* hurt = Chara(1, 24);
    hurt->SetTrainingGoal(10);
    hurt->SetTrainingProgress(5);
    TestChara* down = Chara(2, 0);
    down->flagsB = kPartyFixedMember;
    CPartyInfoWndParam p = Choice({Unit(1, {hurt, down, Chara(3)}), Unit(2, {Chara(4)})});
    p.turn = 120;
    ASSERT_EQ(Open(p), S_OK);
    ASSERT_TRUE(RunUntil(kPartyInput));
    Step();
    EXPECT_TRUE(fixtures::MatchesGolden("slgwnd-party-choice", Capture()));
}

// The part sheets are drawn from managed textures; a window that loaded them
// itself drops its decoded copies, so each sheet is held once.
TEST_F(PartyInfoWndTest, TheWindowsOwnPartSheetsAreHeldOnce) {
    ASSERT_EQ(Open(Choice({Unit(1, {Chara(1)})})), S_OK);
    ASSERT_TRUE(RunUntil(kPartyInput));
    for (std::uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(Work()->PartSheet(i), nullptr);
        EXPECT_TRUE(Work()->PartSheet(i)->IsManaged());
        EXPECT_EQ(Work()->PartSheet(i)->GetPaired(), nullptr);
    }
    EXPECT_EQ(Work()->OwnResources().parts.GetCount(), 0u);
}

// A surrender or a device reset leaves what is drawn as it was, and the map's
// shared pictures serve its next window as they did the first.
TEST_F(PartyInfoWndTest, TheSheetsSurviveASurrenderAndADeviceReset) {
    // The battle choice darkens what lies below it: each frame compared is
    // drawn over the same cleared screen.
    const auto frame = [this] {
        // The whole buffer is cleared, pitch times height, so bytes past the visible width are
        // covered as well.
        gpu::Surface& s = *engine::g_Graphics.GetDevicePointer()->RenderTarget();
        std::memset(s.Bits(), 0, static_cast<std::size_t>(s.Pitch()) * s.Height());
        Step();
        return Capture().pixels;
    };
    CPartyInfoWndParam p = Choice({Unit(1, {Chara(1), Chara(2)})});
    ASSERT_EQ(Open(p), S_OK);
    ASSERT_TRUE(RunUntil(kPartyInput));
    const std::vector<std::uint32_t> shown = frame();
    ASSERT_EQ(Work()->SurrenderRelease(), S_OK);
    ASSERT_EQ(Work()->SurrenderRestore(), S_OK);
    EXPECT_EQ(frame(), shown) << "after a surrender";
    ASSERT_EQ(engine::g_Graphics.Reset(0, true), S_OK);
    EXPECT_EQ(frame(), shown) << "after a device reset";
    Close();

    // Declared before the windows that use it and kept through both openings. The second opening
    // shows that closing the first window did not release the shared textures.
    CPartyInfoWndRes shared;
    ASSERT_EQ(shared.Initialize(), S_OK);
    ASSERT_EQ(shared.GetResult(true), S_OK);
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_EQ(TMakePartyInfoWnd(&window_, parent_, &p, &shared), S_OK);
        ASSERT_TRUE(RunUntil(kPartyInput)) << opening;
        EXPECT_EQ(frame(), shown) << opening;
        for (std::uint32_t i = 0; i < 2; ++i)
            EXPECT_NE(shared.parts.GetTexture(i)->GetD3DTexture(), nullptr) << opening;
        Close();
    }
}

}  // namespace talvenia::game::slg
