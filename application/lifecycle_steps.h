#pragma once
// What the main window's life-cycle hooks do in the programs: each step is a named function
// that InstallLifecycleHooks puts into the main window's table.

// Loads the state file "Quimbel.ini" of the start directory with the full settings table.
// When the file cannot be read, every setting takes its default and the error is raised.
void LoadStateFile();
// Saves the state file "Quimbel.ini" into the start directory.
void SaveStateFile();
// Refills the labels dialog from the label arrays and reads the domains dialog into
// DomainLower and DomainUpper.
void RefreshDialogsAfterLoad();
// Recomputes the results of every tangent, area and sequence row.
void RecomputeAnalysisResults();
// Takes the first undo snapshot, the oldest reachable one; a failure is told.
void TakeFirstUndoSnapshot();
// Gives up the folder of the run's undo snapshots.
void EndOfRun();

// Fills the main window's table with the functions above and starts the undo ring again.
void InstallLifecycleHooks();
