// The battle's developer dialogs driven headless through the dialog layer:
// the skill editor's rows, in-place editors, OK check, skill files and
// clipboard line; the role-change dialog's moves, double-clicks and the
// order the battle hands on after it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/task/TaskTestSupport.h"
#include "fixtures/Bytes.h"
#include "fixtures/GoldenImage.h"
#include "game/battle/debug/RoleDebugDialog.h"
#include "game/battle/debug/SkillDebugDialog.h"
#include "game/battle/logic/Battle.h"
#include "game/battle/logic/BattleDebugFlags.h"
#include "game/battle/logic/FlowChar.h"
#include "game/battle/logic/BattleFixture.h"
#include "platform/dialog/DialogScript.h"
#include "platform/input/VirtualKey.h"
#include "platform/os/File.h"

namespace talvenia::game::battle {

namespace {

using dialog::CDialog;
using dialog::Control;

// Drives two developer dialogs without their modal loop: a test builds the window over its dialog
// object, sends keys, clicks and list messages, advances the clock so that pending work runs, and
// compares rows, message boxes and pictures. The skill editor changes a working copy that reaches
// the caller's skill on OK only, and a dialog script answers its file choosers. The role dialog
// reorders three positions over real battle state, and the last test runs a battle whose
// presentation does the reordering. ToPicture hands a presented frame to the golden comparison.
fixtures::Picture ToPicture(const gpu::PresentedImage& image) {
    return {image.width, image.height, image.pixels};
}

// A skill the consistency check takes, every choice in its table.
CSkillInfo GoodSkill() {
    CSkillInfo s;
    std::strcpy(SkillFieldAccess::Name(s), "Blade");
    std::strcpy(SkillFieldAccess::AnimationName(s), "cut");
    // The first number of each pair is a row of the dialog's list, counted from 1. A choice row
    // needs a value from its table, or opening the dialog would report and replace it.
    const std::pair<int, std::int32_t> fields[] = {
        {1, 101}, {2, 1},   {4, 1},   {5, 5},  {6, 2},  {7, 9},       {8, 3},
        {10, 1},  {11, 30}, {12, 10}, {13, 1}, {15, 2}, {30, 0x1002}, {45, 1}};
    for (const auto& [row, value] : fields)
        *SkillFieldAccess::Field(s, row) = value;
    SkillFieldAccess::Flags(s) = 0x8;  // anti-vanish
    return s;
}

// The skill dialog made and initialised as the modal loop would, without the loop.
class SkillDialogTest : public ::testing::Test {
protected:
    // The old window goes first because it was initialised with a plain pointer to the old dialog
    // object. dlg_ keeps ownership of the new object, which has to outlive the window.
    void Open(CSkillInfo* skill) {
        window_.reset();
        dlg_ = std::make_unique<CModifySkillDlg>(skill);
        window_ =
            std::make_unique<CDialog>(CModifySkillDlg::Template(), &dialog::CDlgframe::DialogProc);
        window_->Initialise(reinterpret_cast<std::intptr_t>(dlg_.get()));
    }
    void TearDown() override {
        window_.reset();
        dlg_.reset();
        // The script is global; clearing it keeps unused sections from answering dialogs of a
        // later test.
        dialog::SetDialogScript("");
    }
    Control& List() { return *window_->Item(kFieldListId); }
    // The list's line of row (1-based), then F2 and the frame that runs it.
    void Edit(int row) {
        // List entries count from 0, hence row - 1. The list also needs the focus, since the key
        // goes to the focused control.
        dialog::CallControlProc(List().proc, List(), dialog::LB_SETCURSEL,
                                static_cast<std::uint64_t>(row - 1), 0);
        window_->SetFocus(&List());
        window_->KeyDown(vk::kF1 + 1);
        window_->AdvanceClock(16);
    }
    // Works only while a text editor is open: a choice editor has another id and is driven with
    // keys instead.
    void Type(const char* utf8) {
        dialog::ScriptStep step;
        step.verb = "text";
        step.id = kEditorEditId;
        step.text = utf8;
        dialog::ApplyStep(*window_, step);
    }
    // The clock step lets work the key left pending run before the test looks, such as removing
    // the editor.
    void Press(std::uint8_t key) {
        window_->KeyDown(key);
        window_->AdvanceClock(16);
    }
    // Rows count from 1 as in the list; 0 would index far outside the vector.
    const SSkillRow& Row(int n) const { return dlg_->Rows()[static_cast<std::size_t>(n - 1)]; }
    std::string Shown(int n) const { return text::Cp932ToUtf8(SkillRowValueText(Row(n))); }
    // Boxes hold CP932 text, so the UTF-8 literal is converted first. The whole text has to match,
    // and every box captured since the last Clear is searched.
    bool Boxed(const char* utf8) const {
        for (const auto& box : capture_.Boxes())
            if (box.text == text::Utf8ToCp932(utf8))
                return true;
        return false;
    }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    // Members are destroyed in reverse order, so here too the window goes before the object it
    // points to.
    std::unique_ptr<CModifySkillDlg> dlg_;
    std::unique_ptr<CDialog> window_;
};

TEST_F(SkillDialogTest, RowsShowTheSkillAndEveryTableHoldsItsEntries) {
    CSkillInfo skill = GoodSkill();
    Open(&skill);
    ASSERT_EQ(dlg_->Rows().size(), 87u);
    EXPECT_EQ(List().items.size(), 87u);
    EXPECT_TRUE(capture_.Boxes().empty()) << "every value of the skill is in its table";
    EXPECT_EQ(Shown(3), "Blade");
    EXPECT_EQ(Shown(6), "青");
    EXPECT_EQ(Shown(30), "相手ディフェンス");
    EXPECT_EQ(Shown(31), "発動時");
    EXPECT_EQ(Shown(66), "有") << "bit 8: anti-vanish";
    EXPECT_EQ(Shown(65), "無");
    EXPECT_EQ(text::Cp932ToUtf8(SkillRowLabelText(Row(23))), "カウンタ(%)");
    // Tables count from 1, so the leading 0 only fills the unused slot. A number past the last
    // table gives an empty one, as table 12 shows below.
    const std::size_t sizes[] = {0, 5, 17, 9, 3, 50, 10, 3, 2, 103, 3, 4};
    for (int t = 1; t <= 11; ++t)
        EXPECT_EQ(SkillChoiceTable(t).size(), sizes[t]) << "table " << t;
    // Table 9 has 103 entries, so index 102 is its last.
    EXPECT_EQ(SkillChoiceTable(9)[102].value, -50);
    EXPECT_TRUE(SkillChoiceTable(12).empty());
}

TEST_F(SkillDialogTest, ABadChoiceIsReportedAndTakesTheFirstEntry) {
    CSkillInfo skill = GoodSkill();
    *SkillFieldAccess::Field(skill, 6) = 7;
    *SkillFieldAccess::Field(skill, 31) = 51;
    Open(&skill);
    // The report names the row and gives the value in decimal and as eight hex digits; 51 is
    // therefore shown with 0x00000033.
    EXPECT_TRUE(Boxed("「属性」の値「7 (0x00000007)」は不適切です。\n適当な値をセットします。"));
    EXPECT_TRUE(
        Boxed("「相手／持続時間」の値「51 (0x00000033)」は不適切です。\n適当な値をセットします。"));
    EXPECT_EQ(Shown(6), "白");
    EXPECT_EQ(Shown(31), "終了時・後");
}

TEST_F(SkillDialogTest, APercentageIsTakenWhereTheRowAllowsOne) {
    CSkillInfo skill = GoodSkill();
    Open(&skill);
    Edit(kMaterialRow);
    ASSERT_NE(dlg_->Editor(), nullptr);
    EXPECT_EQ(dlg_->Editor()->Handle()->text, "30");
    // One text sets two things, the number 150 and the percent mark, and the row then shows them
    // with a space between.
    Type("150%");
    Press(vk::kReturn);
    EXPECT_EQ(Shown(kMaterialRow), "150 %");
    EXPECT_EQ(dlg_->Editor(), nullptr) << "the focus went back to the list";
    EXPECT_EQ(window_->Focus(), &List());

    // The level takes no percentage, so the text is refused as a whole and the 150 is not kept
    // without its sign.
    Edit(5);  // level
    Type("150%");
    Press(vk::kReturn);
    ASSERT_NE(dlg_->Editor(), nullptr) << "refused: the edit stays";
    EXPECT_EQ(window_->Focus(), dlg_->Editor()->Handle());
    EXPECT_EQ(Shown(5), "5");
    // Escape leaves a refused edit, and the old 5 was never touched.
    Press(vk::kEscape);
    EXPECT_EQ(dlg_->Editor(), nullptr);
    EXPECT_EQ(Shown(5), "5");

    // OK sets the material's percent mark and keeps the value.
    window_->Send(dialog::WM_COMMAND, dialog::MakeWParam(dialog::IDOK, dialog::BN_CLICKED), 0);
    EXPECT_TRUE(window_->Ended());
    EXPECT_EQ(window_->Result(), 1);
    EXPECT_EQ(skill.GetMaterial(), 150);
    // The material's mark is bit 0; bit 1 beside it has to stay clear.
    EXPECT_EQ(skill.GetFlags() & 3u, 1u);
}

TEST_F(SkillDialogTest, TheNumberEditorsTexts) {
    const std::vector<SSkillRow> rows = MakeSkillRows();
    // Limits differ by row: row 25 goes down to -200, and row 11 takes up to 200 with a percent
    // sign but up to 9999 without one. Full-width digits do not count as digits, and 99999999999
    // does not fit in 32 bits, so it must be refused and not wrapped into range.
    struct Case {
        int row;
        const char* utf8;
        bool taken;
        std::int32_t value;
        bool percent;
    } cases[] = {
        {25, "-200", true, -200, false},
        {25, "-201", false, 0, false},
        {25, "-", false, 0, false},
        {5, "12a", false, 0, false},
        {5, "１２", false, 0, false},
        {5, "", false, 0, false},
        {5, "0", false, 0, false},
        {5, "99", true, 99, false},
        {11, "200%", true, 200, true},
        {11, "201%", false, 0, false},
        {11, "9999", true, 9999, false},
        {11, "10000", false, 0, false},
        {11, "5%%", false, 0, false},
        {11, "%5", false, 0, false},
        {11, "99999999999", false, 0, false},
        {20, "-0", true, 0, false},
    };
    for (const Case& c : cases) {
        std::int32_t value = 0;
        bool percent = false;
        const SSkillRow& row = rows[static_cast<std::size_t>(c.row - 1)];
        EXPECT_EQ(ParseSkillNumber(row, text::Utf8ToCp932(c.utf8), &value, &percent), c.taken)
            << c.row << " " << c.utf8;
        // For a refused text only the refusal is checked; the zeros in those rows are fillers.
        if (c.taken) {
            EXPECT_EQ(value, c.value) << c.utf8;
            EXPECT_EQ(percent, c.percent) << c.utf8;
        }
    }
}

TEST_F(SkillDialogTest, ChoicesTextsAndReadOnlyRows) {
    CSkillInfo skill = GoodSkill();
    Open(&skill);
    Edit(1);
    EXPECT_EQ(dlg_->Editor(), nullptr) << "read-only";
    Edit(45);
    EXPECT_EQ(dlg_->Editor(), nullptr) << "a read-only choice";

    Edit(6);  // 属性: blue, second entry
    ASSERT_NE(dlg_->Editor(), nullptr);
    Control* box = dlg_->Editor()->Handle();
    EXPECT_EQ(box->id, kEditorChoiceId);
    EXPECT_EQ(box->items.size(), 5u);
    EXPECT_EQ(box->listSelection, 1);
    // The selection goes from index 1 to index 3, but the row keeps its old value until Return
    // takes the entry.
    Press(vk::kDown);
    Press(vk::kDown);
    EXPECT_EQ(Shown(6), "青") << "moving through the list chooses nothing";
    Press(vk::kReturn);
    EXPECT_EQ(Shown(6), "緑");
    EXPECT_EQ(dlg_->Editor(), nullptr);

    Edit(64);  // the animation name, at most 15 bytes
    Type("slash");
    Press(vk::kReturn);
    // The edit lands in the working copy, which the dialog keeps apart from the caller's skill.
    EXPECT_EQ(std::string(dlg_->Working().GetAnimationName()), "slash");
    EXPECT_EQ(std::string(skill.GetAnimationName()), "cut") << "the skill changes on OK only";

    // Losing the focus drops the editor and stores nothing.
    Edit(7);
    Type("42");
    // The button only receives the focus here and is not clicked; the typed 42 was never
    // confirmed, so the row stays at 9.
    window_->SetFocus(window_->Item(kCopySkillId));
    window_->AdvanceClock(16);
    EXPECT_EQ(dlg_->Editor(), nullptr);
    EXPECT_EQ(Shown(7), "9");
}

TEST_F(SkillDialogTest, AFailedCheckSaysSoAndTheDialogStays) {
    CSkillInfo skill = GoodSkill();
    Open(&skill);
    Edit(13);  // type: defence, which the attack timing does not allow
    window_->SetFocus(dlg_->Editor()->Handle());
    // One step down from the attack entry. The row accepts defence because it is in the table; the
    // clash with the timing comes up only when OK checks the whole skill.
    Press(vk::kDown);
    Press(vk::kReturn);
    ASSERT_EQ(Shown(13), "ディフェンス");
    window_->Send(dialog::WM_COMMAND, dialog::MakeWParam(dialog::IDOK, dialog::BN_CLICKED), 0);
    EXPECT_TRUE(Boxed("スキルの設定が不正です。"));
    EXPECT_FALSE(window_->Ended());
    // The refused OK must not have copied anything, so the caller still sees the type it started
    // with.
    EXPECT_EQ(skill.GetType(), 1);
    // Cancel ends with 0, the window's close with 2.
    window_->Send(dialog::WM_COMMAND, dialog::MakeWParam(dialog::IDCANCEL, dialog::BN_CLICKED), 0);
    EXPECT_EQ(window_->Result(), 0);
    // The first dialog has ended, so closing needs a new one. The results tell the three endings
    // apart: 1 for OK, 0 for cancel and 2 for the window's close.
    Open(&skill);
    window_->Send(dialog::WM_CLOSE);
    EXPECT_EQ(window_->Result(), 2);
}

TEST_F(SkillDialogTest, ASkillFileRoundTripsAndADamagedOneChangesNothing) {
    CSkillInfo skill = GoodSkill();
    Open(&skill);
    Edit(5);
    Type("42");
    Press(vk::kReturn);
    const std::string base = (dir_.path() / "blade").string();
    // Answers the chooser that Save opens: a section for any dialog, the file name, then button 1
    // to confirm. It has to be set before Save, which runs the chooser to its end.
    dialog::SetDialogScript("dialog *\nfile " + base + "\nbutton 1\n");
    dlg_->Save(*window_);
    const std::string path = base + ".sk";
    ASSERT_TRUE(std::filesystem::exists(path)) << "the default extension is added";

    // The file holds the record as save data holds it, nothing else.
    CSkillInfo expected = GoodSkill();
    *SkillFieldAccess::Field(expected, 5) = 42;
    const std::string written = (dir_.path() / "expected").string();
    {
        // Opened without sharing, so the enclosing block must close the handle before the file is
        // read for the comparison.
        os::ScopedHandle h(os::CreateFile(written.c_str(), os::kAccessWrite, os::kShareNone,
                                          os::FileDisposition::CreateAlways));
        ASSERT_EQ(expected.WriteToSave(h.Get()), S_OK);
    }
    EXPECT_EQ(fixtures::ReadFileBytes(path), fixtures::ReadFileBytes(written));

    // The row is changed to 7 first; otherwise a Load that did nothing would also leave 42 there.
    Edit(5);
    Type("7");
    Press(vk::kReturn);
    dialog::SetDialogScript("dialog *\nfile " + path + "\nbutton 1\n");
    dlg_->Load(*window_);
    EXPECT_EQ(Shown(5), "42");

    // A cut file is an error and leaves the rows as they were.
    fixtures::Bytes cut = fixtures::ReadFileBytes(path);
    // Half of the record is gone, so reading must fail partway through.
    cut.resize(cut.size() / 2);
    fixtures::WriteFileBytes(path, cut);
    // An 8 can be told both from the 42 in the file and from a row that was partly loaded.
    Edit(5);
    Type("8");
    Press(vk::kReturn);
    // Drops earlier output, so the error found below belongs to this load.
    capture_.Clear();
    dialog::SetDialogScript("dialog *\nfile " + path + "\nbutton 1\n");
    dlg_->Load(*window_);
    EXPECT_TRUE(capture_.Contains("error"));
    EXPECT_EQ(Shown(5), "8");
    EXPECT_EQ(Shown(3), "Blade");

    // A file of the fixtures' writer whose attribute is outside its table.
    fixtures::SkillRow odd;
    odd.name = "Odd";
    // Loading puts the values through the same table check as opening a skill: 9 is reported and
    // replaced by the first entry.
    odd.attribute = 9;
    odd.opponent.target = 0x1002;
    odd.ally.target = 1;
    const std::string oddPath = (dir_.path() / "odd.sk").string();
    fixtures::WriteFileBytes(oddPath, fixtures::SkillSave(odd, 0, 0));
    dialog::SetDialogScript("dialog *\nfile " + oddPath + "\nbutton 1\n");
    dlg_->Load(*window_);
    EXPECT_EQ(Shown(3), "Odd");
    EXPECT_TRUE(Boxed("「属性」の値「9 (0x00000009)」は不適切です。\n適当な値をセットします。"));
    EXPECT_EQ(Shown(6), "白");

    // A missing file is refused by the chooser; cancelling it does nothing.
    capture_.Clear();
    // Button 1 is refused because the file does not exist, so the chooser stays open and needs
    // button 2 to end it.
    dialog::SetDialogScript("dialog *\nfile " + base + "-none.sk\nbutton 1\nbutton 2\n");
    dlg_->Load(*window_);
    EXPECT_EQ(Shown(3), "Odd");
    EXPECT_FALSE(capture_.Contains("error"));
}

TEST_F(SkillDialogTest, ASaveOverAnExistingNameAsksAndOneThatCannotDeleteIsAbandoned) {
    CSkillInfo skill = GoodSkill();
    Open(&skill);
    const std::string path = (dir_.path() / "old.sk").string();
    fixtures::WriteFileBytes(path, fixtures::Bytes{1, 2, 3});
    // The answer to the overwrite question is queued before Save asks it. After No the chooser is
    // still open, so this script goes on to button 2; after Yes one button is enough.
    capture_.QueueAnswer(dialog::IDNO);
    dialog::SetDialogScript("dialog *\nfile " + path + "\nbutton 1\nbutton 2\n");
    dlg_->Save(*window_);
    EXPECT_EQ(fixtures::ReadFileBytes(path), (fixtures::Bytes{1, 2, 3})) << "not overwritten";
    capture_.QueueAnswer(dialog::IDYES);
    dialog::SetDialogScript("dialog *\nfile " + path + "\nbutton 1\n");
    dlg_->Save(*window_);
    // A stored skill is longer than the three bytes put there before, so a larger file shows that
    // it was replaced.
    EXPECT_GT(fixtures::ReadFileBytes(path).size(), 3u);

    // A folder of that name cannot be deleted: nothing is written.
    const std::filesystem::path folder = dir_.path() / "held.sk";
    std::filesystem::create_directory(folder);
    dialog::SetDialogScript("dialog *\nfile " + folder.string() + "\nbutton 1\n");
    dlg_->Save(*window_);
    // Still being a folder shows that Save gave up at the failed deletion and put no file in its
    // place.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(SkillDialogTest, TheClipboardLine) {
    CSkillInfo skill = GoodSkill();
    Open(&skill);
    // The force gets a percentage while the material keeps its plain 30, so the line shows both
    // forms: 30 and 120% in columns 66 and 67, and the bare numbers in columns 10 and 11.
    Edit(kForceRow);
    Type("120%");
    Press(vk::kReturn);
    const std::string line = SkillClipboardText(dlg_->Rows());
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\t') << "every column ends with a tab";
    std::vector<std::string> columns;
    // Cuts at each tab and would drop text after the last one, which is why the line's ending is
    // checked first.
    for (std::size_t at = 0, tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
        columns.push_back(text::Cp932ToUtf8(line.substr(at, tab - at)));
    // 10 + 2 + 4 + 14 + 15 + 2 + 19 + 4 + 23 columns.
    ASSERT_EQ(columns.size(), 93u);
    // Indexes count from 0. The exact column count asserted above keeps them all inside the
    // vector.
    const std::pair<std::size_t, const char*> expected[] = {{0, "101"},
                                                            {2, "\"Blade\""},
                                                            {5, "\"青\""},
                                                            {10, "COPY=30"},
                                                            {11, "COPY=120"},
                                                            {12, "\"アタック\""},
                                                            {13, ""},
                                                            {14, "COPY"},
                                                            {15, "\"アタック\""},
                                                            {17, "\"相手\""},
                                                            {19, "\"インタラプト\""},
                                                            {30, "\"相手ディフェンス\""},
                                                            {31, "\"発動時\""},
                                                            {45, "COPY=仲間アタッカ"},
                                                            {46, "COPY=発動時"},
                                                            {64, "\"cut\""},
                                                            {65, ""},
                                                            {66, "30"},
                                                            {67, "120%"},
                                                            {68, "COPY=0"},
                                                            {69, "COPY=1"},
                                                            {70, "\"無\""},
                                                            {71, "\"有\""},
                                                            {92, "\"無\""}};
    for (const auto& [index, text] : expected)
        EXPECT_EQ(columns[index], text) << "column " << index;
    EXPECT_LE(line.size(), 1023u);
}

TEST_F(SkillDialogTest, GoldenWithAChoiceOpen) {
    CSkillInfo skill = GoodSkill();
    Open(&skill);
    Edit(6);
    // A frame has to be drawn after the edit, so that the picture contains the open choice.
    window_->Frame(1.0f / 60.0f);
    EXPECT_TRUE(fixtures::MatchesGolden("battle-debug-skill", ToPicture(window_->Picture())));
}

// Three members in a side's slots, each with skills in its rows.
class RoleDialogTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // Member takes the HP, the maximum HP and one skill for each of the three rows, with 0 for
        // none. The second member has a skill in the first row only, which the double-click test
        // depends on.
        charas_[0] = Member(80, 100, {kAttack, kGuard, kHeal});
        charas_[1] = Member(100, 120, {kWeak, 0, 0});
        for (int i = 0; i < 2; ++i) {
            statuses_[i].Attach(charas_[i]);
            statuses_[i].maxHp = i == 0 ? 100 : 120;
            // The position counts from 1 and the role from 0, so the first member gets position 1
            // and role 0.
            flows_[i].SetUp(&statuses_[i], i + 1, i);
        }
        slots_[0] = &flows_[0];
        slots_[1] = &flows_[1];
        slots_[2] = nullptr;  // an empty position
    }
    void TearDown() override {
        // The window goes first, since it was initialised with a pointer to the dialog object.
        window_.reset();
        dlg_.reset();
        dialog::SetDialogScript("");
    }
    void Open() {
        dlg_ = std::make_unique<CChangeRoleDlg>(slots_);
        window_ =
            std::make_unique<CDialog>(CChangeRoleDlg::Template(), &dialog::CDlgframe::DialogProc);
        window_->Initialise(reinterpret_cast<std::intptr_t>(dlg_.get()));
    }
    Control& List() { return *window_->Item(kRoleListId); }
    void Click(int id) {
        Control* c = window_->Item(id);
        // The message goes to the button's own procedure, so the dialog learns of the click from
        // the control and not from the test.
        dialog::CallControlProc(c->proc, *c, dialog::BM_CLICK, 0, 0);
    }
    void Step(const char* verb, int id, int value) {
        dialog::ScriptStep s;
        s.verb = verb;
        s.id = id;
        s.value = value;
        dialog::ApplyStep(*window_, s);
    }
    // Each item is the number of a row as it stood when the dialog opened, so {1, 0, 2} means that
    // the second member is now on top. A copy is returned, which later moves do not change.
    std::vector<std::intptr_t> Items() { return List().items; }

    slg::CSLGCharacter* charas_[2] = {};
    CFlowCharStatus statuses_[2];
    CFlowChar flows_[2];
    // The slots point into flows_, and each flow points into statuses_, so these arrays have to
    // outlive the dialog working on them.
    CFlowChar* slots_[3] = {};
    std::unique_ptr<CChangeRoleDlg> dlg_;
    std::unique_ptr<CDialog> window_;
};

TEST_F(RoleDialogTest, RowsKindsAndTheButtonsByTheSelection) {
    Open();
    EXPECT_EQ(dlg_->Row(0).kind, RoleRowKind::Character);
    EXPECT_EQ(dlg_->Row(2).kind, RoleRowKind::Empty);
    EXPECT_EQ(Items(), (std::vector<std::intptr_t>{0, 1, 2}));
    Step("select", kRoleListId, 0);
    window_->SetFocus(&List());
    // The selection is now the middle of three rows, with a neighbour on either side, so both
    // buttons are enabled.
    window_->KeyDown(vk::kDown);
    EXPECT_TRUE(window_->Item(kMoveDownId)->enabled);
    EXPECT_TRUE(window_->Item(kMoveUpId)->enabled);
    window_->KeyDown(vk::kDown);
    EXPECT_FALSE(window_->Item(kMoveDownId)->enabled) << "the last row";
    EXPECT_TRUE(window_->Item(kMoveUpId)->enabled);
    window_->KeyDown(vk::kUp);
    window_->KeyDown(vk::kUp);
    EXPECT_FALSE(window_->Item(kMoveUpId)->enabled) << "the first row";
}

TEST_F(RoleDialogTest, MovesTellTheMembersAndOnlyOkWritesTheSlots) {
    Open();
    // No selection, or a move past an end, does nothing, whatever the buttons show.
    struct Case {
        int selection;
        bool down;
    } refused[] = {{-1, true}, {-1, false}, {0, false}, {2, true}, {3, true}};
    for (const Case& c : refused) {
        // Written straight into the control, so the buttons are not updated and Move has to check
        // the selection itself. The 3 is one past the last row.
        List().listSelection = c.selection;
        dlg_->Move(*window_, c.down);
        EXPECT_EQ(Items(), (std::vector<std::intptr_t>{0, 1, 2})) << c.selection;
        EXPECT_EQ(flows_[0].position, 1);
    }

    Step("select", kRoleListId, 0);
    Click(kMoveDownId);
    EXPECT_EQ(Items(), (std::vector<std::intptr_t>{1, 0, 2}));
    EXPECT_EQ(List().listSelection, 1);
    EXPECT_EQ(flows_[0].position, 2) << "told at once";
    EXPECT_EQ(charas_[0]->GetUnitRole(), 1);
    // Each row uses the skill its member holds for that row, so row 1 gives the guard. Skill
    // numbers count from 1 with 0 for none, hence the minus one in the lookup.
    EXPECT_EQ(flows_[0].Skill(), FindSkill(1, kGuard - 1)) << "the skill of its new row";
    // The second step swaps with the empty position, which counts as a row like any other: it
    // moves up to the middle while the member goes to position 3.
    Click(kMoveDownId);
    EXPECT_EQ(Items(), (std::vector<std::intptr_t>{1, 2, 0}));
    EXPECT_EQ(flows_[0].position, 3);
    EXPECT_EQ(flows_[1].position, 1);

    // WriteBack gets a copy, so the order it writes can be compared with the side's own slots,
    // which must still be unchanged.
    CFlowChar* slots[3] = {slots_[0], slots_[1], slots_[2]};
    dlg_->WriteBack(slots);
    EXPECT_EQ(slots[0], &flows_[1]);
    // The empty position has moved to the middle and is written back as null.
    EXPECT_EQ(slots[1], nullptr);
    EXPECT_EQ(slots[2], &flows_[0]);
    EXPECT_EQ(slots_[0], &flows_[0]) << "the side's slots wait for Open's OK";
}

TEST_F(RoleDialogTest, DoubleClicksOpenTheSkillOfTheRowOrNothing) {
    Open();
    // Outside the rows, on the empty position, and on the second member,
    // who holds no skill in row 1: no skill dialog, so the script section
    // meant for one stays unused.
    dialog::SetDialogScript("dialog *\nbutton 2\n");
    for (const int index : {7, -1, 2, 1})
        Step("dblclick", kRoleListId, index);
    // Take consumes the section: getting one proves that no dialog used it, and the null further
    // down proves that the skill dialog did.
    EXPECT_NE(dialog::ActiveDialogScript()->Take(CModifySkillDlg::Template().caption), nullptr);

    // The first member moved to row 1 shows its guard there: the dialog opens (and is cancelled).
    Step("select", kRoleListId, 0);
    Click(kMoveDownId);
    dialog::SetDialogScript("dialog *\nbutton 2\n");
    Step("dblclick", kRoleListId, 1);
    EXPECT_EQ(dialog::ActiveDialogScript()->Take(CModifySkillDlg::Template().caption), nullptr)
        << "the skill dialog took its section";
    // Cancelling the skill dialog leaves the member's skill as it was.
    EXPECT_EQ(flows_[0].Skill(), FindSkill(1, kGuard - 1));
}

TEST_F(RoleDialogTest, GoldenOfThreeRows) {
    Open();
    Step("select", kRoleListId, 1);
    window_->SetFocus(&List());
    window_->Frame(1.0f / 60.0f);
    EXPECT_TRUE(fixtures::MatchesGolden("battle-debug-roles", ToPicture(window_->Picture())));
}

// The battle with the role-change bit: a presentation whose dialog puts
// the third member first, and the orders the screen is told.
std::vector<std::vector<std::int32_t>> g_orders;
// Kept at file level, like the orders, because the battle makes the presentation through the
// factory and the test never holds the object. The test resets both before it starts.
int g_dialogs = 0;

class CReorderingPresentation : public CRecordingPresentation {
public:
    // Confirms on the first call only. Swapping the two outer members twice would restore the old
    // order, so later calls change nothing and return false.
    bool DebugRoleChange(CFlowChar* (&side)[3]) override {
        if (g_dialogs++ > 0)
            return false;
        std::swap(side[0], side[2]);
        return true;
    }
    void RolesChanged(bool, const std::int32_t (&order)[3]) override {
        // The three values are copied because the array belongs to the caller.
        g_orders.push_back({order[0], order[1], order[2]});
    }
};

std::unique_ptr<IBattlePresentation> MakeReordering(const SBattlePresentationArgs&) {
    return std::make_unique<CReorderingPresentation>();
}

class RoleChangeBattleTest : public BattleFixture {
protected:
    // The factory and the debug flags are global and would carry over into later battles; clearing
    // the controller drops the battle's tasks.
    void TearDown() override {
        SetBattlePresentationFactory(nullptr);
        ResetBattleDebugFlags();
        tasks_.controller.Clear();
    }
    engine::tasktest::ControllerFixture tasks_;
};

TEST_F(RoleChangeBattleTest, TheConfirmedOrderReachesTheScreen) {
    g_orders.clear();
    g_dialogs = 0;
    SetBattlePresentationFactory(&MakeReordering);
    // Toggles the bit and does not set it, so it has to be clear beforehand; the reset in TearDown
    // keeps it so between tests of this fixture.
    ToggleBattleDebugFlag(kDebugRoleChange);
    // The middle member has no skills and keeps its place; only the two outer members change.
    slg::CSLGUnit* player = Unit(
        {Member(100, 100, {kIdle, 0, 0}), Member(100, 100, {}), Member(100, 100, {kIdle, 0, 0})});
    slg::CSLGUnit* enemy = Unit({Member(100, 100, {kIdle, 0, 0})}, true);
    engine::CTaskInfo* battle = nullptr;
    SParamBattleX params;
    params.turnLimit = 3;
    ASSERT_EQ(CreateBattleTask(&battle, params, player, enemy), S_OK);
    // The limit of 400 frames keeps a battle that never finishes from hanging the test.
    for (int i = 0; i < 400 && GetBattleResult(battle) == kBattleRunning; ++i)
        (void)tasks_.controller.RunFrame();
    (void)tasks_.controller.RunFrame();
    // At least one and not exactly one, since the battle may ask again later and is then answered
    // with false.
    ASSERT_GE(g_dialogs, 1);
    ASSERT_FALSE(g_orders.empty());
    // Each entry is the former index, from 0, of whoever now stands there, so swapping the first
    // and third gives 2, 1, 0.
    EXPECT_EQ(g_orders[0], (std::vector<std::int32_t>{2, 1, 0}))
        << "position 1 now holds who stood in position 3";
}

}  // namespace

}  // namespace talvenia::game::battle
