#pragma once
// Operations on the list view, tree view and list box state of a control,
// raising the notifications their Win32 counterparts send.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog/Dialog.h"

namespace talvenia::dialog {

// List view (report view, full-row single selection).
int InsertColumn(Control& list, int index, const ListColumn& column);
int InsertRow(Control& list, int index, const std::string& text, std::intptr_t data);
bool SetCellText(Control& list, int row, int column, const std::string& text);
bool SetCellBackground(Control& list, int row, int column, std::uint32_t rgb);
// Selects a row (-1: none), notifying LVN_ITEMCHANGED for each change.
void SelectRow(Control& list, int row);
int SelectedRow(const Control& list);
// A click at a row: selection, then NM_CLICK (item -1 below the last row).
void ClickRow(Control& list, int row);
// The user's header moves: the width set then HDN_ENDTRACKA; the order
// set then HDN_ENDDRAG.
void TrackColumn(Control& list, int column, int width);
void DragColumns(Control& list, const std::vector<int>& order);
// False unless the order is a permutation of the column indices.
bool SetColumnOrder(Control& list, const std::vector<int>& order);
// The row at a client y inside the list (header excluded): -1 for none.
int RowAt(const Control& list, int y);
// Heights of the list's header and rows in pixels.
int ListHeaderHeight(const Control& list);
int ListRowHeight(const Control& list);

// Tree view: items with parents; a selection change asks first
// (TVN_SELCHANGINGA: a non-zero answer vetoes it) and tells after.
std::intptr_t InsertTreeItem(Control& tree, std::intptr_t parent, const std::string& text,
                             std::intptr_t param);
bool SelectTreeItem(Control& tree, std::intptr_t item);
void DeleteTreeItems(Control& tree);
const TreeItem* FindTreeItem(const Control& tree, std::intptr_t item);
// The items in display order (parents before children, siblings in order).
std::vector<const TreeItem*> VisibleTreeItems(const Control& tree);

}  // namespace talvenia::dialog
