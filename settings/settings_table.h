#pragma once
// The settings table: one row for every setting kept between runs, in curve files and in
// undo snapshots. A row says where its value lives (its target), how the value becomes one
// line of text, how such a line is applied back and what is applied when the line is
// missing or cannot be applied. The rows of each program come from its description.
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

class TCheckBox;
class TComboBox;
class TControl;
class TEdit;
class TRadioButton;
class TSpeedButton;
class TStringGrid;
class TTrackBar;
class TUpDown;

// How a row's value travels as text, and what its target is.
enum TSettingKind : std::uint8_t {
    skIntVar = 0,        // 32-bit integer variable, or a one-byte flag (bool)
    skRealVar = 1,       // double variable
    skStrVar = 2,        // text variable
    skRadioGroup = 3,    // up to eight option buttons
    skCheckBox = 4,      // check box
    skEditText = 5,      // edit field
    skUpDown = 6,        // up-down control
    skTrackBar = 7,      // track bar
    skComboText = 8,     // combo box
    skStringGrid = 9,    // string grid
    skWidth = 10,        // width of any control
    skSpeedButton = 11,  // speed button
};

// Where a row's value lives: a variable or a component, of the type its kind names. A
// width row takes any component.
using TSettingTarget = std::variant<std::int32_t*, bool*, double*, std::string*, TRadioButton*, TCheckBox*, TEdit*,
                                    TUpDown*, TTrackBar*, TComboBox*, TStringGrid*, TControl*, TSpeedButton*>;

// The target as a component, when it is one of the component types (null included);
// nothing for a variable.
std::optional<TControl*> SettingTargetControl(const TSettingTarget& target);

// Whether the target is of a type the kind takes (a null pointer of that type included).
bool SettingTargetFits(TSettingKind kind, const TSettingTarget& target);

// A row's default: a text, an integer or a fixed-point decimal with four decimal places.
struct TSettingDefault {
    enum TTag : std::uint8_t { Text, Integer, Fixed4 };
    TTag Tag = Text;
    std::string TextValue;
    std::int32_t IntegerValue = 0;
    std::int64_t FixedValue = 0;  // the value times 10000

    static TSettingDefault FromText(std::string text) {
        TSettingDefault d;
        d.Tag = Text;
        d.TextValue = std::move(text);
        return d;
    }
    static TSettingDefault FromInteger(std::int32_t value) {
        TSettingDefault d;
        d.Tag = Integer;
        d.IntegerValue = value;
        return d;
    }
    static TSettingDefault FromFixed4(std::int64_t tenThousandths) {
        TSettingDefault d;
        d.Tag = Fixed4;
        d.FixedValue = tenThousandths;
        return d;
    }
};

struct TSettingEntry {
    std::string Caption;  // written as the row's label, never read back
    TSettingKind Kind = skIntVar;
    // The variable (kinds 0 .. 2) or the component (4 .. 11) in the first entry; a kind-3
    // row uses the first ItemCount entries, one option button each.
    std::array<TSettingTarget, 8> Target{};
    std::int32_t ItemCount = 0;
    TSettingDefault DefaultValue;
    // The range a kind-0 row keeps its value within when it is applied: a value read from
    // a file outside it is brought to the nearest end before anything counts or draws
    // with it.
    std::int32_t LowestValue = INT32_MIN;
    std::int32_t HighestValue = INT32_MAX;

    TSettingEntry& Within(std::int32_t lowest, std::int32_t highest) {
        LowestValue = lowest;
        HighestValue = highest;
        return *this;
    }
};

inline constexpr int SettingsCapacity = 300;

// The rows in use, numbered from 1 (row i is entry i - 1). The row number is the row's
// position in every file.
struct TSettingsTable {
    std::array<TSettingEntry, SettingsCapacity> Rows;
    std::int32_t Count = 0;

    TSettingEntry& Row(int number) { return Rows[size_t(number - 1)]; }
    const TSettingEntry& Row(int number) const { return Rows[size_t(number - 1)]; }
    // Appends a row with one target; returns it for the rarer fields. Raises
    // std::logic_error when the target is not of a type the kind takes.
    TSettingEntry& Add(std::string caption, TSettingKind kind, TSettingTarget target, TSettingDefault value);
};

// The table of the running program.
extern TSettingsTable SettingsTable;
// SettingsTable.Count under its usual name.
std::int32_t SettingsCount();

// Mode 1: fills the rows of the running program (its description's row builder) afresh;
// mode 2: no rows in use, the entries left as they are; any other mode changes nothing.
// Needs every window of the program: the rows point at their components.
void BuildSettingsTable(int mode);
