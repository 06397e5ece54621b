/*
 * Answers what text belongs to an input command by searching one constant table. The two public
 * lookups go through the same private search and differ only in the field they return and share
 * the fallback "unknown". The caller gets a pointer into constant data and does not own it.
 */
#include "engine/tables/KeyCommandTable.h"

#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

// A command without help stores "" and not null, so the two getters can pass the field on without
// a check.
struct SKeyCommandEntry {
    std::uint32_t command;
    const char* label;
    const char* help;
};

// The 29 single bits from 0x1 to 0x10000000 and the kNoCommand entry fill the 30 places. A new
// command needs kKeyCommandCount raised with it: a surplus entry does not compile, and a missing
// one would leave an entry with command 0 and null texts.
const SKeyCommandEntry kCommands[kKeyCommandCount] = {
    {0x1, text::Cp932("左クリック"), ""},
    {0x2, text::Cp932("右クリック"), ""},
    {0x4, text::Cp932("中クリック"), ""},
    {0x8, text::Cp932("選択 ↑"), text::Cp932("選択カーソルを上方向に移動/上の項目を選択します。")},
    {0x10, text::Cp932("選択 ↓"), text::Cp932("選択カーソルを下方向に移動/下の項目を選択します。")},
    {0x20, text::Cp932("選択 ←"), text::Cp932("選択カーソルを左方向に移動/左の項目を選択します。")},
    {0x40, text::Cp932("選択 →"), text::Cp932("選択カーソルを右方向に移動/右の項目を選択します。")},
    {0x80, text::Cp932("決定"), text::Cp932("決定します。")},
    {0x100, text::Cp932("キャンセル"), text::Cp932("キャンセルします。")},
    {0x200, text::Cp932("メニュー"), text::Cp932("メニューを表示します。")},
    {0x400, text::Cp932("左方向切り替え"), text::Cp932("※左方向切り替え")},
    {0x800, text::Cp932("右方向切り替え"), text::Cp932("※右方向切り替え")},
    {0x1000, text::Cp932("早送り"), text::Cp932("押している間、テキストを早送りします。")},
    {0x2000, text::Cp932("スキップモード"), text::Cp932("スキップモードの ON/OFF をします。")},
    {0x4000, text::Cp932("オートモード"), text::Cp932("オートモードの ON/OFF をします。")},
    {0x8000, text::Cp932("履歴"), text::Cp932("履歴を表示します。")},
    {0x10000, text::Cp932("ウインドウの表示/消去"),
     text::Cp932("ウインドウ類の表示/消去を行います。")},
    {0x20000, text::Cp932("次のグループに切り替え"),
     text::Cp932("選択肢やアイコンのフォーカスを次のグループに移動します。")},
    {0x40000, text::Cp932("前のグループに切り替え"),
     text::Cp932("選択肢やアイコンのフォーカスを前のグループに移動します。")},
    {0x80000, text::Cp932("設定"), text::Cp932("設定ダイアログを表示します。")},
    {0x100000, text::Cp932("セーブ"), text::Cp932("セーブ画面を表示します。")},
    {0x200000, text::Cp932("ロード"), text::Cp932("ロード画面を表示します。")},
    {0x400000, text::Cp932("カメラを初期位置に戻す"), text::Cp932("※カメラを初期位置に戻す")},
    {0x800000, text::Cp932("カメラ チルト上"), text::Cp932("※カメラ チルト上")},
    {0x1000000, text::Cp932("カメラ チルト下"), text::Cp932("※カメラ チルト下")},
    {0x2000000, text::Cp932("カメラ 左回転"), text::Cp932("※カメラ 左回転")},
    {0x4000000, text::Cp932("カメラ 右回転"), text::Cp932("※カメラ 右回転")},
    {0x8000000, text::Cp932("カメラ ズームイン"), text::Cp932("※カメラ ズームイン")},
    {0x10000000, text::Cp932("カメラ ズームアウト"), text::Cp932("※カメラ ズームアウト")},
    {kNoCommand, text::Cp932("なし"), ""},
};

// Compares the whole value, so a combination of bits is not split up: 0x18 matches neither 0x8 nor
// 0x10 and gives null.
const SKeyCommandEntry* Find(std::uint32_t command) {
    for (const SKeyCommandEntry& e : kCommands)
        if (e.command == command)
            return &e;
    return nullptr;
}

}  // namespace

const char* GetKeyLabel(std::uint32_t command) {
    const SKeyCommandEntry* e = Find(command);
    return e ? e->label : "unknown";
}

const char* GetKeyHelp(std::uint32_t command) {
    const SKeyCommandEntry* e = Find(command);
    return e ? e->help : "unknown";
}

}  // namespace talvenia::engine
