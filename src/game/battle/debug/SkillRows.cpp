// The skill editor's rows: their table, the choice tables, filling and
// writing back, the number editor's parse and the clipboard line.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game/battle/debug/SkillDebugDialog.h"
#include "lib/reportbox/MessageBoxes.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

// Maps a 1-based row number to the record member it edits, so these numbers must agree with the
// push order in MakeSkillRows. The text rows 3 and 64 and the flag rows from 65 on have no number
// member and give null, which the callers test for. The pointer leads into s, so a write through
// it changes the record.
std::int32_t* SkillFieldAccess::Field(CSkillInfo& s, std::int32_t row) {
    if (row >= 25 && row <= 29)
        return &s.fieldAttributes_[row - 25];
    // Row 32 is modifiers[0] and row 40 is modifiers[8]: four parameters, then five colours, in
    // the order of the labels in MakeSkillRows.
    if (row >= 32 && row <= 40)
        return &s.opponent_.modifiers[row - 32];
    // The ally block repeats the opponent block fifteen rows later: rows 34 and 49 both reach
    // index 2, one in each side's array.
    if (row >= 47 && row <= 55)
        return &s.ally_.modifiers[row - 47];
    switch (row) {
        case 1:
            return &s.globalId_;
        case 2:
            return &s.localId_;
        case 4:
            return &s.beastId_;
        case 5:
            return &s.level_;
        case 6:
            return &s.attribute_;
        case 7:
            return &s.maxUses_;
        case 8:
            return &s.cost_;
        case 9:
            return &s.steps_;
        case 10:
            return &s.targetLevel_;
        case 11:
            return &s.material_;
        case 12:
            return &s.force_;
        case 13:
            return &s.type_;
        case 14:
            return &s.ability_;
        case 15:
            return &s.timing_;
        case 16:
            return &s.bootName_;
        case 17:
            return &s.boot1_;
        case 18:
            return &s.boot2_;
        case 19:
            return &s.boot3_;
        case 20:
            return &s.boot4_;
        case 21:
            return &s.afterCondition_;
        case 22:
            return &s.afterArgument_;
        case 23:
            return &s.counterRate_;
        case 24:
            return &s.reverseRate_;
        case 30:
            return &s.opponent_.target;
        case 31:
            return &s.opponent_.duration;
        case 41:
            return &s.opponent_.poolIp;
        case 42:
            return &s.opponent_.battleMana;
        case 43:
            return &s.opponent_.chargeMana;
        case 44:
            return &s.opponent_.skillUses;
        case 45:
            return &s.ally_.target;
        case 46:
            return &s.ally_.duration;
        case 56:
            return &s.ally_.poolIp;
        case 57:
            return &s.ally_.battleMana;
        case 58:
            return &s.ally_.chargeMana;
        case 59:
            return &s.ally_.skillUses;
        case 60:
            return &s.damageHp_;
        case 61:
            return &s.limit_;
        case 62:
            return &s.descriptionId_;
        case 63:
            return &s.descriptionPages_;
        default:
            return nullptr;
    }
}

}  // namespace talvenia::game

namespace talvenia::game::battle {

namespace {

using Table = std::vector<SSkillChoice>;

// Builds 103 entries: three named times, then 1 to 50, then -1 to -50. The sign is part of the
// value, so 3 and -3 are separate choices.
Table Table9() {
    // Names of the numbered durations live as long as the program.
    static const std::vector<std::string> numbers = [] {
        std::vector<std::string> n;
        // The halves must stay in this order, because the loop below finds a name by index:
        // numbers[0] is "1", numbers[49] is "50", numbers[50] is "-1" and numbers[99] is "-50".
        for (int i = 1; i <= 50; ++i)
            n.push_back(std::to_string(i));
        for (int i = 1; i <= 50; ++i)
            n.push_back("-" + std::to_string(i));
        return n;
    }();
    Table t = {{text::Cp932("終了時・後"), 100},
               {text::Cp932("終了時・前"), -100},
               {text::Cp932("発動時"), 0}};
    // Pairs each name with its number: i = 49 gives "50" with 50, and i = 50 gives "-1" with -(50
    // - 49) = -1.
    for (int i = 0; i < 100; ++i)
        t.push_back({numbers[static_cast<std::size_t>(i)].c_str(), i < 50 ? i + 1 : -(i - 49)});
    return t;
}

// The place of a name in this list is the value kept in the record, so a name put in the middle
// would give every later value a different name.
Table Table5() {
    const char* const names[] = {
        text::Cp932("（未設定）"),
        text::Cp932("プロンプト"),
        text::Cp932("バスターアタック"),
        text::Cp932("アンチカラーディフェンス"),
        text::Cp932("リバース"),
        text::Cp932("ハイアタック"),
        text::Cp932("エクストラアタック"),
        text::Cp932("リディネス"),
        text::Cp932("フォースフィールド"),
        text::Cp932("エンチャント"),
        text::Cp932("スタン"),
        text::Cp932("ローコストディフェンス"),
        text::Cp932("ハイパーレジスト"),
        text::Cp932("ストライク"),
        text::Cp932("ペネトレーション"),
        text::Cp932("エクストラディフェンス"),
        text::Cp932("ハイディフェンス"),
        text::Cp932("フランキング"),
        text::Cp932("デスブロウ"),
        text::Cp932("カウンター"),
        text::Cp932("カース"),
        text::Cp932("バランスダメージ"),
        text::Cp932("マナリンク"),
        text::Cp932("シール"),
        text::Cp932("オーラ"),
        text::Cp932("リセット"),
        text::Cp932("バニッシュ"),
        text::Cp932("サイレント"),
        text::Cp932("ステイシス"),
        text::Cp932("プレデター"),
        text::Cp932("ディバインフォース"),
        text::Cp932("ダメージアップ"),
        text::Cp932("マイン"),
        text::Cp932("フィールドエフェクト・レッド"),
        text::Cp932("ヒーリング"),
        text::Cp932("ディフェンスアップ"),
        text::Cp932("リヴァイヴ"),
        text::Cp932("リカバリー"),
        text::Cp932("インパクト"),
        text::Cp932("パラメータダウン"),
        text::Cp932("スピードバースト"),
        text::Cp932("マナバースト"),
        text::Cp932("エレメンタルブラスト"),
        text::Cp932("イニシャライズ"),
        text::Cp932("オーラフォトンダメージ"),
        text::Cp932("フォービド"),
        text::Cp932("ネイチャーフォース"),
        text::Cp932("イグニッション"),
        text::Cp932("バニシングハイロゥ"),
        text::Cp932("ノーマルディフェンス"),
    };
    Table t;
    // The count is written out, not taken from the array. It must change together with the list,
    // since a shorter list would be read past its end.
    for (std::int32_t i = 0; i < 50; ++i)
        t.push_back({names[i], i});
    return t;
}

// Slot 0 stays empty so that the table numbers 1 to 11 in the rows index directly. The first entry
// of each table also matters: FillSkillRows falls back to it when a record's value is not in the
// table.
std::vector<Table> MakeTables() {
    std::vector<Table> t(12);
    t[1] = {{text::Cp932("白"), 1},
            {text::Cp932("青"), 2},
            {text::Cp932("赤"), 3},
            {text::Cp932("緑"), 4},
            {text::Cp932("黒"), 5}};
    // These values are looked up by exact equality, not bit by bit, so a combination that is not
    // listed here counts as unsuitable even if its single bits occur in other entries.
    t[2] = {{text::Cp932("全体"), 0x10007},
            {text::Cp932("仲間全体"), 0x2007},
            {text::Cp932("仲間全体HP"), 0xA007},
            {text::Cp932("相手全体"), 0x3007},
            {text::Cp932("仲間アタッカ"), 1},
            {text::Cp932("仲間ディフェンス"), 2},
            {text::Cp932("仲間サポート"), 4},
            {text::Cp932("相手アタッカ"), 0x1001},
            {text::Cp932("相手ディフェンス"), 0x1002},
            {text::Cp932("相手サポート"), 0x1004},
            {text::Cp932("仲間変動"), 0x4000},
            {text::Cp932("相手変動"), 0x5000},
            {text::Cp932("仲間HP"), 0xC000},
            {text::Cp932("仲間全体 A & D"), 0x2003},
            {text::Cp932("相手全体 A & D"), 0x3003},
            {text::Cp932("仲間 X"), 0x40000004},
            {text::Cp932("相手 X"), 0x40001004}};
    // The order shown is not the order of the values: the seventh entry has the value 10 and the
    // eighth has 7. A position in the table must therefore never be stored as the value.
    t[3] = {{text::Cp932("インタラプト"), 1}, {text::Cp932("アタック"), 2},
            {text::Cp932("ディフェンス"), 3}, {text::Cp932("サポート"), 4},
            {text::Cp932("スタート"), 5},     {text::Cp932("エンド"), 6},
            {text::Cp932("アフタ"), 10},      {text::Cp932("スタートターン"), 7},
            {text::Cp932("エンドターン"), 9}};
    // Two of these names also occur in table 3 with other numbers: アタック is 1 here and 2 there, so
    // the two tables are not interchangeable.
    t[4] = {{text::Cp932("アタック"), 1},
            {text::Cp932("ディフェンス"), 2},
            {text::Cp932("サポート"), 3}};
    t[5] = Table5();
    t[6] = {{text::Cp932("なし"), 0},
            {text::Cp932("アタック( A )"), 1},
            {text::Cp932("ディフェンス( D )"), 2},
            {text::Cp932("サポート( S )"), 3},
            {text::Cp932("S:サポート・タイミン"), 4},
            {text::Cp932("S:「HP 回復」と「復活」"), 5},
            {text::Cp932("S:「インタラプト」と「リメーニング・ゾーン（詠唱）」ともに"), 6},
            {text::Cp932("S:「リメーニング・ゾーン（詠唱）」"), 7},
            {text::Cp932("S:「バニッシュ」"), 8},
            {text::Cp932("S:「リメーニング・ゾーン（詠唱）／バニッシュ」"), 9}};
    t[7] = {{text::Cp932("なし"), 0}, {text::Cp932("戦闘不能"), 1}, {text::Cp932("HP回復"), 2}};
    // Serves the flag rows. FillSkillRows turns a flag into exactly 0 or 1, and ApplySkillRows
    // sets the flag only for the value 1.
    t[8] = {{text::Cp932("無"), 0}, {text::Cp932("有"), 1}};
    t[9] = Table9();
    t[10] = {{text::Cp932("全体"), 0}, {text::Cp932("仲間"), 1}, {text::Cp932("相手"), 2}};
    // A selection from table 3 with the same names and values, so a timing chosen here means the
    // same number there.
    t[11] = {{text::Cp932("インタラプト"), 1},
             {text::Cp932("エンド"), 6},
             {text::Cp932("アフタ"), 10},
             {text::Cp932("エンドターン"), 9}};
    return t;
}

// Both limits are inclusive when ParseSkillNumber checks them. The kind and the percent fields
// keep the defaults of SSkillRow.
SSkillRow Number(const char* label, std::int32_t minimum, std::int32_t maximum) {
    SSkillRow r;
    r.label = label;
    r.minimum = minimum;
    r.maximum = maximum;
    return r;
}

// The mark only describes the row: FillSkillRows and ApplySkillRows do not look at it, so the
// value is read and written back like that of other rows. The range of 0 to 0 would let only zero
// through the parse.
SSkillRow ReadOnly(const char* label) {
    SSkillRow r = Number(label, 0, 0);
    r.readOnly = true;
    return r;
}

// Gives the row two ranges: a plain number may go from 0 to 9999, while one typed with a percent
// sign may go from 0 to 200. Thus 250 is accepted and 250% is refused.
SSkillRow Percentage(const char* label) {
    SSkillRow r = Number(label, 0, 9999);
    r.percentMode = 2;
    r.percentMinimum = 0;
    r.percentMaximum = 200;
    return r;
}

// The table number refers to SkillChoiceTable. The row then works with a position in that table
// instead of a value.
SSkillRow Choice(const char* label, std::int32_t table, bool readOnly = false) {
    SSkillRow r;
    r.label = label;
    r.kind = SkillRowKind::Choice;
    r.table = table;
    r.readOnly = readOnly;
    return r;
}

// No field tells which string the row shows; FillSkillRows decides that by the row number.
SSkillRow Text(const char* label, std::size_t maxLength, bool readOnly) {
    SSkillRow r;
    r.label = label;
    r.kind = SkillRowKind::Text;
    r.readOnly = readOnly;
    r.maxLength = maxLength;
    return r;
}

// Each label takes the next row number, so adding or removing one shifts all later rows away from
// the numbers in SkillFieldAccess::Field and SkillClipboardText.
void Append(std::vector<SSkillRow>& rows, std::initializer_list<const char*> labels,
            std::int32_t minimum, std::int32_t maximum) {
    for (const char* label : labels)
        rows.push_back(Number(label, minimum, maximum));
}

// Runs in step with the flag labels in MakeSkillRows, 23 of each, and is indexed by the same
// counter. A new flag needs an entry at the same place in both lists.
constexpr std::uint32_t kFlagBits[] = {4,        8,        16,       32,       64,       128,
                                       256,      512,      1024,     2048,     4096,     8192,
                                       0x4000,   0x8000,   0x10000,  0x20000,  0x40000,  0x80000,
                                       0x100000, 0x200000, 0x400000, 0x800000, 0x1000000};
constexpr std::uint32_t kPercentBits[] = {1, 2};  // rows 11 and 12

// Positions count from 1, so position 1 is t[0], and 0 means that nothing is chosen. A position
// outside the table gives null. The result points into a table that lasts as long as the program.
const SSkillChoice* Entry(const SSkillRow& row) {
    const Table& t = SkillChoiceTable(row.table);
    if (row.position < 1 || static_cast<std::size_t>(row.position) > t.size())
        return nullptr;
    return &t[static_cast<std::size_t>(row.position - 1)];
}

// The tab follows every column, the last one included, so an empty text still takes up a column
// and keeps later ones in place.
void Column(std::string& out, const std::string& text) {
    out += text;
    out += '\t';
}

std::string Quoted(const char* text) {
    return std::string("\"") + (text != nullptr ? text : "") + "\"";
}

}  // namespace

// The tables are built once, on the first call, and shared from then on, which keeps references
// and entry pointers valid. A number outside 1 to 11 gives an empty table instead of an invalid
// index.
const std::vector<SSkillChoice>& SkillChoiceTable(std::int32_t table) {
    static const std::vector<Table> tables = MakeTables();
    static const Table none;
    return table >= 1 && table <= 11 ? tables[static_cast<std::size_t>(table)] : none;
}

// The order of the pushes is the numbering: the row at index i is row i + 1 in Field, in filling,
// in writing back and in the clipboard line. A row put in the middle means renumbering all of
// those.
std::vector<SSkillRow> MakeSkillRows() {
    std::vector<SSkillRow> r;
    r.push_back(ReadOnly("Global ID"));
    r.push_back(ReadOnly("Local ID"));
    r.push_back(Text(text::Cp932("名前"), 39, true));
    r.push_back(ReadOnly(text::Cp932("神獣 ID")));
    r.push_back(Number(text::Cp932("レベル"), 1, 99));
    r.push_back(Choice(text::Cp932("属性"), 1));
    r.push_back(Number(text::Cp932("最大回数"), 1, 99));
    r.push_back(Number(text::Cp932("コスト"), 0, 99));
    r.push_back(ReadOnly(text::Cp932("段数")));
    r.push_back(Number(text::Cp932("ターゲット・レベル"), 1, 99));
    r.push_back(Percentage(text::Cp932("マテリアル")));
    r.push_back(Percentage(text::Cp932("フォース")));
    r.push_back(Choice(text::Cp932("タイプ"), 4));
    r.push_back(Choice(text::Cp932("能力"), 5));
    r.push_back(Choice(text::Cp932("タイミング"), 3));
    r.push_back(ReadOnly(text::Cp932("ブート名")));
    r.push_back(Choice(text::Cp932("ブート 1"), 10));
    r.push_back(Choice(text::Cp932("ブート 2"), 6));
    r.push_back(Choice(text::Cp932("ブート 3:Timing2"), 11));
    r.push_back(Number(text::Cp932("ブート 4:Turn"), 0, 50));
    r.push_back(Choice(text::Cp932("アフタ条件"), 7));
    r.push_back(Number(text::Cp932("アフタ引数"), 1, 100));
    // The percent sign is doubled in this label and the next; SkillRowLabelText turns the pair
    // into a single sign for display.
    r.push_back(Number(text::Cp932("カウンタ(%%)"), 1, 100));
    r.push_back(Number(text::Cp932("リバース(%%)"), 1, 100));
    Append(r,
           {text::Cp932("白／場属性"), text::Cp932("青／場属性"), text::Cp932("赤／場属性"),
            text::Cp932("緑／場属性"), text::Cp932("黒／場属性")},
           -200, 200);
    r.push_back(Choice(text::Cp932("相手／対象"), 2));
    r.push_back(Choice(text::Cp932("相手／持続時間"), 9));
    Append(r,
           {text::Cp932("相手=攻撃力"), text::Cp932("相手=防御力"), text::Cp932("相手=理力"),
            text::Cp932("相手=抵抗力"), text::Cp932("相手=白"), text::Cp932("相手=青"),
            text::Cp932("相手=赤"), text::Cp932("相手=緑"), text::Cp932("相手=黒")},
           -200, 200);
    r.push_back(Number(text::Cp932("相手=プール IP"), -1000, 1000));
    r.push_back(Number(text::Cp932("相手=戦闘マナ"), -99, 99));
    r.push_back(Number(text::Cp932("相手=チャージ戦闘マナ"), -9, 9));
    r.push_back(Number(text::Cp932("相手=スキル使用回数"), -99, 99));
    // The ally target and duration can be seen but are marked read-only, unlike the opponent's
    // pair in rows 30 and 31, which uses the same two tables.
    r.push_back(Choice(text::Cp932("仲間／対象"), 2, true));
    r.push_back(Choice(text::Cp932("仲間／持続時間"), 9, true));
    Append(r,
           {text::Cp932("仲間=攻撃力"), text::Cp932("仲間=防御力"), text::Cp932("仲間=理力"),
            text::Cp932("仲間=抵抗力"), text::Cp932("仲間=白"), text::Cp932("仲間=青"),
            text::Cp932("仲間=赤"), text::Cp932("仲間=緑"), text::Cp932("仲間=黒")},
           -200, 200);
    r.push_back(Number(text::Cp932("仲間=プール IP"), -1000, 1000));
    r.push_back(Number(text::Cp932("仲間=戦闘マナ"), -99, 99));
    r.push_back(Number(text::Cp932("仲間=チャージ戦闘マナ"), -9, 9));
    r.push_back(Number(text::Cp932("仲間=スキル使用回数"), -99, 99));
    r.push_back(Number("Damage HP", -100, 100));
    r.push_back(Number(text::Cp932("限定"), 0, 99));
    r.push_back(ReadOnly(text::Cp932("説明文 ID")));
    r.push_back(ReadOnly(text::Cp932("説明文ページ数")));
    r.push_back(Text(text::Cp932("アニメ名"), 15, false));
    const char* const flags[] = {text::Cp932("F:回復スキル"),
                                 text::Cp932("F:アンチ・バニッシュ"),
                                 text::Cp932("F:バニッシュ"),
                                 text::Cp932("F:セットアップ"),
                                 text::Cp932("F:プロテクト白"),
                                 text::Cp932("F:プロテクト青"),
                                 text::Cp932("F:プロテクト赤"),
                                 text::Cp932("F:プロテクト緑"),
                                 text::Cp932("F:プロテクト黒"),
                                 text::Cp932("F:サイレント"),
                                 text::Cp932("F:マナリンク"),
                                 text::Cp932("F:ダメージ 1/2"),
                                 text::Cp932("F:アンチ・インタラプト"),
                                 text::Cp932("F:アンチ・ディフェンス"),
                                 text::Cp932("F:神剣能力を無効"),
                                 text::Cp932("F:ロール・チェンジ無効"),
                                 text::Cp932("F:マナ・チャージ無効"),
                                 text::Cp932("F:リヴァイブ（復活）"),
                                 text::Cp932("F:セットアップ消滅（相手）"),
                                 text::Cp932("F:セットアップ消滅（仲間）"),
                                 text::Cp932("F:マナ・バースト"),
                                 text::Cp932("F:リバース無効"),
                                 text::Cp932("F:攻撃無効")};
    // The flags become rows 65 to 87. A nonzero flagBit is what sends a row to the flags word,
    // since Field has no member for these numbers.
    for (std::size_t i = 0; i < std::size(flags); ++i) {
        SSkillRow f = Choice(flags[i], 8);
        f.flagBit = kFlagBits[i];
        r.push_back(f);
    }
    return r;
}

// Loads the rows from the record without changing it. The rows must be those of MakeSkillRows, in
// that order, because the index gives the row number.
void FillSkillRows(std::vector<SSkillRow>& rows, CSkillInfo& skill) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SSkillRow& row = rows[i];
        const auto number = static_cast<std::int32_t>(i + 1);
        if (row.kind == SkillRowKind::Text) {
            // Takes a pointer, not a copy, so the text shown follows the record and the rows must
            // not be used after the record is gone. Any text row other than 3 gets the animation
            // name.
            row.text = number == 3 ? SkillFieldAccess::Name(skill)
                                   : SkillFieldAccess::AnimationName(skill);
            continue;
        }
        std::int32_t value = 0;
        // The flag test comes first because flag rows have no field. A row with neither a flag nor
        // a field keeps the value 0.
        if (row.flagBit != 0)
            value = (SkillFieldAccess::Flags(skill) & row.flagBit) != 0 ? 1 : 0;
        else if (const std::int32_t* field = SkillFieldAccess::Field(skill, number))
            value = *field;
        if (row.kind == SkillRowKind::Number) {
            row.value = value;
            // Filling starts every number row as a plain number; the mark belongs to what is
            // entered afterwards.
            row.percent = false;
            continue;
        }
        const Table& table = SkillChoiceTable(row.table);
        row.position = 0;
        // The search ends at the first match, since a found position is at least 1. The value 10
        // in table 3 gives position 7.
        for (std::size_t e = 0; e < table.size() && row.position == 0; ++e)
            if (table[e].value == value)
                row.position = static_cast<std::int32_t>(e + 1);
        if (row.position == 0) {
            // Shows the value in decimal and in hexadecimal, which helps with the target table,
            // whose values are sets of bits.
            lib::MsgBox(
                nullptr, dialog::MB_OK | dialog::MB_ICONWARNING, nullptr,
                text::Cp932("「%s」の値「%d (0x%08X)」は不適切です。\n適当な値をセットします。"),
                SkillRowLabelText(row).c_str(), value, static_cast<std::uint32_t>(value));
            // Only the row changes here; the record keeps its old value until ApplySkillRows
            // writes the first entry's. An attribute of 0, for example, is not in table 1 and
            // would be written back as 1.
            row.position = 1;
        }
    }
}

// Writes every row back, read-only ones too, so the rows should have been filled from this record
// first. Otherwise whatever they hold replaces its values.
void ApplySkillRows(const std::vector<SSkillRow>& rows, CSkillInfo& skill) {
    std::uint32_t& flags = SkillFieldAccess::Flags(skill);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SSkillRow& row = rows[i];
        const auto number = static_cast<std::int32_t>(i + 1);
        if (row.kind == SkillRowKind::Text)
            continue;  // the editor wrote into the record itself
        std::int32_t value = row.value;
        // A choice row keeps its selection in position, and its value field is not filled, so the
        // number to store has to come from the table entry.
        if (row.kind == SkillRowKind::Choice) {
            const SSkillChoice* entry = Entry(row);
            value = entry != nullptr ? entry->value : 0;
        }
        if (row.flagBit != 0) {
            // Changes one bit and leaves the rest of the word alone. A value other than 1 clears
            // the bit, and so does a row with no valid choice.
            flags = value == 1 ? flags | row.flagBit : flags & ~row.flagBit;
            continue;
        }
        if (std::int32_t* field = SkillFieldAccess::Field(skill, number))
            *field = value;
        // The value itself is already stored above; this adds how it was entered. Row 11 takes
        // kPercentBits[0], which is 1, and row 12 takes kPercentBits[1], which is 2.
        if (row.percent && (number == kMaterialRow || number == kForceRow))
            flags |= kPercentBits[number - kMaterialRow];
    }
}

// Gives the label as it is meant to be read, with "(%%)" shown as "(%)". Going byte by byte cannot
// split a character, because the percent sign is not a possible second byte in code page 932.
std::string SkillRowLabelText(const SSkillRow& row) {
    std::string out;
    for (const char* p = row.label; *p != '\0'; ++p) {
        out += *p;
        if (p[0] == '%' && p[1] == '%')
            ++p;
    }
    return out;
}

// Gives the text shown for a row. A missing choice or string gives an empty text, never a null
// pointer.
std::string SkillRowValueText(const SSkillRow& row) {
    char buffer[32];
    switch (row.kind) {
        case SkillRowKind::Number:
            // In the first format "%%" prints one sign, so 150 becomes "150 %". The longest 32-bit
            // number with its suffix fits easily in the 32 bytes.
            std::snprintf(buffer, sizeof buffer, row.percent ? "%d %%" : "%d", row.value);
            return buffer;
        case SkillRowKind::Choice: {
            const SSkillChoice* entry = Entry(row);
            return entry != nullptr ? entry->name : "";
        }
        case SkillRowKind::Text:
            return row.text != nullptr ? row.text : "";
    }
    return {};
}

// Reads an optional minus, one to ten digits and an optional final percent sign. The two results
// are written only on success, so after a refusal the caller still has its old values.
bool ParseSkillNumber(const SSkillRow& row, const std::string& text, std::int32_t* value,
                      bool* percent) {
    std::size_t at = 0;
    bool negative = false;
    // The minus counts as a sign only if something follows it. A lone "-" reaches the loop and is
    // refused there as a byte that is no digit.
    if (text.size() >= 2 && !text::IsLeadByte(static_cast<unsigned char>(text[0])) &&
        text[0] == '-') {
        negative = true;
        at = 1;
    }
    std::int64_t n = 0;
    std::size_t digits = 0;
    bool withPercent = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            // Past ten digits no row's range holds the value.
            if (++digits > 10)
                return false;
            // Ten digits at most give 9999999999, which overflows 32 bits but not the 64 used
            // here, so the range check below sees the true number. Leading zeros count as digits
            // too.
            n = n * 10 + (c - '0');
        } else if (c == '%' && at + 1 == text.size()) {
            withPercent = true;
        } else {
            return false;  // any other byte, a double-byte character's too
        }
    }
    // Catches the empty text as well as "%" and "-%", which pass the loop without a digit.
    if (digits == 0)
        return false;
    if (negative)
        n = -n;
    if (withPercent && row.percentMode == 0)
        return false;
    // The percent sign selects the range. For the material row "150%" is checked against 0 to 200,
    // and plain "150" against 0 to 9999.
    const std::int64_t low = withPercent ? row.percentMinimum : row.minimum;
    const std::int64_t high = withPercent ? row.percentMaximum : row.maximum;
    if (n < low || n > high)
        return false;
    *value = static_cast<std::int32_t>(n);
    *percent = withPercent;
    return true;
}

// Builds one line of tab-separated columns. Up to row 13 column and row numbers agree; row 14
// takes two columns, so row 15 stands in column 16 and row 64 in column 65. The order is fixed by
// the calls, and a column added or dropped moves all that follow.
std::string SkillClipboardText(const std::vector<SSkillRow>& rows) {
    // The helpers below index without a check, so a list that is too short must be turned away
    // first.
    if (rows.size() < static_cast<std::size_t>(kSkillRows))
        return {};
    const auto row = [&](int n) -> const SSkillRow& {
        return rows[static_cast<std::size_t>(n - 1)];
    };
    // Fits number rows only: FillSkillRows sets value for no other kind. Choice and text rows have
    // to go through quoted or SkillRowValueText.
    const auto number = [&](int n) { return std::to_string(row(n).value); };
    const auto quoted = [&](int n) { return Quoted(SkillRowValueText(row(n)).c_str()); };
    std::string out;
    Column(out, number(1));
    Column(out, number(2));
    Column(out, quoted(3));
    Column(out, number(4));
    Column(out, number(5));
    Column(out, quoted(6));
    for (int n = 7; n <= 10; ++n)
        Column(out, number(n));
    Column(out, "COPY=" + number(kMaterialRow));
    Column(out, "COPY=" + number(kForceRow));
    Column(out, quoted(13));
    // The ability row puts out an empty column and the bare word COPY in place of its own value.
    Column(out, "");
    Column(out, "COPY");
    Column(out, quoted(15));
    Column(out, number(16));
    for (int n = 17; n <= 19; ++n)
        Column(out, quoted(n));
    Column(out, number(20));
    Column(out, quoted(21));
    for (int n = 22; n <= 29; ++n)
        Column(out, number(n));
    Column(out, quoted(30));
    Column(out, quoted(31));
    for (int n = 32; n <= 44; ++n)
        Column(out, number(n));
    // These two choices are written by name behind the prefix and without quotes, unlike the
    // opponent's pair just above.
    Column(out, "COPY=" + SkillRowValueText(row(45)));
    Column(out, "COPY=" + SkillRowValueText(row(46)));
    for (int n = 47; n <= 63; ++n)
        Column(out, number(n));
    Column(out, quoted(64));
    Column(out, "");
    // Material and force come up again, now with how they were entered: 150 as a percentage gives
    // "150%" here and "COPY=1" in the next loop, while a plain 150 gives "150" and "COPY=0".
    for (const int n : {kMaterialRow, kForceRow})
        Column(out, number(n) + (row(n).percent ? "%" : ""));
    for (const int n : {kMaterialRow, kForceRow})
        Column(out, row(n).percent ? "COPY=1" : "COPY=0");
    for (int n = kFirstFlagRow; n <= kSkillRows; ++n)
        Column(out, quoted(n));
    // The limit is in bytes and counts the tabs. A longer line loses its end, which is where the
    // flag columns stand.
    if (out.size() > 1023)
        out.resize(1023);
    return out;
}

}  // namespace talvenia::game::battle
