/*
 * Turns each settings row into its one-line text and back, according to the row's kind.
 * ApplySettingLine fills the target from a line, SettingLineText reads the target for a save, and
 * ApplySettingDefault fills it from the row's default, converted by the default's tag. All three
 * reach the target through TargetOf or ControlOf, which raise std::logic_error for a null or
 * mistyped target; the loader catches that and falls back to the default. Reals are written
 * through RealSettingText so that the text parses back.
 */
#include "settings/settings_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "engine/number_conversion.h"
#include "engine/number_format.h"
#include "platform/ui/components.h"
#include "settings/settings_grid.h"

namespace {

// Raised for a row whose target is null or of another type. During a load, the row then tries its
// default; during a save, the error propagates out of SettingsFileText.
[[noreturn]] void NoTarget(const TSettingEntry& row) {
    throw std::logic_error("Setting \"" + row.Caption + "\" has no target");
}

// The row's target as the type its kind takes; raises when it is null or of another type.
template <class T>
T& TargetOf(const TSettingEntry& row, int index = 0) {
    // get_if gives null when the variant holds another pointer type, so a row added with a kind
    // that does not match its target raises here.
    T* const* target = std::get_if<T*>(&row.Target[size_t(index)]);
    if (target == nullptr || *target == nullptr) NoTarget(row);
    return **target;
}

// The target of a width row: any component.
TControl& ControlOf(const TSettingEntry& row) {
    const std::optional<TControl*> control = SettingTargetControl(row.Target[0]);
    if (!control || *control == nullptr) NoTarget(row);
    return **control;
}

// Whether an integer row's target is a one-byte flag rather than a 32-bit integer.
bool HoldsFlag(const TSettingEntry& row) { return std::holds_alternative<bool*>(row.Target[0]); }

std::string IntegerText(long long value) { return std::to_string(value); }

// The flags of check boxes and speed buttons: set unless the line is exactly "0".
bool FlagFromLine(const std::string& line) { return line != "0"; }

// A text default read as a number for a flag: non-zero means set; a text that is not a
// number counts as set as well (it is not "0").
bool DefaultAsFlag(const TSettingDefault& value) {
    // Text("1") parses to 1 and sets the flag; Number(0) and Text("0") clear it.
    switch (value.Tag) {
        case TSettingDefault::Integer: return value.IntegerValue != 0;
        case TSettingDefault::Fixed4: return value.FixedValue != 0;
        case TSettingDefault::Text: return ParseDecimalInteger(value.TextValue) != 0;
    }
    return false;
}

std::int32_t DefaultAsInteger(const TSettingDefault& value) {
    switch (value.Tag) {
        case TSettingDefault::Integer: return value.IntegerValue;
        // Integer division drops the fraction toward zero: 15000 gives 1, 9999 gives 0, and -15000
        // gives -1.
        case TSettingDefault::Fixed4: return std::int32_t(value.FixedValue / 10000);
        case TSettingDefault::Text: return ParseDecimalInteger(value.TextValue);
    }
    return 0;
}

double DefaultAsReal(const TSettingDefault& value) {
    switch (value.Tag) {
        case TSettingDefault::Integer: return double(value.IntegerValue);
        // The label rows' Fixed4 value 1500 gives 0.15 here.
        case TSettingDefault::Fixed4: return double(value.FixedValue) / 10000.0;
        case TSettingDefault::Text: return ParseFloatOrZero(value.TextValue);
    }
    return 0;
}

std::string DefaultAsText(const TSettingDefault& value) {
    switch (value.Tag) {
        case TSettingDefault::Integer: return IntegerText(value.IntegerValue);
        case TSettingDefault::Fixed4: return FormatGeneral(static_cast<long double>(value.FixedValue) / 10000.0L, GeneralDigits);
        case TSettingDefault::Text: return value.TextValue;
    }
    return {};
}

// A 32-bit target is clamped to the row's LowestValue and HighestValue, so a step count above the
// limit is stored as the highest allowed value. A flag target takes 256 as false and 257 as true.
void StoreInteger(const TSettingEntry& row, std::int32_t value) {
    // The one-byte flag takes the low byte of the integer and nothing beyond it.
    if (HoldsFlag(row))
        TargetOf<bool>(row) = (std::uint32_t(value) & 0xFFu) != 0;
    else
        TargetOf<std::int32_t>(row) = std::clamp(value, row.LowestValue, row.HighestValue);
}

// Checks the chosen button and unchecks all the others. A number outside 0 to ItemCount - 1, such
// as -1, leaves every button unchecked; the loop also stops at the last target.
void CheckRadioButtons(const TSettingEntry& row, std::int32_t chosen) {
    for (int i = 0; i < row.ItemCount && i < int(row.Target.size()); ++i)
        TargetOf<TRadioButton>(row, i).SetChecked(i == chosen);
}

// The value the text reads back as; nothing for a text beyond the double range.
std::optional<double> ReadBack(const std::string& text) {
    try {
        return ParseFloatOrZero(text);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

// Infinity is saved as the largest finite double of its sign, because its text would not parse
// back. A text that parses at all is kept as it is. Only a text that overflows the double range
// moves on to more digits, each tried until the text parses back as exactly the value.
std::string RealSettingText(double value) {
    constexpr int ExactDigits = 17;  // enough for every double
    if (std::isinf(value)) value = std::copysign(std::numeric_limits<double>::max(), value);
    std::string text = FormatGeneral(value, GeneralDigits);
    if (ReadBack(text)) return text;
    // Rounded to 15 digits, the few values next to the largest double lie beyond it.
    for (int digits = GeneralDigits + 1; digits < ExactDigits; ++digits)
        if (text = FormatGeneral(value, digits); ReadBack(text) == value) return text;
    return FormatGeneral(value, ExactDigits);
}

void ApplyIntVarSetting(const std::string& line, const TSettingEntry& row) {
    // The parsed integer goes through StoreInteger, so a line gets the same clamp or low byte as a
    // default does.
    StoreInteger(row, ParseDecimalInteger(line));
}
void ApplyRealVarSetting(const std::string& line, const TSettingEntry& row) {
    TargetOf<double>(row) = ParseFloatOrZero(line);
}
void ApplyStrVarSetting(const std::string& line, const TSettingEntry& row) { TargetOf<std::string>(row) = line; }
void ApplyRadioGroupSetting(const std::string& line, const TSettingEntry& row) {
    CheckRadioButtons(row, ParseDecimalInteger(line));
}
// Any line except exactly "0" checks the box, including the empty line and " 0".
void ApplyCheckBoxSetting(const std::string& line, const TSettingEntry& row) {
    TargetOf<TCheckBox>(row).SetChecked(FlagFromLine(line));
}
void ApplyEditTextSetting(const std::string& line, const TSettingEntry& row) { TargetOf<TEdit>(row).SetText(line); }
// For example, 65535 becomes -1 and 70000 becomes 4464.
void ApplyUpDownSetting(const std::string& line, const TSettingEntry& row) {
    // The low 16 bits as a signed number; the control keeps it within its range.
    const std::int32_t value = ParseDecimalInteger(line);
    TargetOf<TUpDown>(row).SetPosition(std::int16_t(std::uint16_t(std::uint32_t(value) & 0xFFFFu)));
}
void ApplyTrackBarSetting(const std::string& line, const TSettingEntry& row) {
    TargetOf<TTrackBar>(row).SetPosition(ParseDecimalInteger(line));
}
void ApplyComboTextSetting(const std::string& line, const TSettingEntry& row) {
    TargetOf<TComboBox>(row).SetText(line);
}
void ApplyGridSetting(const std::string& line, const TSettingEntry& row) { StringToGrid(TargetOf<TStringGrid>(row), line); }
void ApplyWidthSetting(const std::string& line, const TSettingEntry& row) {
    ControlOf(row).SetWidth(ParseDecimalInteger(line));
}
void ApplySpeedButtonSetting(const std::string& line, const TSettingEntry& row) {
    TargetOf<TSpeedButton>(row).SetDown(FlagFromLine(line));
}

std::string IntVarSettingText(const TSettingEntry& row) {
    // A flag target is saved as "1" or "0", so it reads back through the low byte unchanged.
    if (HoldsFlag(row)) return TargetOf<bool>(row) ? "1" : "0";
    return IntegerText(TargetOf<std::int32_t>(row));
}
std::string RealVarSettingText(const TSettingEntry& row) { return RealSettingText(TargetOf<double>(row)); }
std::string StrVarSettingText(const TSettingEntry& row) { return TargetOf<std::string>(row); }
std::string RadioGroupSettingText(const TSettingEntry& row) {
    for (int i = 0; i < row.ItemCount && i < int(row.Target.size()); ++i)
        if (TargetOf<TRadioButton>(row, i).Checked()) return IntegerText(i);
    // With no button checked, the group saves "0", which checks the first button on the next load.
    return "0";
}
std::string CheckBoxSettingText(const TSettingEntry& row) { return TargetOf<TCheckBox>(row).Checked() ? "1" : "0"; }
std::string EditTextSettingText(const TSettingEntry& row) { return TargetOf<TEdit>(row).Text(); }
std::string UpDownSettingText(const TSettingEntry& row) {
    // The position is wrapped to 16 bits just as a line is on reading, so the saved text always
    // lies in -32768 to 32767.
    return IntegerText(std::int16_t(std::uint16_t(std::uint32_t(TargetOf<TUpDown>(row).Position()) & 0xFFFFu)));
}
std::string TrackBarSettingText(const TSettingEntry& row) { return IntegerText(TargetOf<TTrackBar>(row).Position()); }
std::string ComboTextSettingText(const TSettingEntry& row) { return TargetOf<TComboBox>(row).Text(); }
std::string WidthSettingText(const TSettingEntry& row) { return IntegerText(ControlOf(row).Width()); }
std::string SpeedButtonSettingText(const TSettingEntry& row) { return TargetOf<TSpeedButton>(row).Down() ? "1" : "0"; }

// An unknown kind raises std::logic_error, which the loader treats as a line that cannot be
// applied and answers with the row's default.
void ApplySettingLine(const std::string& line, const TSettingEntry& row) {
    switch (row.Kind) {
        case skIntVar: return ApplyIntVarSetting(line, row);
        case skRealVar: return ApplyRealVarSetting(line, row);
        case skStrVar: return ApplyStrVarSetting(line, row);
        case skRadioGroup: return ApplyRadioGroupSetting(line, row);
        case skCheckBox: return ApplyCheckBoxSetting(line, row);
        case skEditText: return ApplyEditTextSetting(line, row);
        case skUpDown: return ApplyUpDownSetting(line, row);
        case skTrackBar: return ApplyTrackBarSetting(line, row);
        case skComboText: return ApplyComboTextSetting(line, row);
        case skStringGrid: return ApplyGridSetting(line, row);
        case skWidth: return ApplyWidthSetting(line, row);
        case skSpeedButton: return ApplySpeedButtonSetting(line, row);
    }
    throw std::logic_error("Unknown setting kind");
}

std::string SettingLineText(const TSettingEntry& row) {
    switch (row.Kind) {
        case skIntVar: return IntVarSettingText(row);
        case skRealVar: return RealVarSettingText(row);
        case skStrVar: return StrVarSettingText(row);
        case skRadioGroup: return RadioGroupSettingText(row);
        case skCheckBox: return CheckBoxSettingText(row);
        case skEditText: return EditTextSettingText(row);
        case skUpDown: return UpDownSettingText(row);
        case skTrackBar: return TrackBarSettingText(row);
        case skComboText: return ComboTextSettingText(row);
        // Grid rows go straight to GridToString; the text still passes through OneLineValue before
        // it is written.
        case skStringGrid: return GridToString(TargetOf<TStringGrid>(row));
        case skWidth: return WidthSettingText(row);
        case skSpeedButton: return SpeedButtonSettingText(row);
    }
    throw std::logic_error("Unknown setting kind");
}

// Each kind converts the default through the DefaultAs function of its value type. Unlike the two
// dispatchers above, an unknown kind here leaves the target untouched instead of raising.
void ApplySettingDefault(const TSettingEntry& row) {
    const TSettingDefault& value = row.DefaultValue;
    switch (row.Kind) {
        case skIntVar: return StoreInteger(row, DefaultAsInteger(value));
        case skRealVar: TargetOf<double>(row) = DefaultAsReal(value); return;
        case skStrVar: TargetOf<std::string>(row) = DefaultAsText(value); return;
        case skRadioGroup: return CheckRadioButtons(row, DefaultAsInteger(value));
        case skCheckBox: TargetOf<TCheckBox>(row).SetChecked(DefaultAsFlag(value)); return;
        case skEditText: TargetOf<TEdit>(row).SetText(DefaultAsText(value)); return;
        // The default position is passed on without the 16-bit wrap that a line from the file
        // takes.
        case skUpDown: TargetOf<TUpDown>(row).SetPosition(DefaultAsInteger(value)); return;
        case skTrackBar: TargetOf<TTrackBar>(row).SetPosition(DefaultAsInteger(value)); return;
        case skComboText: TargetOf<TComboBox>(row).SetText(DefaultAsText(value)); return;
        case skStringGrid: StringToGrid(TargetOf<TStringGrid>(row), DefaultAsText(value)); return;
        case skWidth: ControlOf(row).SetWidth(DefaultAsInteger(value)); return;
        case skSpeedButton: TargetOf<TSpeedButton>(row).SetDown(DefaultAsFlag(value)); return;
    }
}
