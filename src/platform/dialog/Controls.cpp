/*
 * Changes the list view and tree view state held in a Control and reports the changes through the
 * owning dialog's Notify. State is plain vectors: columns with a separate display order, rows with
 * cells and a selected flag, and tree items linked by parent handles. Setters such as SetCellText
 * change state silently, while user-like actions such as SelectRow, ClickRow, TrackColumn,
 * DragColumns and SelectTreeItem also notify, so a handler can run inside them.
 */
#include "platform/dialog/Controls.h"

#include <algorithm>

namespace talvenia::dialog {

// The order vector holds column indices in display order, so indices from the new column on move
// up first. Inserting at 1 into order {1, 0} gives {2, 0}, then {2, 1, 0}.
int InsertColumn(Control& list, int index, const ListColumn& column) {
    const int at = std::clamp(index, 0, static_cast<int>(list.columns.size()));
    list.columns.insert(list.columns.begin() + at, column);
    for (int& o : list.order)
        if (o >= at)
            ++o;
    list.order.insert(list.order.begin() + at, at);
    for (ListRow& r : list.rows) {
        // A row may have fewer cells than there are columns, so the insertion point is held to the
        // row's own end.
        r.cells.insert(r.cells.begin() + std::min<std::ptrdiff_t>(
                                             at, static_cast<std::ptrdiff_t>(r.cells.size())),
                       std::string());
        if (!r.background.empty())
            r.background.insert(r.background.begin() + at, 0xFFFFFFFFu);
    }
    return at;
}

int InsertRow(Control& list, int index, const std::string& text, std::intptr_t data) {
    const int at = std::clamp(index, 0, static_cast<int>(list.rows.size()));
    ListRow row;
    // A list without columns still gets one cell, or cells[0] below would not exist.
    row.cells.assign(std::max<std::size_t>(list.columns.size(), 1), std::string());
    row.cells[0] = text;
    row.data = data;
    list.rows.insert(list.rows.begin() + at, row);
    return at;
}

bool SetCellText(Control& list, int row, int column, const std::string& text) {
    if (row < 0 || row >= static_cast<int>(list.rows.size()) || column < 0 ||
        column >= static_cast<int>(list.rows[static_cast<std::size_t>(row)].cells.size()))
        return false;
    list.rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)] = text;
    return true;
}

bool SetCellBackground(Control& list, int row, int column, std::uint32_t rgb) {
    if (row < 0 || row >= static_cast<int>(list.rows.size()) || column < 0 ||
        column >= static_cast<int>(list.columns.size()))
        return false;
    auto& bg = list.rows[static_cast<std::size_t>(row)].background;
    // Backgrounds stay empty until a cell is first coloured; the other columns then get the same
    // filler InsertColumn uses.
    bg.resize(list.columns.size(), 0xFFFFFFFFu);
    bg[static_cast<std::size_t>(column)] = rgb;
    return true;
}

int SelectedRow(const Control& list) {
    for (std::size_t i = 0; i < list.rows.size(); ++i)
        if (list.rows[i].selected)
            return static_cast<int>(i);
    return -1;
}

// The old row is deselected and reported first, so that handler sees no selection. A row out of
// range just clears the selection.
void SelectRow(Control& list, int row) {
    const int old = SelectedRow(list);
    if (old == row)
        return;
    const auto change = [&](int r, bool selected) {
        ListRow& lr = list.rows[static_cast<std::size_t>(r)];
        lr.selected = selected;
        ListViewNotify n;
        n.item = r;
        n.oldState = selected ? 0 : LVIS_SELECTED;
        n.newState = selected ? LVIS_SELECTED : 0;
        n.param = lr.data;
        list.dialog->Notify(list, LVN_ITEMCHANGED, &n.hdr);
    };
    if (old >= 0)
        change(old, false);
    // Checked after the first notification, whose handler may have changed the rows.
    if (row >= 0 && row < static_cast<int>(list.rows.size()))
        change(row, true);
}

void ClickRow(Control& list, int row) {
    const bool onRow = row >= 0 && row < static_cast<int>(list.rows.size());
    if (onRow)
        SelectRow(list, row);
    ListViewNotify n;
    n.item = onRow ? row : -1;
    n.param = onRow ? list.rows[static_cast<std::size_t>(row)].data : 0;
    list.dialog->Notify(list, NM_CLICK, &n.hdr);
}

void TrackColumn(Control& list, int column, int width) {
    if (column < 0 || column >= static_cast<int>(list.columns.size()))
        return;
    list.columns[static_cast<std::size_t>(column)].width = std::max(0, width);
    HeaderNotify n;
    n.item = column;
    n.width = list.columns[static_cast<std::size_t>(column)].width;
    list.dialog->Notify(list, HDN_ENDTRACKA, &n.hdr);
}

bool SetColumnOrder(Control& list, const std::vector<int>& order) {
    if (order.size() != list.columns.size())
        return false;
    // With equal sizes, indices in range and no repeats prove a permutation: {0, 0, 2} fails at
    // its second 0.
    std::vector<bool> seen(order.size(), false);
    for (int o : order) {
        if (o < 0 || o >= static_cast<int>(order.size()) || seen[static_cast<std::size_t>(o)])
            return false;
        seen[static_cast<std::size_t>(o)] = true;
    }
    list.order = order;
    return true;
}

void DragColumns(Control& list, const std::vector<int>& order) {
    if (!SetColumnOrder(list, order))
        return;
    HeaderNotify n;
    list.dialog->Notify(list, HDN_ENDDRAG, &n.hdr);
}

int ListHeaderHeight(const Control& list) {
    return list.itemHeight + 2;
}
int ListRowHeight(const Control& list) {
    return list.itemHeight;
}

int RowAt(const Control& list, int y) {
    const int inside = y - list.rect.top - ListHeaderHeight(list);
    // Division truncates towards zero, so without this test a header position would count as row
    // 0. With top 10 and item height 16 the rows start at 28; y 43 is row 0, y 44 row 1.
    if (inside < 0)
        return -1;
    const int row = inside / ListRowHeight(list);
    return row < static_cast<int>(list.rows.size()) ? row : -1;
}

std::intptr_t InsertTreeItem(Control& tree, std::intptr_t parent, const std::string& text,
                             std::intptr_t param) {
    // Parent 0 is the top level. Demanding a known parent also keeps the tree free of cycles, and
    // 0 is returned for refusal.
    if (parent != 0 && FindTreeItem(tree, parent) == nullptr)
        return 0;
    TreeItem item;
    item.handle = tree.nextTreeHandle++;
    item.parent = parent;
    item.text = text;
    item.param = param;
    tree.treeItems.push_back(item);
    return item.handle;
}

const TreeItem* FindTreeItem(const Control& tree, std::intptr_t item) {
    for (const TreeItem& t : tree.treeItems)
        if (t.handle == item)
            return &t;
    return nullptr;
}

// Item 0 clears the selection. The asking handler still sees the old selection in the control, the
// telling one the new.
bool SelectTreeItem(Control& tree, std::intptr_t item) {
    if (item == tree.treeSelection)
        return true;
    const TreeItem* next = FindTreeItem(tree, item);
    if (item != 0 && next == nullptr)
        return false;
    const TreeItem* old = FindTreeItem(tree, tree.treeSelection);
    TreeNotify n;
    n.oldItem = tree.treeSelection;
    n.newItem = item;
    n.oldParam = old != nullptr ? old->param : 0;
    n.newParam = next != nullptr ? next->param : 0;
    if (tree.dialog->Notify(tree, TVN_SELCHANGINGA, &n.hdr) != 0)
        return false;
    tree.treeSelection = item;
    tree.dialog->Notify(tree, TVN_SELCHANGEDA, &n.hdr);
    return true;
}

// Sends no notification. The handle counter runs on, so an old handle cannot match a later item.
void DeleteTreeItems(Control& tree) {
    tree.treeItems.clear();
    tree.treeSelection = 0;
}

namespace {
// Goes depth first, rescanning the whole list per item: A, B, then A1 under A come out as A, A1,
// B.
void AddChildren(const Control& tree, std::intptr_t parent, std::vector<const TreeItem*>& out) {
    for (const TreeItem& t : tree.treeItems)
        if (t.parent == parent) {
            out.push_back(&t);
            AddChildren(tree, t.handle, out);
        }
}
}  // namespace

std::vector<const TreeItem*> VisibleTreeItems(const Control& tree) {
    std::vector<const TreeItem*> out;
    AddChildren(tree, 0, out);
    return out;
}

}  // namespace talvenia::dialog
