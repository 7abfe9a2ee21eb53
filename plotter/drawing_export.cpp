#include "plotter/drawing_export.h"

#include "engine/number_conversion.h"
#include "engine/number_errors.h"
#include "engine/number_format.h"
#include "engine/rounding.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/jpeg.h"
#include "platform/ui/screen.h"
#include "plotter/drawing_state.h"
#include "plotter/main_form.h"
#include "plotter/redraw_pipeline.h"

namespace {

// The height of an exported picture of the width, in the proportions of the screen's.
int ExportHeight(int width, int screenWidth, int screenHeight) {
    return RoundToInt(static_cast<long double>(width) / screenWidth * screenHeight);
}

bool BitmapCanHold(long long width, long long height) {
    return width <= TBitmap::MaxSide && height <= TBitmap::MaxSide && width * height <= TBitmap::MaxPixels;
}

// The largest width whose picture a bitmap can hold (0 when none can).
int LargestExportWidth(int screenWidth, int screenHeight) {
    int fits = 0, fails = TBitmap::MaxSide + 1;
    while (fails - fits > 1) {
        const int mid = fits + (fails - fits) / 2;
        (BitmapCanHold(mid, ExportHeight(mid, screenWidth, screenHeight)) ? fits : fails) = mid;
    }
    return fits;
}

}  // namespace

ExportSize ReadExportSize(TForm1& form) {
    const int width = ParseDecimalInteger(form.Edit17->Text());
    // A width of 0 or less would draw nothing and leave an empty image on the clipboard;
    // an image control without width gives no proportions to keep.
    if (width < 1)
        throw EExportWidthError("Largeur d'image incorrecte : " + FormatGeneral(width, GeneralDigits));
    const int screenWidth = form.im->Width();
    const int screenHeight = form.im->Height();
    if (screenWidth < 1) throw FloatZeroDivideError();
    // Beyond MaxSide the height is not even computed.
    const int height = width > TBitmap::MaxSide ? 0 : ExportHeight(width, screenWidth, screenHeight);
    if (width > TBitmap::MaxSide || !BitmapCanHold(width, height))
        throw EExportWidthError("Largeur d'image trop grande : la plus grande largeur accept\xE9" "e est " +
                                FormatGeneral(LargestExportWidth(screenWidth, screenHeight), GeneralDigits));
    return ExportSize{width, height};
}

void CopyDrawingToClipboard(TForm1& form) {
    const ExportSize size = ReadExportSize(form);
    TBitmap picture(size.width, size.height);
    if (form.ceffa->Checked()) {
        // Frozen: the screen holds curves of earlier values that no redraw can draw again.
        picture.AssignScaled(form.im->Bitmap());
        ClipboardService().SetImage(picture);
        return;
    }
    // A white picture with everything a forced redraw draws (axes, grid and every curve).
    picture.Canvas().Brush.Color = clWhite;
    picture.Canvas().Brush.Style = bsSolid;
    picture.Canvas().FillRect(TRect{0, 0, size.width, size.height});
    const bool forced = ForcedRedrawFlag;
    ForcedRedrawFlag = true;
    RedrawGraph(picture);
    ForcedRedrawFlag = forced;
    ClipboardService().SetImage(picture);
    // The export redraw computed the font height for its own size.
    AxisFontHeight = ComputeAxisFontHeight(form.im->Width(), form.im->Height());
}

void WriteClipboardDrawingAsJpeg(TForm1& form, const std::filesystem::path& file) {
    CopyDrawingToClipboard(form);
    IClipboard& clipboard = ClipboardService();
    if (!clipboard.HasImage()) return;
    Screen->SetCursor(crHourGlass);
    try {
        TBitmap picture;
        clipboard.GetImage(picture);
        SaveJpegFile(picture, file);
    } catch (...) {
        Screen->SetCursor(crDefault);  // a failed write must not leave the hourglass up
        throw;
    }
    Screen->SetCursor(crDefault);
}
