#pragma once
// The one-line text of a string grid in a settings file: cells separated by ";", rows by
// "|", one empty column and one empty row beyond the grid included. A cell's own ";", "|"
// and "\" are written with a "\" before them, so that every cell reads back as it was;
// a "\" before any other character stands for itself, as in the files of before. One text
// of an older file reads differently: a cell that ended in "\" (such as "C:\") ran into
// the ";" or "|" after it, which now reads as part of the cell.
#include <string>
#include <string_view>

class TStringGrid;

// The most cells a grid read from a text grows to, counting the empty column and row
// written beyond it: its text stays a few megabytes, whatever the counts a file asks for.
inline constexpr long long MaxGridTextCells = 1LL << 22;

std::string GridToString(const TStringGrid& grid);
// Fills the grid from the text. The grid never shrinks; cells the text does not reach
// keep their contents; the text after the last separator is dropped. What the grid cannot
// hold is dropped too: the cells of a row beyond the last column it can address or grow
// to (TStringGrid::MaxCount, MaxGridTextCells), and the rows beyond the last one.
void StringToGrid(TStringGrid& grid, std::string_view text);
