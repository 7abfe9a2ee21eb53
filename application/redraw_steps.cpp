/*
 * Fills the redraw pipeline's step table for a program in three stages: the table is emptied, the
 * program's own steps are copied in as one piece, then the dialogs' drawers fill the remaining
 * entries.
 */
#include "application/redraw_steps.h"

#include "dialogs/areas_hatching.h"
#include "dialogs/derivatives_form.h"
#include "dialogs/legend.h"
#include "dialogs/sequences_staircase.h"
#include "dialogs/tangents_drawing.h"
#include "dialogs/vertical_lines_form.h"
#include "plotter/movable_labels.h"
#include "plotter/program_description.h"
#include "plotter/redraw_pipeline.h"

void InstallRedrawSteps(const ProgramDescription& program) {
    RedrawStepTable& steps = RedrawSteps();
    // Emptying first drops any step left by a program prepared earlier.
    steps = RedrawStepTable{};
    static_cast<ProgramRedrawSteps&>(steps) = program.Redraw;
    steps.DrawVerticalLines = DrawVerticalLines;
    steps.UpdateTangentLabels = UpdateTangentLabels;
    steps.DrawAreas = DrawAreas;
    steps.DrawTangents = DrawTangents;
    steps.DrawSequences = DrawSequences;
    steps.DrawLabels = DrawLabels;
    steps.DrawLegend = DrawLegend;
}
