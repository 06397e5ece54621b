/*
 * Builds modal choosers for a colour, a folder and a file, each from a control template, a message
 * handler and a script handler that works on the same controls a player would. Each one fills the
 * template, creates the dialog, seeds its controls, runs it, and writes the caller's value only
 * after IDOK. The message handlers capture locals by reference, so those must outlive the dialog.
 * Dialog text is CP932 while file system paths are UTF-8, and the conversions sit where the two
 * meet.
 */
#include "platform/dialog/Choosers.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/dialog/Controls.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogScript.h"
#include "platform/dialog/MessageBox.h"
#include "platform/os/Process.h"
#include "platform/text/Cp932.h"

namespace talvenia::dialog {
namespace {

namespace fs = std::filesystem;

ControlTemplate Item(int id, ControlKind kind, const char* text, Rect du, bool hidden = false) {
    ControlTemplate t = MakeControl(id, kind, text, du,
                                    kind != ControlKind::Static && kind != ControlKind::Picture);
    t.hidden = hidden;
    return t;
}

// Swaps the red and blue bytes and drops the top one: 0x102030 becomes 0x302010. The choosers
// store colours with red lowest, while the painter is given red highest.
std::uint32_t ToRgb(std::uint32_t bgr) {
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

}  // namespace

bool ChooseColour(platform::WindowHandle owner, bool full, std::uint32_t* colour,
                  CustomColours* custom) {
    if (colour == nullptr || custom == nullptr)
        return false;
    DialogTemplate t;
    t.caption = text::Cp932("色の設定");
    t.width = 300;
    t.height = 180;
    // Two rows of eight swatches, 18 units apart across and 16 down. Swatch 9 is column 1 of row
    // 1: left 26, top 24, right 40, bottom 36.
    for (int i = 0; i < 16; ++i)
        t.controls.push_back(
            Item(kColourSwatchFirst + i, ControlKind::OwnerButton, "",
                 {8 + (i % 8) * 18, 8 + (i / 8) * 16, 22 + (i % 8) * 18, 20 + (i / 8) * 16}));
    // Present even when hidden, because its colour field holds the current choice: swatch clicks
    // write it, and the result is read from it.
    t.controls.push_back(
        Item(kColourPickerId, ControlKind::ColourPicker, "", {160, 8, 292, 120}, !full));
    t.controls.push_back(Item(kColourPreviewId, ControlKind::Picture, "", {160, 126, 220, 146}));
    t.controls.push_back(Item(kColourAddId, ControlKind::Button, text::Cp932("色の追加(&A)"),
                              {224, 126, 292, 146}, !full));
    t.controls.push_back(Item(kColourDefineId, ControlKind::Button, text::Cp932("色の作成(&D) >>"),
                              {8, 126, 150, 146}, full));
    auto ok = Item(IDOK, ControlKind::Button, "OK", {8, 156, 70, 172});
    ok.isDefault = true;
    t.controls.push_back(ok);
    t.controls.push_back(
        Item(IDCANCEL, ControlKind::Button, text::Cp932("キャンセル"), {76, 156, 150, 172}));

    // A working copy, so colours added before a cancel are dropped.
    CustomColours chosen = *custom;
    // Starts at 0 on each call: the first colour added replaces entry 0, and after the last entry
    // the count wraps round to overwrite the first again.
    std::size_t next = 0;
    CDialog dialog(
        t,
        [&](CDialog& d, std::uint32_t m, std::uint64_t w, std::intptr_t l) -> std::intptr_t {
            Control* picker = d.Item(kColourPickerId);
            if (m == WM_DRAWITEM) {
                auto* r = reinterpret_cast<DrawItemRecord*>(l);
                const int i = r->controlId - kColourSwatchFirst;
                // An item outside the 16 swatches is filled with the picker's colour, so the index
                // is tested before it is used on chosen.
                const std::uint32_t bgr =
                    i >= 0 && i < 16 ? chosen[static_cast<std::size_t>(i)] : picker->colour;
                r->painter->Fill(r->rect, ToRgb(bgr));
                r->painter->Edge(r->rect, false);
                if (r->focused)
                    r->painter->FocusRect(
                        {r->rect.left - 2, r->rect.top - 2, r->rect.right + 2, r->rect.bottom + 2});
                return 1;
            }
            if (m != WM_COMMAND || HighWord(w) != BN_CLICKED)
                return 0;
            const int id = LowWord(w);
            if (id >= kColourSwatchFirst && id < kColourSwatchFirst + 16) {
                // A swatch click only loads the colour into the picker; the caller's value waits
                // for OK.
                picker->colour = chosen[static_cast<std::size_t>(id - kColourSwatchFirst)];
            } else if (id == kColourAddId) {
                chosen[next] = picker->colour;
                next = (next + 1) % chosen.size();
            } else if (id == kColourDefineId) {
                // One way only: once the picker and the add button are shown, nothing here hides
                // them again during this dialog.
                d.ShowItem(kColourPickerId, true);
                d.ShowItem(kColourAddId, true);
                d.ShowItem(kColourDefineId, false);
            } else {
                // OK and Cancel end up here, so this handler leaves closing the dialog to others.
                return 0;
            }
            return 1;
        },
        owner);
    // Keeps the low 24 bits, as the script step does, so the value handed back has no stray top
    // byte from either source.
    dialog.Item(kColourPickerId)->colour = *colour & 0xFFFFFF;
    dialog.SetScriptHandler([](CDialog& d, const ScriptStep& step) {
        if (step.verb != "colour")
            return false;
        d.Item(kColourPickerId)->colour = static_cast<std::uint32_t>(step.value) & 0xFFFFFF;
        return true;
    });
    if (RunModal(dialog) != IDOK)
        return false;
    *colour = dialog.Item(kColourPickerId)->colour;
    *custom = chosen;
    return true;
}

namespace {

// The folder chooser's tree: one item per folder met, opened when chosen.
struct FolderTree {
    // Grows together with opened, only in Add, and never shrinks, so the index stored as an item's
    // parameter stays valid as long as the tree does.
    std::vector<fs::path> paths;  // by item parameter
    std::vector<bool> opened;

    std::intptr_t Add(Control& tree, std::intptr_t parent, const fs::path& path,
                      const std::string& label) {
        paths.push_back(path);
        opened.push_back(false);
        // The path is already stored, so size() - 1 is its index.
        return InsertTreeItem(tree, parent, text::Utf8ToCp932(label),
                              static_cast<std::intptr_t>(paths.size() - 1));
    }

    // False when the item was open already.
    bool Open(Control& tree, std::intptr_t item) {
        const TreeItem* t = FindTreeItem(tree, item);
        if (t == nullptr || opened[static_cast<std::size_t>(t->param)])
            return false;
        // Marked before reading, so a folder that is empty or cannot be read is not tried again.
        opened[static_cast<std::size_t>(t->param)] = true;
        // Must be a copy: Add appends to paths, which may move its storage and leave a reference
        // dangling.
        const fs::path base = paths[static_cast<std::size_t>(t->param)];
        std::vector<fs::path> children;
        // Shared by the whole loop. A failed open or increment ends it with the children found so
        // far, while an entry that cannot be examined is passed over, because a successful
        // increment clears the error.
        std::error_code ec;
        for (fs::directory_iterator it(base, fs::directory_options::skip_permission_denied, ec),
             end;
             !ec && it != end; it.increment(ec))
            if (it->is_directory(ec) && it->path().filename().string()[0] != '.')
                children.push_back(it->path());
        // Directory order is unspecified, so the children are collected and sorted before any is
        // inserted.
        std::sort(children.begin(), children.end());
        for (const fs::path& c : children)
            Add(tree, item, c, c.filename().string());
        return true;
    }

    // Opens the items down to an existing folder and gives its item (0: none).
    std::intptr_t Reveal(Control& tree, const fs::path& folder) {
        std::error_code ec;
        // Resolves links and "..", since the comparison below goes part by part: "/home/a/../b"
        // has to become "/home/b" to match an item.
        const fs::path target = fs::weakly_canonical(folder, ec);
        if (ec || !fs::is_directory(target, ec))
            return 0;
        // The deepest item so far whose path is a prefix of target. For /home/u/docs with roots
        // /home/u and /, the first round picks /home/u (3 parts over 1) and opens it; a later
        // round can then find docs with 4 parts. A handle is kept rather than a pointer, as it
        // must survive the insertions.
        std::intptr_t best = 0;
        std::size_t bestLength = 0;
        // Opening adds items (the tree's storage moves): one opening a round.
        for (bool grew = true; grew;) {
            grew = false;
            std::intptr_t toOpen = 0;
            for (const TreeItem* item : VisibleTreeItems(tree)) {
                const fs::path& p = paths[static_cast<std::size_t>(item->param)];
                const auto [end, rest] =
                    std::mismatch(p.begin(), p.end(), target.begin(), target.end());
                const std::size_t length =
                    static_cast<std::size_t>(std::distance(p.begin(), p.end()));
                // The strict comparison makes each further round find a longer prefix, or open
                // nothing and stop.
                if (end == p.end() && length > bestLength) {
                    best = item->handle;
                    bestLength = length;
                    // An exact match is not opened; only a proper prefix has further parts to look
                    // for.
                    toOpen = rest != target.end() ? best : 0;
                }
            }
            if (toOpen != 0)
                grew = Open(tree, toOpen);
        }
        // A prefix alone is not enough. Names starting with '.' are never listed, so
        // /home/u/.config stops at /home/u and gives 0, not its parent.
        const TreeItem* found = FindTreeItem(tree, best);
        return found != nullptr && paths[static_cast<std::size_t>(found->param)] == target ? best
                                                                                           : 0;
    }
};

}  // namespace

bool ChooseFolder(platform::WindowHandle owner, const char* title, const char* proposed,
                  std::string* folder) {
    if (folder == nullptr)
        return false;
    DialogTemplate t;
    t.caption = text::Cp932("フォルダーの参照");
    t.width = 220;
    t.height = 200;
    t.controls.push_back(
        Item(kFolderTitleId, ControlKind::Static, title != nullptr ? title : "", {8, 6, 212, 18}));
    t.controls.push_back(Item(kFolderTreeId, ControlKind::TreeView, "", {8, 22, 212, 170}));
    auto ok = Item(IDOK, ControlKind::Button, "OK", {76, 178, 140, 194});
    ok.isDefault = true;
    t.controls.push_back(ok);
    t.controls.push_back(
        Item(IDCANCEL, ControlKind::Button, text::Cp932("キャンセル"), {146, 178, 212, 194}));

    // Declared before the dialog so that it is destroyed after it; the handler refers to it.
    FolderTree folders;
    CDialog dialog(
        t,
        [&](CDialog& d, std::uint32_t m, std::uint64_t, std::intptr_t l) -> std::intptr_t {
            // Folders are read only when selected, which keeps the start quick even with "/" as a
            // root. The header's code is tested before l is taken as the larger TreeNotify.
            if (m == WM_NOTIFY && reinterpret_cast<const NotifyHeader*>(l)->code == TVN_SELCHANGEDA)
                folders.Open(*d.Item(kFolderTreeId),
                             reinterpret_cast<const TreeNotify*>(l)->newItem);
            return 0;
        },
        owner);
    Control& tree = *dialog.Item(kFolderTreeId);
    const std::string home = os::GetEnvironment("HOME");
    if (!home.empty())
        folders.Add(tree, 0, fs::path(home), fs::path(home).filename().string());
    folders.Add(tree, 0, fs::path("/"), "/");
    // A folder that cannot be revealed leaves the selection as it was.
    const auto choose = [&](const std::string& utf8) {
        if (const std::intptr_t item = folders.Reveal(tree, fs::path(utf8)))
            SelectTreeItem(tree, item);
    };
    if (proposed != nullptr && *proposed != '\0')
        choose(text::Cp932ToUtf8(proposed));
    dialog.SetScriptHandler([&](CDialog&, const ScriptStep& step) {
        if (step.verb != "folder")
            return false;
        // Script text is UTF-8 already, unlike proposed, which is converted from CP932 first.
        choose(step.text);
        return true;
    });
    if (RunModal(dialog) != IDOK)
        return false;
    const TreeItem* chosen = FindTreeItem(tree, tree.treeSelection);
    // OK with nothing selected ends like a cancel and leaves folder untouched.
    if (chosen == nullptr)
        return false;
    *folder = text::Utf8ToCp932(folders.paths[static_cast<std::size_t>(chosen->param)].string());
    return true;
}

namespace {

// The name as the chooser gives it: the default extension added to a name
// without one.
std::string WithExtension(const std::string& cp932, const std::string& extension) {
    // With extension "dat", "save" becomes "save.dat" and "save.old" stays as it is. An extension
    // given with its own dot would end up with two.
    const fs::path p(text::Cp932ToUtf8(cp932));
    if (extension.empty() || p.has_extension())
        return cp932;
    return cp932 + "." + extension;
}

// True when the name may be given back; a refusal keeps the chooser open.
bool Acceptable(CDialog& d, const FileChoice& choice, const std::string& cp932) {
    // maxLength includes the terminating null: 32 allows 31 bytes, and 0 refuses every name. The
    // edit field's limit is not enough, because the default extension is added after typing.
    if (cp932.empty() || cp932.size() + 1 > choice.maxLength)
        return false;
    std::error_code ec;
    // A folder of that name counts as not existing, and so does a file whose state cannot be read.
    const bool exists = fs::is_regular_file(fs::path(text::Cp932ToUtf8(cp932)), ec);
    if (choice.save && exists) {
        const std::string question = cp932 + text::Cp932(" は既に存在します。\n上書きしますか？");
        // The second button, No, is the default, so a hasty Return does not overwrite the file.
        return ShowMessageBox(d.Owner(), question.c_str(), d.Caption().c_str(),
                              MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    }
    // Without mustExist, a name that does not exist is accepted for opening too.
    if (!choice.save && choice.mustExist && !exists) {
        const std::string notice =
            cp932 + text::Cp932("\nファイルが見つかりません。\nファイル名を確認してください。");
        ShowMessageBox(d.Owner(), notice.c_str(), d.Caption().c_str(), MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

}  // namespace

bool ChooseFile(platform::WindowHandle owner, const FileChoice& choice, std::string* path) {
    if (path == nullptr)
        return false;
    DialogTemplate t;
    t.caption = choice.save ? text::Cp932("名前を付けて保存") : text::Cp932("ファイルを開く");
    t.width = 260;
    t.height = 70;
    // The filter names are only shown, joined by two spaces; they do not restrict what may be
    // typed.
    std::string types;
    for (const FileFilter& f : choice.filters)
        types += (types.empty() ? "" : "  ") + f.name;
    t.controls.push_back(
        Item(0, ControlKind::Static, text::Cp932("ファイル名(&N):"), {8, 8, 60, 20}));
    t.controls.push_back(Item(kFileNameId, ControlKind::Edit, "", {62, 6, 252, 20}));
    t.controls.push_back(Item(kFileTypesId, ControlKind::Static, types.c_str(), {62, 26, 252, 38}));
    auto ok =
        Item(IDOK, ControlKind::Button,
             choice.save ? text::Cp932("保存(&S)") : text::Cp932("開く(&O)"), {118, 48, 182, 64});
    ok.isDefault = true;
    t.controls.push_back(ok);
    t.controls.push_back(
        Item(IDCANCEL, ControlKind::Button, text::Cp932("キャンセル"), {188, 48, 252, 64}));

    // Holds the name that passed the check, with its extension; the edit field still has the text
    // as typed.
    std::string chosen;
    CDialog dialog(
        t,
        [&](CDialog& d, std::uint32_t m, std::uint64_t w, std::intptr_t) -> std::intptr_t {
            // Only OK is taken over. The dialog ends through End once the name is acceptable; a
            // refused one also returns 1, so the press counts as handled and the player can
            // correct the name.
            if (m != WM_COMMAND || LowWord(w) != IDOK)
                return 0;
            const std::string name =
                WithExtension(d.GetItemText(kFileNameId), choice.defaultExtension);
            if (Acceptable(d, choice, name)) {
                chosen = name;
                d.End(IDOK);
            }
            return 1;
        },
        owner);
    Control& name = *dialog.Item(kFileNameId);
    // One less than maxLength leaves room for the terminating null; the test keeps a maxLength of
    // 0 from going below zero.
    name.limit = choice.maxLength > 0 ? choice.maxLength - 1 : 0;
    name.text = choice.initialName.substr(0, name.limit);
    dialog.SetFocus(&name);
    // Fills the edit field only, so a scripted name still passes the extension and overwrite
    // checks when OK is pressed.
    dialog.SetScriptHandler([](CDialog& d, const ScriptStep& step) {
        if (step.verb != "file")
            return false;
        d.SetItemText(kFileNameId, text::Utf8ToCp932(step.text));
        return true;
    });
    if (RunModal(dialog) != IDOK)
        return false;
    *path = chosen;
    return true;
}

}  // namespace talvenia::dialog
