/*
 * Holds the plotter's shared drawing settings and flags as globals; ResetDrawingState puts each
 * one back to the value it is defined with.
 */
#include "plotter/drawing_state.h"

double WindowXMin = 0;
double WindowXMax = 0;
double WindowYMin = 0;
double WindowYMax = 0;

std::int32_t LineThickness = 0;
std::int32_t AxisFontHeight = 0;
bool BlackAndWhite = false;
std::array<TColor, 9> FunctionColours{};

std::filesystem::path StartDirectory;

bool LoadingFlag = true;
// CopyDrawingToClipboard sets this around its RedrawGraph call and then restores the old value, so
// the export draws everything.
bool ForcedRedrawFlag = false;
bool PreciseTracing = false;
std::int32_t AbscissaInPi = 0;
std::int32_t ShowLegend = 0;
bool ClosingFlag = false;
bool FirstActivationDone = false;
bool FormsReady = false;
std::int32_t StepCounter = 0;

void ResetDrawingState() {
    WindowXMin = WindowXMax = WindowYMin = WindowYMax = 0;
    LineThickness = 0;
    AxisFontHeight = 0;
    BlackAndWhite = false;
    FunctionColours = {};
    StartDirectory.clear();
    // Back to true, as at definition.
    LoadingFlag = true;
    ForcedRedrawFlag = false;
    PreciseTracing = false;
    AbscissaInPi = 0;
    ShowLegend = 0;
    ClosingFlag = false;
    FirstActivationDone = false;
    FormsReady = false;
    StepCounter = 0;
}
