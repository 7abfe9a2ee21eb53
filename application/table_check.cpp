/*
 * Finds the required table entries that are still empty and turns them into a start-up error.
 * EntryList gathers names, and one check per table asks it about each required entry. Entries for
 * sound are asked about only when the program has sound. UnfilledTableEntries runs the checks on
 * the installed tables in a fixed order: description, redraw steps, actions, hooks.
 * CheckTablesFilled joins the names into one message, so it must run after every table has been
 * installed.
 */
#include "application/table_check.h"

#include <algorithm>
#include <stdexcept>

#include "plotter/main_window_actions.h"
#include "plotter/main_window_hooks.h"
#include "plotter/program_description.h"
#include "plotter/redraw_pipeline.h"

namespace {

class EntryList {
public:
    // Accepts anything testable as a bool: an unset function entry tests false, and a bool the
    // caller worked out counts as empty when it is false.
    template <typename Entry>
    void Need(const char* name, const Entry& entry) {
        if (!entry) Empty.emplace_back(name);
    }
    // Strings have no bool conversion, so emptiness of the text is the test.
    void NeedText(const char* name, const std::string& text) {
        if (text.empty()) Empty.emplace_back(name);
    }
    std::vector<std::string> Empty;
};

void CheckDescription(EntryList& list, const ProgramDescription& p) {
    list.NeedText("ProgramDescription.Caption", p.Caption);
    // All the row captions form one entry, named once if any caption is empty; an empty caption
    // container passes, because none_of over no elements is true.
    list.Need("ProgramDescription.RowCaptions",
              std::none_of(p.RowCaptions.begin(), p.RowCaptions.end(), [](const std::string& c) { return c.empty(); }));
    list.Need("ProgramDescription.MouseHelpLines", !p.MouseHelpLines.empty());
    list.NeedText("ProgramDescription.AbscissaItemCaption", p.AbscissaItemCaption);
    list.Need("ProgramDescription.BuildSettingsRows", p.BuildSettingsRows);
    // A program without sound may leave these four handlers empty.
    if (p.HasSound) {
        list.Need("ProgramDescription.PlayChannels", p.PlayChannels);
        list.Need("ProgramDescription.PlayMelody", p.PlayMelody);
        list.Need("ProgramDescription.ChangeScale", p.ChangeScale);
        list.Need("ProgramDescription.ChordToFunctions", p.ChordToFunctions);
    }
}

// The program's own steps come from its description as one piece: checking the table
// checks the description's copy as well.
void CheckRedrawSteps(EntryList& list, const RedrawStepTable& steps, bool hasSound) {
    // The channel sums are required only in a program with sound, like the sound handlers of the
    // description.
    if (hasSound) list.Need("RedrawSteps.RebuildChannelSums", steps.RebuildChannelSums);
    list.Need("RedrawSteps.DrawFunctionCurves", steps.DrawFunctionCurves);
    list.Need("RedrawSteps.DrawAxesAndGrid", steps.DrawAxesAndGrid);
    list.Need("RedrawSteps.DrawVerticalLines", steps.DrawVerticalLines);
    list.Need("RedrawSteps.UpdateTangentLabels", steps.UpdateTangentLabels);
    list.Need("RedrawSteps.DrawAreas", steps.DrawAreas);
    list.Need("RedrawSteps.DrawTangents", steps.DrawTangents);
    list.Need("RedrawSteps.DrawSequences", steps.DrawSequences);
    list.Need("RedrawSteps.DrawLabels", steps.DrawLabels);
    list.Need("RedrawSteps.DrawLegend", steps.DrawLegend);
}

void CheckActions(EntryList& list, const MainWindowActions& actions) {
    list.Need("MainWindowActions.ClearDrawing", actions.ClearDrawing);
    list.Need("MainWindowActions.IsCurveFile", actions.IsCurveFile);
    list.Need("MainWindowActions.NotACurveFileMessage", actions.NotACurveFileMessage);
    list.Need("MainWindowActions.LoadCurveFile", actions.LoadCurveFile);
    list.Need("MainWindowActions.SaveCurveFile", actions.SaveCurveFile);
    list.Need("MainWindowActions.UndoLastChange", actions.UndoLastChange);
    list.Need("MainWindowActions.RedoLastChange", actions.RedoLastChange);
    list.Need("MainWindowActions.UpdateSequenceLimits", actions.UpdateSequenceLimits);
    list.Need("MainWindowActions.UpdateTangentsAndAreas", actions.UpdateTangentsAndAreas);
    list.Need("MainWindowActions.ShowDialog", actions.ShowDialog);
}

void CheckHooks(EntryList& list, const MainWindowHooks& hooks) {
    list.Need("MainWindowHooks.LoadStateFile", hooks.LoadStateFile);
    list.Need("MainWindowHooks.SaveStateFile", hooks.SaveStateFile);
    list.Need("MainWindowHooks.RefreshDialogsAfterLoad", hooks.RefreshDialogsAfterLoad);
    list.Need("MainWindowHooks.RecomputeAnalysisResults", hooks.RecomputeAnalysisResults);
    list.Need("MainWindowHooks.TakeFirstUndoSnapshot", hooks.TakeFirstUndoSnapshot);
    list.Need("MainWindowHooks.EndOfRun", hooks.EndOfRun);
}

}  // namespace

// The names come out in the order the checks ask for them, so description entries are listed
// before redraw steps, actions and hooks.
std::vector<std::string> UnfilledTableEntries(const ProgramDescription& program) {
    EntryList list;
    CheckDescription(list, program);
    CheckRedrawSteps(list, RedrawSteps(), program.HasSound);
    CheckActions(list, MainWindowActionTable());
    CheckHooks(list, LifecycleHooks());
    return list.Empty;
}

void CheckTablesFilled(const ProgramDescription& program) {
    const std::vector<std::string> empty = UnfilledTableEntries(program);
    if (empty.empty()) return;
    std::string names;
    // The separator goes before every name except the first: {"A", "B"} gives "A, B".
    for (const std::string& name : empty) names += (names.empty() ? "" : ", ") + name;
    throw std::logic_error("Erreur de programme : entr\xE9" "es vides au d\xE9" "marrage : " + names);
}
