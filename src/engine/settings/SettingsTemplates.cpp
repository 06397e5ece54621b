// The dialog templates of the settings sheet and its pages. The pages are
// 227 x 201 dialog units, laid out as the system's own pages of that size
// are: groups boxed, labels beside their controls, a column of options.
#include <mutex>

#include "engine/settings/SettingsPages.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using dialog::ControlKind;
using dialog::ControlTemplate;
using dialog::DialogTemplate;
using dialog::Rect;

// Carried by labels and group boxes. Several controls of one page share it, so it can't be used to
// look one up; a control whose text or state must change at run time needs an id of its own.
constexpr int kNoId = -1;

// The kind alone decides whether the Tab key stops at a control. The test names the kinds left
// out, so a list view, a bar or a placeholder counts as a stop, and so will a new kind unless it
// is added here.
ControlTemplate C(int id, ControlKind kind, const char* text, Rect du) {
    const bool tab = kind != ControlKind::Static && kind != ControlKind::GroupBox &&
                     kind != ControlKind::Picture;
    return dialog::MakeControl(id, kind, text, du, tab);
}
ControlTemplate Label(const char* text, Rect du) {
    return C(kNoId, ControlKind::Static, text, du);
}
// A check is 10 units high and by default runs to 222, near the edge of the 227 wide page. Pass a
// smaller right where something stands beside it: the font checks of TextPage end at 105 because
// their box ends at 110.
ControlTemplate Check(int id, const char* text, int x, int y, int right = 222) {
    return C(id, ControlKind::Check, text, {x, y, right, y + 10});
}
// Exactly one button of a set passes first as true, and it has to be the one added first: the
// group flag marks where the set starts, and the buttons after it belong to it.
ControlTemplate Radio(int id, const char* text, int x, int y, bool first, int right = 215) {
    ControlTemplate t = C(id, ControlKind::Radio, text, {x, y, right, y + 10});
    t.group = first;
    return t;
}
// The vertical flag changes only the style, not the rectangle, so the caller passes one that is
// already upright, such as the 18 by 74 units of a column on SoundPage.
ControlTemplate Bar(int id, Rect du, bool vertical = false) {
    ControlTemplate t = C(id, ControlKind::TrackBar, "", du);
    t.style = dialog::kStyleTicks | (vertical ? dialog::kStyleVertical : 0u);
    return t;
}
// Works on its own copy, so it can wrap any of the builders above. The control stays in the
// template under its id; with disabled false it is out of sight but still enabled.
ControlTemplate Hidden(ControlTemplate t, bool disabled = true) {
    t.hidden = true;
    t.disabled = disabled;
    return t;
}

// Gives every page the same size and font. The size has to agree with the kSheetPages rectangle in
// Sheet(): 344 - 117 = 227 wide and 225 - 24 = 201 high. Change both together.
DialogTemplate Page(std::vector<ControlTemplate> controls) {
    DialogTemplate t = dialog::MakeTemplate("", 227, 201, std::move(controls));
    t.face = text::Cp932("ＭＳ Ｐゴシック");
    t.pointSize = 9;
    return t;
}

// A labelled horizontal bar: label, left end, bar, right end or value.
void BarRow(std::vector<ControlTemplate>* out, int label, const char* text, int bar, int y,
            const char* low, const char* high, int value = 0) {
    // Texts start 3 units below the bar's top, which centres 8 units of text on a bar of 14 (3 + 8
    // + 3). With y = 22 the bar covers 22 to 36 and the texts 25 to 33.
    out->push_back(C(label, ControlKind::Static, text, {7, y + 3, 90, y + 11}));
    // A null text adds no control at all. The end texts carry no id, so a page that must reach
    // them passes null and adds its own, as MousePage does.
    if (low != nullptr)
        out->push_back(Label(low, {92, y + 3, 112, y + 11}));
    out->push_back(Bar(bar, {112, y, 190, y + 14}));
    if (high != nullptr)
        out->push_back(Label(high, {192, y + 3, 222, y + 11}));
    // Uses the same rectangle as the high text, so a row should have one or the other; 0 means no
    // value field.
    if (value != 0)
        out->push_back(C(value, ControlKind::Static, "", {192, y + 3, 222, y + 11}));
}

// Five volume columns side by side, with the check boxes and the fade time below them. Value
// fields are created empty and show nothing until page code fills them.
DialogTemplate SoundPage() {
    std::vector<ControlTemplate> c;
    c.push_back(Label(text::Cp932("音量"), {7, 2, 220, 10}));
    // One entry per column, from left to right. The table keeps several Cp932 results at once, so
    // it relies on each returned pointer staying valid through the later calls; the table in
    // ConfirmPage does too.
    struct Column {
        int label, bar, value, play;
        const char* text;
        const char* playText;
    } const columns[] = {
        {1049, 1026, 1164, 1059, text::Cp932("ＢＧＭ(&B)"), text::Cp932("再生(&1)")},
        {1050, 1030, 1163, 0, text::Cp932("フェード後(&D)"), nullptr},
        {1052, 1027, 1165, 1060, text::Cp932("効果音(&S)"), text::Cp932("再生(&2)")},
        {1055, 1028, 1166, 1061, text::Cp932("音声(&V)"), text::Cp932("再生(&3)")},
        {1062, 1029, 1167, 1063, text::Cp932("システム(&E)"), text::Cp932("再生(&4)")},
    };
    // Columns are 43 apart and 42 wide: they start at 7, 50, 93, 136 and 179, and the last ends at
    // 221. A sixth would not fit into the 227 units of the page.
    int x = 7;
    for (const Column& col : columns) {
        c.push_back(C(col.label, ControlKind::Static, col.text, {x, 12, x + 42, 20}));
        c.push_back(Bar(col.bar, {x + 12, 22, x + 30, 96}, true));
        c.push_back(C(col.value, ControlKind::Static, "", {x + 4, 98, x + 42, 106}));
        // The second column has play 0 and a null playText, so this test also keeps the null text
        // away from Check.
        if (col.play != 0)
            c.push_back(Check(col.play, col.playText, x + 4, 108, x + 42));
        x += 43;
    }
    // From here down, x = 17 instead of 7 sets a control under the check above it: the fade time
    // and the wait option are subordinate to this one.
    c.push_back(Check(1160, text::Cp932("音声再生時に BGM をフェード(&F)"), 7, 124));
    c.push_back(
        C(1068, ControlKind::Static, text::Cp932("フェード時間(&T) :"), {17, 139, 80, 147}));
    c.push_back(Bar(1031, {80, 136, 180, 150}));
    c.push_back(C(1170, ControlKind::Static, "", {182, 139, 222, 147}));
    c.push_back(Check(1161, text::Cp932("フェードが終わるまで音声を再生しない(&G)"), 17, 152));
    c.push_back(Check(1273, text::Cp932("ページ送りの時に音声を停止(&A)"), 7, 166));
    c.push_back(Check(1051, text::Cp932("ＣＧ鑑賞で音声を自動再生(&C)"), 7, 178));
    // This row ends at 200 of the page's 201 units, so another row needs the ones above moved
    // closer together.
    c.push_back(Hidden(Check(1053, text::Cp932("一部の音声にピー音を入れる(&P)"), 7, 190)));
    return Page(std::move(c));
}

// Ids are distinct only within a page: 1028 is also the voice bar of SoundPage, and 1273 is a
// check there but a plain text here. A control must therefore be looked up in its own page's
// dialog.
DialogTemplate CharactersPage() {
    std::vector<ControlTemplate> c;
    c.push_back(Label(text::Cp932("キャラクター(&C)"), {7, 4, 120, 12}));
    c.push_back(C(1266, ControlKind::ListView, "", {7, 14, 120, 194}));
    c.push_back(Check(1268, text::Cp932("キャラクター別の文字色を使用(&B)"), 124, 14));
    c.push_back(C(1270, ControlKind::Static, text::Cp932("文字色(&F)"), {134, 30, 170, 38}));
    c.push_back(C(1267, ControlKind::OwnerButton, text::Cp932("color(&F)"), {172, 27, 212, 41}));
    c.push_back(Check(1269, text::Cp932("音声を再生する(&P)"), 124, 50));
    c.push_back(C(1271, ControlKind::Static, text::Cp932("ボリューム(&V)"), {134, 64, 222, 72}));
    c.push_back(C(1272, ControlKind::Static, text::Cp932("最小"), {134, 79, 150, 87}));
    c.push_back(Bar(1028, {150, 76, 202, 90}));
    c.push_back(C(1273, ControlKind::Static, text::Cp932("最大"), {204, 79, 222, 87}));
    return Page(std::move(c));
}

DialogTemplate TextPage() {
    std::vector<ControlTemplate> c;
    // Rows are 18 apart for bars 14 high, at 4, 22, 40 and 58. The last bar ends at 72, which
    // leaves room for the text field at 80.
    BarRow(&c, 1149, text::Cp932("ウインドウの不透明度(&W)"), 1032, 4, text::Cp932("透明"),
           text::Cp932("不透明"));
    BarRow(&c, 1150, text::Cp932("文字送り速度(&C)"), 1034, 22, text::Cp932("速い"),
           text::Cp932("遅い"));
    BarRow(&c, 1152, text::Cp932("改頁待ち時間 基本(&P)"), 1061, 40, text::Cp932("短い"),
           text::Cp932("長い"));
    BarRow(&c, 1151, text::Cp932("改頁待ち時間 文字単位(&O)"), 1060, 58, text::Cp932("短い"),
           text::Cp932("長い"));
    c.push_back(C(1121, ControlKind::Static, "", {7, 80, 220, 90}));
    c.push_back(C(kNoId, ControlKind::GroupBox, text::Cp932("フォント"), {7, 96, 110, 138}));
    c.push_back(Check(1045, text::Cp932("文字装飾(&S)"), 13, 108, 105));
    c.push_back(Check(1050, text::Cp932("キャラクター文字色(&R)"), 13, 120, 105));
    // Showing this check takes a taller box first: it covers 132 to 142 while the font box ends at
    // 138. The next control below starts at 144.
    c.push_back(Hidden(Check(1043, text::Cp932("アンチエイリアス(&A)"), 13, 132, 105)));
    c.push_back(Check(1051, text::Cp932("早送り時は文字を簡易表示する(&U)"), 7, 144));
    c.push_back(Check(1046, text::Cp932("選択でスキップモードを解除(&K)"), 114, 100));
    c.push_back(Check(1048, text::Cp932("クリックでスキップモードを解除(&L)"), 114, 112));
    c.push_back(Check(1047, text::Cp932("選択でオートモードを解除(&G)"), 114, 124));
    c.push_back(Check(1049, text::Cp932("クリックでオートモードを解除(&H)"), 114, 136));
    c.push_back(Check(1095, text::Cp932("未読テキストもスキップする(&S)"), 7, 158));
    return Page(std::move(c));
}

DialogTemplate KeysPage() {
    std::vector<ControlTemplate> c;
    c.push_back(C(1117, ControlKind::ListView, "", {7, 4, 220, 112}));
    c.push_back(C(1158, ControlKind::Static, text::Cp932("キー(&K) :"), {7, 119, 44, 127}));
    c.push_back(C(1153, ControlKind::Edit, "", {46, 116, 160, 129}));
    c.push_back(C(1120, ControlKind::Button, text::Cp932("割り当て(&A)"), {166, 116, 220, 130}));
    c.push_back(Label(text::Cp932("割り当てられているコマンド :"), {7, 135, 104, 143}));
    // The text is only a filler that stands until page code replaces it with the command's name.
    c.push_back(C(1157, ControlKind::Static, "xxx", {106, 135, 160, 143}));
    c.push_back(C(1154, ControlKind::Button, text::Cp932("削除(&D)"), {166, 133, 220, 147}));
    c.push_back(C(1119, ControlKind::Static, text::Cp932("説明"), {7, 154, 220, 196}));
    return Page(std::move(c));
}

DialogTemplate MousePage() {
    std::vector<ControlTemplate> c;
    c.push_back(
        C(kNoId, ControlKind::GroupBox, text::Cp932("マウスカーソル形状"), {7, 2, 220, 58}));
    // The three arrays are read with one index, so entry i of each belongs to the same cursor. The
    // ids are not consecutive (1283 is a radio button between two pictures), so none can be
    // computed from the first one; keep the tables in step.
    const int pictures[] = {1279, 1280, 1281, 1282, 1284};
    const int radios[] = {1276, 1277, 1278, 1283, 1285};
    const char* labels[] = {"(&1)", "(&2)", "(&3)", "(&4)", "(&5)"};
    for (int i = 0; i < 5; ++i) {
        // The last column starts at 16 + 4 * 40 = 176, and its radio button ends at 206, inside
        // the box that ends at 220.
        const int x = 16 + i * 40;
        c.push_back(C(pictures[i], ControlKind::Picture, "", {x, 14, x + 22, 36}));
        c.push_back(Radio(radios[i], labels[i], x, 42, i == 0, x + 30));
    }
    c.push_back(Check(1099, text::Cp932("マウスホイールでテキストを進める(&B)"), 7, 64));
    c.push_back(Check(1056, text::Cp932("マウスホイールで履歴を開く(&O)"), 7, 76));
    c.push_back(Check(1053, text::Cp932("マウスホイールで履歴を閉じる(&D)"), 7, 88));
    c.push_back(Check(1058, text::Cp932("マウスカーソルを自動的に隠す(&A)"), 7, 100));
    c.push_back(
        C(1092, ControlKind::Static, text::Cp932("隠すまでの待ち時間(&T)"), {17, 117, 90, 125}));
    c.push_back(Bar(1093, {92, 114, 180, 128}));
    c.push_back(C(1159, ControlKind::Static, "", {182, 117, 222, 125}));
    // Both end texts are null because this bar's captions stand below it, at 152 under a bar that
    // ends at 150, and have ids so that page code can reach them.
    BarRow(&c, 1090, text::Cp932("マウスホイール感度(&W)"), 1091, 136, nullptr, nullptr);
    c.push_back(C(1054, ControlKind::Static, text::Cp932("最小"), {92, 152, 112, 160}));
    c.push_back(C(1055, ControlKind::Static, text::Cp932("最大"), {180, 152, 200, 160}));
    return Page(std::move(c));
}

DialogTemplate ScreenPage() {
    std::vector<ControlTemplate> c;
    c.push_back(Check(1044, text::Cp932("画面エフェクトを使用する(&E)"), 7, 6));
    // Keeps its row although hidden, which leaves a gap between the checks at 6 and 30. Showing it
    // needs no other control moved.
    c.push_back(Hidden(Check(1094, text::Cp932("効果アニメーションを使用(&A)"), 17, 18)));
    c.push_back(Check(1045, text::Cp932("負荷の高い画面エフェクトを使用する(&I)"), 7, 30));
    c.push_back(
        Check(1053, text::Cp932("ゲームインターフェースのアニメーションを行う(&G)"), 7, 42));
    c.push_back(
        C(1304, ControlKind::GroupBox, text::Cp932("フレームレート制限"), {7, 58, 220, 112}));
    // Four buttons 10 high and 10 apart fill 70 to 110 without gaps, in a box that ends at 112; a
    // fifth rate needs a larger box.
    c.push_back(Radio(1117, "15 fps(&4)", 14, 70, true));
    c.push_back(Radio(1118, "30 fps(&5)", 14, 80, false));
    c.push_back(Radio(1119, "60 fps(&6)", 14, 90, false));
    c.push_back(Radio(1120, text::Cp932("制限無し(&7)"), 14, 100, false));
    return Page(std::move(c));
}

DialogTemplate ConfirmPage() {
    // The order of the entries is the order on screen, and the ids follow no order. To move a
    // question, move its entry; its position is worked out below.
    struct Box {
        const char* text;
        int id;
        bool hidden;
    } const boxes[] = {
        {text::Cp932("未読テキストのスキップ警告(&7)"), 1145, false},
        {text::Cp932("セーブ確認(&1)"), 1146, false},
        {text::Cp932("ロード確認(&2)"), 1050, false},
        {text::Cp932("クイックセーブ確認(&4)"), 1051, true},
        {text::Cp932("クイックロード確認(&5)"), 1054, true},
        {text::Cp932("オートセーブのロード確認(&4)"), 1055, false},
        {text::Cp932("セーブデータの削除確認(&3)"), 1060, false},
        {text::Cp932("チャプタ履歴の上書き確認(&5)"), 1061, true},
        {text::Cp932("通知を表示(&7)"), 1062, true},
        {text::Cp932("設定の確定確認(&5)"), 1056, false},
        {text::Cp932("設定のキャンセル確認(&6)"), 1057, false},
        {text::Cp932("タイトルに戻る確認(&8)"), 1058, false},
        {text::Cp932("ゲーム終了確認(&9)"), 1059, false},
        {text::Cp932("アーティファクト召喚の確認(&Q)"), 1052, false},
        {text::Cp932("神性強化の確認(&W)"), 1063, false},
        {text::Cp932("途中経過のセーブを行う(&E)"), 1064, true},
    };
    std::vector<ControlTemplate> c;
    int y = 6;
    for (const Box& b : boxes) {
        // Hidden boxes take no row, so the visible ones close up: eleven of them run from y = 6 to
        // 126 in steps of 12. The hidden ones all lie on the same spot, so showing one means
        // giving it a row, not just clearing the flag. Only 1064 is disabled as well.
        if (b.hidden) {
            c.push_back(Hidden(Check(b.id, b.text, 114, 150), b.id == 1064));
            continue;
        }
        c.push_back(Check(b.id, b.text, 7, y));
        y += 12;
    }
    // These two form a set of their own, started by 1152. Both are hidden but stay enabled.
    c.push_back(Hidden(Radio(1152, text::Cp932("自動的に上書き(&6)"), 7, 170, true), false));
    c.push_back(Hidden(Radio(1153, text::Cp932("自動的にチャプタ移動(&6)"), 7, 182, false), false));
    return Page(std::move(c));
}

DialogTemplate SimulationPage() {
    std::vector<ControlTemplate> c;
    c.push_back(Check(1302, text::Cp932("マウスをスナップする (&S)"), 7, 6));
    // Indented as a refinement of the snap option above it, as 1305 is under 1304 further down.
    c.push_back(Check(1307, text::Cp932("ユニットに対してスナップしない (&D)"), 17, 18));
    c.push_back(Check(1308, text::Cp932("移動先選択時にユニットをポイントしない (&Z)"), 7, 30));
    c.push_back(Check(1303, text::Cp932("自動スクロールを行う (&A)"), 7, 42));
    c.push_back(Check(1304, text::Cp932("『方位』を表示する (&M)"), 7, 54));
    c.push_back(Check(1305, text::Cp932("画面を回転させている場合のみ表示する (&N)"), 17, 66));
    c.push_back(Check(1306, text::Cp932("敵ユニットが待機する場合、処理を高速にする (&E)"), 7, 78));
    return Page(std::move(c));
}

DialogTemplate BattlePage() {
    std::vector<ControlTemplate> c;
    c.push_back(C(kNoId, ControlKind::GroupBox, text::Cp932("戦闘演出"), {7, 2, 220, 48}));
    // The ids do not rise with the position (1312, 1310, 1313), so the chosen button can't be
    // turned into a value by subtracting a first id; it has to be mapped case by case.
    c.push_back(Radio(1312, text::Cp932("全てのアニメーションを再生する(&A)"), 14, 14, true));
    c.push_back(Radio(1310, text::Cp932("攻撃のアニメーションを再生しない(&T)"), 14, 24, false));
    c.push_back(Radio(1313, text::Cp932("結果のみを表示する(&R)"), 14, 34, false));
    c.push_back(Check(1306, text::Cp932("台詞を表示する(&M)"), 7, 54));
    c.push_back(Check(1307, text::Cp932("台詞の音声を再生する(&V)"), 7, 66));
    c.push_back(Check(1308, text::Cp932("データをバックグラウンドでロードする(&B)"), 7, 78));
    c.push_back(Check(1309, text::Cp932("点滅軽減処理をする(&F)"), 7, 90));
    return Page(std::move(c));
}

DialogTemplate OtherPage() {
    std::vector<ControlTemplate> c;
    c.push_back(C(kNoId, ControlKind::GroupBox, text::Cp932("ショートカットメニューの表示位置"),
                  {7, 2, 220, 48}));
    c.push_back(Radio(1029, text::Cp932("画面右下(&1)"), 14, 14, true));
    c.push_back(Radio(1030, text::Cp932("画面左上(&2)"), 14, 24, false));
    c.push_back(Radio(1031, text::Cp932("マウスカーソルの位置(&3)"), 14, 34, false));
    c.push_back(Check(1117, text::Cp932("起動設定ダイアログを表示(&B)"), 7, 54));
    c.push_back(Check(1116, text::Cp932("セーブファイルのプレビューを表示(&M)"), 7, 66));
    c.push_back(Check(1123, text::Cp932("セーブファイルのコメントを入力する(&N)"), 7, 78));
    c.push_back(Check(1122, text::Cp932("非アクティブ時は動作を停止する(&I)"), 7, 90));
    c.push_back(Check(1289, text::Cp932("ゲームパッドを使用する（※再起動後に有効）(&J)"), 7, 102));
    c.push_back(
        Check(1052, text::Cp932("自動的にデフォルトの選択肢・ボタンを選択する(&R)"), 7, 114));
    // Stands last, so hiding it leaves no gap in the column of checks.
    c.push_back(Hidden(
        Check(1051, text::Cp932("ＷＳＳ 設定時の保存先を指定できるようにする(&S)"), 7, 126)));
    return Page(std::move(c));
}

DialogTemplate Sheet() {
    // Built ahead of the list because isDefault has to be set before the control is copied into
    // it. Its id 1 and the 2 of the cancel button equal IDOK and IDCANCEL of Win32.
    ControlTemplate ok = C(1, ControlKind::Button, "OK", {230, 232, 282, 246});
    ok.isDefault = true;
    DialogTemplate t = dialog::MakeTemplate(
        text::Cp932("環境設定"), 348, 252,
        {C(kSheetTree, ControlKind::Placeholder, "", {7, 7, 110, 226}),
         C(kSheetHeading, ControlKind::Static, text::Cp932("見出し > 見出し > 見出し"),
           {117, 7, 344, 21}),
         C(kSheetPages, ControlKind::Placeholder, "", {117, 24, 344, 225}),
         C(kSheetResetAll, ControlKind::Button, text::Cp932("全て初期化(&X)"), {7, 232, 87, 246}),
         C(kSheetResetPage, ControlKind::Button, text::Cp932("現在のページを初期化(&U)"),
           {91, 232, 191, 246}),
         ok, C(2, ControlKind::Button, text::Cp932("キャンセル"), {288, 232, 341, 246})});
    // The sheet uses another face and size than the pages. Where dialog units are scaled by the
    // dialog's own font, as in Win32, equal unit counts on the sheet and on a page need not give
    // equal pixels.
    t.face = "MS UI Gothic";
    t.pointSize = 10;
    return t;
}

}  // namespace

// May be called before every use and from several threads: the first call registers and the others
// wait for it. Should a builder throw, the flag stays unset and the next call starts again from
// the first template.
void RegisterSettingsTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        dialog::RegisterDialogTemplate(kSettingsSheetDialog, Sheet());
        // An empty page: it has the size and font of the real ones but no controls.
        dialog::RegisterDialogTemplate(kSettingsPageArea, Page({}));
        dialog::RegisterDialogTemplate(138, SoundPage());
        dialog::RegisterDialogTemplate(197, CharactersPage());
        dialog::RegisterDialogTemplate(141, TextPage());
        dialog::RegisterDialogTemplate(165, KeysPage());
        dialog::RegisterDialogTemplate(174, MousePage());
        dialog::RegisterDialogTemplate(206, ScreenPage());
        dialog::RegisterDialogTemplate(172, ConfirmPage());
        dialog::RegisterDialogTemplate(214, SimulationPage());
        dialog::RegisterDialogTemplate(215, BattlePage());
        dialog::RegisterDialogTemplate(151, OtherPage());
    });
}

}  // namespace talvenia::engine
