#pragma once
// The redraw steps of a program: the dialogs' drawers and the entries of its description.
struct ProgramDescription;

// Fills the redraw pipeline's table: the program's own steps from its description, the
// dialogs' drawers for the rest.
void InstallRedrawSteps(const ProgramDescription& program);
