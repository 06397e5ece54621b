/*
 * Computes the index reached by one step up, down, left or right in a grid whose last line may be
 * short, wrapping at the edges. The GridMove functions number the items along the rows, the
 * ColumnGrid ones down the columns. A call splits the index into row and column, steps one of them
 * with a modulo, and joins them again. Input that makes no valid grid gives the index back
 * unchanged, and no state is kept between calls.
 */
#include "lib/util/GridMove.h"

#include <algorithm>

namespace talvenia::lib {

namespace {

struct Grid {
    int rows;
    // From 1 to the column count: 10 items in 4 columns give 9 % 4 + 1 = 2, and 8 items give 4,
    // not 0.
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
    // Rounds up: 10 items in 4 columns need 13 / 4 = 3 rows. Bad input gives 0 rows, which
    // MakeGrid refuses.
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
        // With a single row the modulo below would divide by 0.
        if (g.rows <= 1)
            return index;
        // With 10 items in 3 rows of 4, index 7 is in column 3, which the last row lacks, so it
        // wraps to (1 + 1) % 2 = 0 and gives 3.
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
        // The row count is added before 1 is taken off, because % of a negative number would stay
        // negative.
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
    // Landing in row 0 after a step down means a wrap; a one-row grid, where the item stays,
    // counts as one too. The columns test comes first to avoid a division by 0.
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
    // A step left lowers the column unless it wraps; an equal column, as in a row of one item,
    // counts as a wrap.
    if (wrapped)
        *wrapped = columns > 0 && next % columns >= index % columns;
    return next;
}

namespace {

// The column and row of index, and how many entries its column holds.
bool MakeColumnGrid(int count, int columns, int rows, int index, int* column, int* row,
                    int* height) {
    // With 10 items and 4 rows, index 9 is column 2, row 1, and that column holds min(4, 10 - 8) =
    // 2 entries. As index is below count, the height is at least 1 and can serve as a divisor.
    if (count <= 0 || columns <= 0 || rows <= 0 || index < 0 || index >= count ||
        count > columns * rows)
        return false;
    *column = index / rows;
    *row = index % rows;
    *height = std::min(rows, count - *column * rows);
    return true;
}

int ColumnStep(int count, int columns, int rows, int index, int step) {
    int column = 0, row = 0, height = 0;
    if (!MakeColumnGrid(count, columns, rows, index, &column, &row, &height))
        return index;
    // Only the columns that reach this row take part.
    const int reaching = std::min(columns, (count - row + rows - 1) / rows);
    // With 10 items and 4 rows, row 3 is reached by (10 - 3 + 3) / 4 = 2 columns, so a step right
    // from index 7 wraps to index 3. Adding reaching keeps a step of -1 from going negative.
    return ((column + step + reaching) % reaching) * rows + row;
}

}  // namespace

int ColumnGridNeighbourUp(int count, int columns, int rows, int index) {
    int column = 0, row = 0, height = 0;
    if (!MakeColumnGrid(count, columns, rows, index, &column, &row, &height))
        return index;
    return column * rows + (row + height - 1) % height;
}

int ColumnGridNeighbourDown(int count, int columns, int rows, int index) {
    int column = 0, row = 0, height = 0;
    if (!MakeColumnGrid(count, columns, rows, index, &column, &row, &height))
        return index;
    return column * rows + (row + 1) % height;
}

int ColumnGridNeighbourLeft(int count, int columns, int rows, int index) {
    return ColumnStep(count, columns, rows, index, -1);
}

int ColumnGridNeighbourRight(int count, int columns, int rows, int index) {
    return ColumnStep(count, columns, rows, index, 1);
}

}  // namespace talvenia::lib
