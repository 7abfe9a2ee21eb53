/*
 * Converts a string grid to and from its one-line text in a settings file. GridToString escapes
 * each cell through AppendCell. StringToGrid reads the same escapes back and grows the grid only
 * as far as MaxCount and MaxGridTextCells allow, so a file cannot make the grid arbitrarily large.
 */
#include "settings/settings_grid.h"

#include <algorithm>

#include "platform/ui/grids.h"

namespace {

constexpr char Escape = '\\';

bool IsEscaped(char c) { return c == ';' || c == '|' || c == Escape; }

void AppendCell(std::string& text, const std::string& cell) {
    for (char c : cell) {
        if (IsEscaped(c)) text += Escape;
        text += c;
    }
}

}  // namespace

std::string GridToString(const TStringGrid& grid) {
    std::string text;
    // The inclusive bounds write one empty column and one empty row beyond the grid. For example,
    // ColCount 2, RowCount 1 and cells a, b give "a;b;|;;".
    for (int row = 0; row <= grid.RowCount(); ++row) {
        if (row > 0) text += '|';
        for (int column = 0; column <= grid.ColCount(); ++column) {
            if (column > 0) text += ';';
            AppendCell(text, grid.Cell(column, row));
        }
    }
    return text;
}

void StringToGrid(TStringGrid& grid, std::string_view text) {
    int columns = grid.ColCount();
    int rows = grid.RowCount();
    // Whether the grid may hold that many columns and rows, with the ones written beyond.
    const auto holds = [](int columnCount, int rowCount) {
        // The + 1 terms count the column and row written beyond the grid: 2047 by 2047 fits 1 <<
        // 22 exactly, while 2048 by 2047 does not. The long long product cannot overflow.
        return columnCount <= TStringGrid::MaxCount && rowCount <= TStringGrid::MaxCount &&
               (columnCount + 1LL) * (rowCount + 1LL) <= MaxGridTextCells;
    };
    int column = 0;
    int row = 0;
    bool rowFits = true;  // false once the row has reached a column the grid cannot hold
    std::string cell;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == Escape && i + 1 < text.size() && IsEscaped(text[i + 1])) {
            if (rowFits) cell += text[i + 1];
            ++i;
        } else if (c == ';') {
            // A column is counted only when a ";" ends it; the cell just before "|" is stored
            // without being counted. So "a;b;|;;" leaves ColCount 2 and RowCount 1, unless the
            // grid was already larger.
            if (rowFits && (column < columns || holds(column + 1, rows))) {
                grid.SetCell(column, row, std::move(cell));
                columns = std::max(columns, column + 1);
                ++column;
            } else {
                rowFits = false;
            }
            cell.clear();
        } else if (c == '|') {
            if (!(row < rows || holds(columns, row + 1))) break;
            if (rowFits) grid.SetCell(column, row, std::move(cell));
            cell.clear();
            rows = std::max(rows, row + 1);
            ++row;
            column = 0;
            rowFits = true;
        } else if (rowFits) {
            cell += c;
        }
    }
    // Set once: each change of a count redraws the grid's view.
    grid.SetColCount(columns);
    grid.SetRowCount(rows);
}
