#include "lib/util/GridMove.h"

namespace talvenia::lib {

namespace {

struct Grid {
    int rows;
    int lastRowLength;
    int row;
    int column;
};

// False for a grid that cannot be moved in.
bool MakeGrid(int count, int rows, int columns, int index, Grid* g) {
    if (count <= 0 || rows <= 0 || columns <= 0 || index < 0 || index >= count)
        return false;
    *g = {rows, (count - 1) % columns + 1, index / columns, index % columns};
    return g->row < rows;
}

bool InLastRow(const Grid& g, int row) {
    return row == g.rows - 1;
}

int RowLength(const Grid& g, int row, int columns) {
    return InLastRow(g, row) ? g.lastRowLength : columns;
}

// A short wrap skips the last row, which lacks this column.
bool ColumnInLastRow(const Grid& g) {
    return g.column < g.lastRowLength;
}

// Rows given larger than the items need would lead past the last item.
int Within(int count, int next, int index) {
    return next < count ? next : index;
}

int RowsOf(int count, int columns) {
    return columns > 0 && count > 0 ? (count + columns - 1) / columns : 0;
}

}  // namespace

int GridMoveDown(int count, int rows, int columns, int index) {
    Grid g;
    if (!MakeGrid(count, rows, columns, index, &g))
        return index;
    int row;
    if (ColumnInLastRow(g)) {
        row = (g.row + 1) % g.rows;
    } else {
        if (g.rows <= 1)
            return index;
        row = (g.row + 1) % (g.rows - 1);
    }
    return Within(count, row * columns + g.column, index);
}

int GridMoveUp(int count, int rows, int columns, int index) {
    Grid g;
    if (!MakeGrid(count, rows, columns, index, &g))
        return index;
    int row;
    if (ColumnInLastRow(g)) {
        row = (g.row + g.rows - 1) % g.rows;
    } else {
        if (g.rows <= 1)
            return index;
        row = (g.row + g.rows - 2) % (g.rows - 1);
    }
    return Within(count, row * columns + g.column, index);
}

int GridMoveRight(int count, int rows, int columns, int index) {
    Grid g;
    if (!MakeGrid(count, rows, columns, index, &g))
        return index;
    const int length = RowLength(g, g.row, columns);
    return g.row * columns + (g.column + 1) % length;
}

int GridMoveLeft(int count, int rows, int columns, int index) {
    Grid g;
    if (!MakeGrid(count, rows, columns, index, &g))
        return index;
    const int length = RowLength(g, g.row, columns);
    return g.row * columns + (g.column + length - 1) % length;
}

int GridMoveDownEx(int count, int columns, int, int index, bool* wrapped) {
    const int next = GridMoveDown(count, RowsOf(count, columns), columns, index);
    if (wrapped)
        *wrapped = columns > 0 && next / columns == 0;
    return next;
}

int GridMoveUpEx(int count, int columns, int, int index, bool* wrapped) {
    const int next = GridMoveUp(count, RowsOf(count, columns), columns, index);
    if (wrapped)
        *wrapped = columns > 0 && next / columns >= index / columns;
    return next;
}

int GridMoveRightEx(int count, int columns, int, int index, bool* wrapped) {
    const int next = GridMoveRight(count, RowsOf(count, columns), columns, index);
    if (wrapped)
        *wrapped = columns > 0 && next % columns == 0;
    return next;
}

int GridMoveLeftEx(int count, int columns, int, int index, bool* wrapped) {
    const int next = GridMoveLeft(count, RowsOf(count, columns), columns, index);
    if (wrapped)
        *wrapped = columns > 0 && next % columns >= index % columns;
    return next;
}

}  // namespace talvenia::lib
