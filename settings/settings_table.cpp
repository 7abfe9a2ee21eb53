/*
 * Holds the running program's settings table and checks every row's target against its kind as the
 * row is added. SettingTargetFits takes the exact pointer type for most kinds and, for width rows,
 * any component through SettingTargetControl. Add refuses a mismatch before it touches an entry.
 * BuildSettingsTable resets Count and lets the active program's description refill the rows
 * through Add.
 */
#include "settings/settings_table.h"

#include <stdexcept>
#include <type_traits>

#include "platform/ui/components.h"
#include "plotter/program_description.h"

TSettingsTable SettingsTable;

std::optional<TControl*> SettingTargetControl(const TSettingTarget& target) {
    return std::visit(
        [](auto* p) -> std::optional<TControl*> {
            // Only pointers to types convertible to TControl* give a value, so the variable
            // pointers give nothing; a null component pointer still gives a value.
            if constexpr (std::is_convertible_v<decltype(p), TControl*>)
                return p;
            else
                return std::nullopt;
        },
        target);
}

bool SettingTargetFits(TSettingKind kind, const TSettingTarget& target) {
    switch (kind) {
        case skIntVar:
            // An integer row also takes a bool flag.
            return std::holds_alternative<std::int32_t*>(target) || std::holds_alternative<bool*>(target);
        case skRealVar: return std::holds_alternative<double*>(target);
        case skStrVar: return std::holds_alternative<std::string*>(target);
        case skRadioGroup: return std::holds_alternative<TRadioButton*>(target);
        case skCheckBox: return std::holds_alternative<TCheckBox*>(target);
        case skEditText: return std::holds_alternative<TEdit*>(target);
        case skUpDown: return std::holds_alternative<TUpDown*>(target);
        case skTrackBar: return std::holds_alternative<TTrackBar*>(target);
        case skComboText: return std::holds_alternative<TComboBox*>(target);
        case skStringGrid: return std::holds_alternative<TStringGrid*>(target);
        case skWidth: return SettingTargetControl(target).has_value();
        case skSpeedButton: return std::holds_alternative<TSpeedButton*>(target);
    }
    // Reached only for a kind value outside the named ones.
    return false;
}

TSettingEntry& TSettingsTable::Add(std::string caption, TSettingKind kind, TSettingTarget target,
                                   TSettingDefault value) {
    if (!SettingTargetFits(kind, target))
        throw std::logic_error("Setting \"" + caption + "\" has a target its kind does not take");
    // at() raises std::out_of_range once all 300 entries are used, before anything is written.
    TSettingEntry& row = Rows.at(size_t(Count));
    // Clears what an earlier build left in a reused entry (other targets, ItemCount, the range),
    // since mode 2 keeps the entries.
    row = TSettingEntry{};
    row.Caption = std::move(caption);
    row.Kind = kind;
    row.Target[0] = target;
    row.DefaultValue = std::move(value);
    ++Count;
    return row;
}

std::int32_t SettingsCount() { return SettingsTable.Count; }

void BuildSettingsTable(int mode) {
    if (mode == 1) {
        SettingsTable.Count = 0;
        if (ActiveProgram().BuildSettingsRows) ActiveProgram().BuildSettingsRows(SettingsTable);
    } else if (mode == 2) {
        SettingsTable.Count = 0;
    }
}
