#pragma once
// The drawing taken out of the program: at the export width, into a bitmap of its own, put
// on the clipboard, and written from there as a JPEG file.
#include <filesystem>
#include <stdexcept>

class TForm1;

// An export width that cannot make a picture (not at least one pixel, or more than a
// bitmap can hold).
class EExportWidthError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;  // what() is Windows-1252
};

// The size of the exported picture: the export width ("Largeur d'image", a decimal
// integer) and the height that keeps the proportions of the image on screen. A width that
// is not a decimal integer, not a positive one, or too large for a bitmap of those
// proportions (the message names the largest that fits) raises.
struct ExportSize {
    int width;
    int height;
};
ExportSize ReadExportSize(TForm1& form);

// Puts the picture on the clipboard at the export size, checked before anything is drawn.
// While "Figer les images" is checked, the picture is the one on the screen, with every
// curve that has built up on it, scaled smoothly; otherwise the whole picture is drawn
// anew at that size, on white as a forced redraw draws it, and the screen gets its own
// graduation font height back.
void CopyDrawingToClipboard(TForm1& form);

// Copies the drawing to the clipboard as above, then writes the clipboard's bitmap as a
// JPEG file under the name given, with the hourglass cursor while it writes.
void WriteClipboardDrawingAsJpeg(TForm1& form, const std::filesystem::path& file);
