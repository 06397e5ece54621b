#include "engine/tables/KeyCommandTable.h"

#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

struct SKeyCommandEntry {
    std::uint32_t command;
    const char* label;  // UTF-8 literals, converted on use
    const char* help;
};

constexpr SKeyCommandEntry kCommands[kKeyCommandCount] = {
    {0x1, "左クリック", ""},
    {0x2, "右クリック", ""},
    {0x4, "中クリック", ""},
    {0x8, "選択 ↑", "選択カーソルを上方向に移動/上の項目を選択します。"},
    {0x10, "選択 ↓", "選択カーソルを下方向に移動/下の項目を選択します。"},
    {0x20, "選択 ←", "選択カーソルを左方向に移動/左の項目を選択します。"},
    {0x40, "選択 →", "選択カーソルを右方向に移動/右の項目を選択します。"},
    {0x80, "決定", "決定します。"},
    {0x100, "キャンセル", "キャンセルします。"},
    {0x200, "メニュー", "メニューを表示します。"},
    {0x400, "左方向切り替え", "※左方向切り替え"},
    {0x800, "右方向切り替え", "※右方向切り替え"},
    {0x1000, "早送り", "押している間、テキストを早送りします。"},
    {0x2000, "スキップモード", "スキップモードの ON/OFF をします。"},
    {0x4000, "オートモード", "オートモードの ON/OFF をします。"},
    {0x8000, "履歴", "履歴を表示します。"},
    {0x10000, "ウインドウの表示/消去", "ウインドウ類の表示/消去を行います。"},
    {0x20000, "次のグループに切り替え", "選択肢やアイコンのフォーカスを次のグループに移動します。"},
    {0x40000, "前のグループに切り替え", "選択肢やアイコンのフォーカスを前のグループに移動します。"},
    {0x80000, "設定", "設定ダイアログを表示します。"},
    {0x100000, "セーブ", "セーブ画面を表示します。"},
    {0x200000, "ロード", "ロード画面を表示します。"},
    {0x400000, "カメラを初期位置に戻す", "※カメラを初期位置に戻す"},
    {0x800000, "カメラ チルト上", "※カメラ チルト上"},
    {0x1000000, "カメラ チルト下", "※カメラ チルト下"},
    {0x2000000, "カメラ 左回転", "※カメラ 左回転"},
    {0x4000000, "カメラ 右回転", "※カメラ 右回転"},
    {0x8000000, "カメラ ズームイン", "※カメラ ズームイン"},
    {0x10000000, "カメラ ズームアウト", "※カメラ ズームアウト"},
    {kNoCommand, "なし", ""},
};

const SKeyCommandEntry* Find(std::uint32_t command) {
    for (const SKeyCommandEntry& e : kCommands)
        if (e.command == command)
            return &e;
    return nullptr;
}

}  // namespace

const char* GetKeyLabel(std::uint32_t command) {
    const SKeyCommandEntry* e = Find(command);
    return e ? text::Cp932(e->label) : "unknown";
}

const char* GetKeyHelp(std::uint32_t command) {
    const SKeyCommandEntry* e = Find(command);
    return e ? text::Cp932(e->help) : "unknown";
}

}  // namespace talvenia::engine
