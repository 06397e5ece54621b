#pragma once
namespace talvenia::lib {

// Cursor moves in a grid of items (menus, item lists). count items stand in
// rows of `columns`; index = row * columns + column; the last row may be
// shorter. Counts, rows or columns <= 0, and an index outside the items,
// leave the index unchanged.
int GridMoveDown(int count, int rows, int columns, int index);
int GridMoveUp(int count, int rows, int columns, int index);
int GridMoveRight(int count, int rows, int columns, int index);
int GridMoveLeft(int count, int rows, int columns, int index);
// The same with rows = ceiling(count / columns); *wrapped tells whether the
// move wrapped round (see each).
int GridMoveDownEx(int count, int columns, int unused, int index, bool* wrapped);   // new row 0
int GridMoveUpEx(int count, int columns, int unused, int index, bool* wrapped);     // not above
int GridMoveRightEx(int count, int columns, int unused, int index, bool* wrapped);  // column 0
int GridMoveLeftEx(int count, int columns, int unused, int index, bool* wrapped);   // not left

// Moves in a grid filled column by column: index = column * rows + row, the
// last column may be shorter. Up and down wrap within the entries of the
// column; left and right wrap over the columns that have the row, so an
// entry whose row no other column has stays where it is. Invalid arguments
// leave the index unchanged, as above.
int ColumnGridNeighbourUp(int count, int columns, int rows, int index);
int ColumnGridNeighbourDown(int count, int columns, int rows, int index);
int ColumnGridNeighbourLeft(int count, int columns, int rows, int index);
int ColumnGridNeighbourRight(int count, int columns, int rows, int index);

}  // namespace talvenia::lib
