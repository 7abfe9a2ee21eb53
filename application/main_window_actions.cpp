/*
 * Fills the main window's action table with this program's handlers: clearing the drawing,
 * checking, loading and saving curve files with the full settings table, undo and redo,
 * recomputing sequence, tangent and area results, and showing a dialog. Each entry is a plain
 * function or a lambda that forwards to the settings, undo or dialog code, and the main window
 * reaches them only through the table.
 */
#include "application/main_window_actions.h"

#include <filesystem>
#include <system_error>

#include "dialogs/areas_form.h"
#include "dialogs/derivatives_form.h"
#include "dialogs/domains_form.h"
#include "dialogs/ftp_form.h"
#include "dialogs/help_form.h"
#include "dialogs/labels_form.h"
#include "dialogs/sequences_form.h"
#include "dialogs/vertical_lines_form.h"
#include "platform/text/cp1252.h"
#include "plotter/drawing_state.h"
#include "plotter/main_window_actions.h"
#include "settings/curve_file_check.h"
#include "settings/file_replacement.h"
#include "settings/settings_file.h"
#include "settings/undo_ring.h"

namespace {

// The dialog globals are null until CreateProgramWindows has run and again after
// ForgetProgramWindows.
TForm* DialogWindow(TProgramDialog dialog) {
    switch (dialog) {
        case TProgramDialog::Areas: return Form2;
        case TProgramDialog::Tangents: return Form3;
        case TProgramDialog::Ftp: return Form4;
        case TProgramDialog::Sequences: return Form5;
        case TProgramDialog::Domains: return Form6;
        case TProgramDialog::Labels: return Form7;
        case TProgramDialog::Help: return Form8;
        case TProgramDialog::VerticalLines: return Form9;
    }
    // Reached only for a value outside the listed enumerators.
    return nullptr;
}

void ClearDrawing() {
    std::error_code code;
    // Moving to the start directory first makes a relative StateFileName resolve there.
    std::filesystem::current_path(StartDirectory, code);
    if (code) throw EInOutError("Impossible d'acc\xE9" "der au dossier \"" + text::PathText(StartDirectory) + "\"");
    // The error_code overload does not throw, so a missing state file is passed over and the
    // defaults still apply.
    std::filesystem::remove(StateFileName, code);
    ApplySettingsDefaults(1);
}

}  // namespace

void InstallMainWindowActions() {
    MainWindowActions& actions = MainWindowActionTable();
    actions.ClearDrawing = ClearDrawing;
    actions.IsCurveFile = [](const std::string& file) { return IsCurveFile(file); };
    actions.NotACurveFileMessage = [](const std::string& file) { return NotACurveFileMessage(file); };
    actions.LoadCurveFile = [](const std::string& file) { LoadSettings(file, 1); };
    actions.SaveCurveFile = [](const std::string& file) { SaveSettings(file, 1); };
    actions.UndoLastChange = UndoLastChange;
    actions.RedoLastChange = RedoLastChange;
    actions.UpdateSequenceLimits = UpdateSequenceLimits;
    actions.UpdateTangentsAndAreas = [] {
        UpdateTangentLabels();
        UpdateAreaLabels();
    };
    actions.ShowDialog = [](TProgramDialog dialog) {
        // With no window, as before creation or after the windows are forgotten, the call does
        // nothing.
        if (TForm* window = DialogWindow(dialog)) window->Show();
    };
}
