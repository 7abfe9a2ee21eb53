#pragma once
// The redraw pipeline: every picture of the program, on screen or exported, is drawn by
// RedrawGraph onto the bitmap it is given, in a fixed order of steps.
#include <functional>
#include <memory>

class TBitmap;

// The steps of a redraw in which the programs differ. Each program's description holds
// them (ProgramDescription::Redraw) and start-up copies them into the table as one piece;
// an empty entry is a step this program does not have.
struct ProgramRedrawSteps {
    std::function<void()> RebuildChannelSums;  // the sound channels m and n (program with sound)
    // The curves' walks, made while the picture is filled (the second argument); the curves
    // step draws them while the result lives (the rest of the redraw). Optional.
    std::function<std::shared_ptr<void>(TBitmap&, const std::function<void()>&)> WalkFunctionCurves;
    std::function<void(TBitmap&)> DrawFunctionCurves;  // the curve sampler
    std::function<void(TBitmap&)> DrawAxesAndGrid;     // skipped while the picture is frozen
    bool AxesUnderCurves = false;                      // axes before the curves
};

// The drawing steps of a redraw: the program's own and the dialogs' drawers. Start-up fills
// the table (application/redraw_steps.h). A test may wrap an entry to watch the order of
// the steps. They run in this order: the channel sums, the walks of the curves while the
// picture is filled, the vertical lines, the tangents' results, the areas, the tangents,
// the axes and the curves (in the program's order), the sequences, the labels, the legend.
struct RedrawStepTable : ProgramRedrawSteps {
    std::function<void(TBitmap&)> DrawVerticalLines;
    std::function<void()> UpdateTangentLabels;            // recomputed before the tangents are drawn
    std::function<void(TBitmap&)> DrawAreas;
    std::function<void(TBitmap&)> DrawTangents;
    std::function<void(TBitmap&)> DrawSequences;
    std::function<void(TBitmap&, int)> DrawLabels;        // -1: every label
    std::function<void(TBitmap&)> DrawLegend;             // when "Afficher la legende" is checked
};

RedrawStepTable& RedrawSteps();

// Reads the world window from "x.deb", "x.fin", "y.deb", "y.fin" (tolerant conversion)
// and the line thickness (strict integer conversion, raises on other text).
void ReadWindowFromEdits();

// The graduation font height for a picture of the size: a 60th of its diagonal (at least
// 10 pixels), times the "Police" percentage and, from thickness 7 on, the thickness / 6.
int ComputeAxisFontHeight(int width, int height);

// Draws the whole picture onto the bitmap. Every failure inside ends the redraw silently,
// keeping what was drawn so far. Does nothing before all the windows exist.
void RedrawGraph(TBitmap& bitmap);
