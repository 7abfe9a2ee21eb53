#pragma once
// The start-up check of the tables that start-up fills: the running program's description,
// the redraw steps, the main window's actions and its life-cycle hooks. An entry left empty
// does nothing when it is called, so a wiring slip would show only as a dead command; the
// check names every required entry that is empty.
//
// Required in both programs: the captions (window, rows, the `abspi` item), the mouse help,
// the curves and axes steps, the settings rows, every drawer of the dialogs, every action
// and every hook. Required only in a program with sound: the channel sums and the four
// sound handlers. Optional: the walks of the curves made ahead (Vartelo), the program's own
// "Normer" and "Centrer" and the hint of "Normer" (Quimbel).
#include <string>
#include <vector>

struct ProgramDescription;

// The required entries that are empty, by name ("RedrawSteps.DrawLegend"); none when the
// program and the installed tables are complete.
std::vector<std::string> UnfilledTableEntries(const ProgramDescription& program);

// Raises std::logic_error naming the empty entries, if any.
void CheckTablesFilled(const ProgramDescription& program);
