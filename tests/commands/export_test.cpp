// The drawing copied to the clipboard at the export width and written as a JPEG file.
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/graphics/bitmap.h"
#include "tests/commands/commands_fixture.h"
#include "variants/quimbel_program.h"

namespace commandstest {
namespace {

class ExportTest : public CommandsTest {
protected:
    // The size of the bitmap the clipboard holds.
    std::pair<int, int> ClipboardSize() {
        TBitmap copy;
        if (!clipboard.GetImage(copy)) return {0, 0};
        return {copy.Width(), copy.Height()};
    }
    std::filesystem::path Output(const char* name) const { return std::filesystem::current_path() / name; }
};

TEST_F(ExportTest, TheClipboardGetsThePictureAtTheExportWidthWithTheScreensProportions) {
    uitest::ReplaceText(Form1->Edit17, "1600");
    const int screenFont = AxisFontHeight;
    ASSERT_EQ(screenFont, 17);
    ClearJournal();
    uitest::ClickMenu(Form1->Copierdanslepresspapier1);
    EXPECT_EQ(ClipboardSize(), (std::pair{1600, 1200}));
    EXPECT_EQ(Redraws(), 1);
    // The export drew with a font for its own size, then gave the screen its own back.
    EXPECT_EQ(AxisFontHeight, screenFont);
    EXPECT_EQ(messages.Count(), 0);

    // The exported picture is the drawing: white background, the curve of f in its colour.
    uitest::ReplaceText(Form1->Edit1, "x");
    uitest::PressKey(Form1->Edit1, VK_RETURN);
    uitest::ReplaceText(Form1->Edit17, "400");
    uitest::PressKey(Form1, 'D', TShiftState{ssCtrl});
    TBitmap copy;
    ASSERT_TRUE(clipboard.GetImage(copy));
    EXPECT_EQ(copy.Width(), 400);
    EXPECT_EQ(copy.Height(), 300);
    EXPECT_EQ(copy.Canvas().Pixels(2, 2), clWhite);
    EXPECT_EQ(copy.Canvas().Pixels(350, 10), clWhite);
    // y = x passes through (4, 4): pixel (360, 30) of a 400 x 300 picture.
    EXPECT_EQ(copy.Canvas().Pixels(360, 30), FunctionColours[0]);
    EXPECT_EQ(AxisFontHeight, screenFont);
}

TEST_F(ExportTest, ABadExportWidthRaisesBeforeAnythingIsDrawn) {
    for (const char* width : {"abc", "16.5", "", "0", "-800", "99999", "13378"}) {
        messages.Clear();
        ClearJournal();
        Form1->Edit17->SetText(width);
        uitest::ClickMenu(Form1->Copierdanslepresspapier1);
        EXPECT_EQ(messages.Count(), 1) << width;
        EXPECT_EQ(Redraws(), 0) << width;
        EXPECT_EQ(Count("vertical"), 0) << width;
        if (std::string(width) == "abc") {
            EXPECT_EQ(messages.Last().Text, "'abc' n'est pas une valeur enti\xE8re correcte");
        }
        // An 800 x 600 image: a bitmap holds 2^27 pixels at most, 13377 x 10033.
        if (std::string(width) == "99999" || std::string(width) == "13378") {
            EXPECT_EQ(messages.Last().Text,
                      "Largeur d'image trop grande : la plus grande largeur accept\xE9" "e est 13377");
        }
    }
    EXPECT_EQ(clipboard.SetCount(), 0);
    EXPECT_EQ(AxisFontHeight, 17);
}

TEST_F(ExportTest, TheJpegExportWritesTheClipboardPictureUnderTheChosenName) {
    uitest::ReplaceText(Form1->Edit17, "1600");
    const auto file = Output("dessin.jpg");
    files.Pick(file);
    cursor.Clear();
    uitest::ClickMenu(Form1->Envoyercommeimage1);
    ASSERT_EQ(files.Count(), 1);
    EXPECT_EQ(files.Requests()[0].Kind, fdSave);
    EXPECT_EQ(files.Requests()[0].Filter, "Jpeg |*.jpg");
    EXPECT_EQ(messages.Count(), 0);

    ASSERT_TRUE(std::filesystem::exists(file));
    QImage written(QString::fromStdString(file.string()));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.width(), 1600);
    EXPECT_EQ(written.height(), 1200);
    EXPECT_GT(written.pixelColor(5, 5).lightness(), 240);  // the white background
    // The drawing stays on the clipboard.
    EXPECT_EQ(ClipboardSize(), (std::pair{1600, 1200}));
    // The hourglass while writing, the default cursor afterwards.
    ASSERT_GE(cursor.History().size(), 2u);
    EXPECT_EQ(std::vector<TCursor>(cursor.History().end() - 2, cursor.History().end()),
              (std::vector<TCursor>{crHourGlass, crDefault}));
    EXPECT_EQ(AxisFontHeight, 17);
}

TEST_F(ExportTest, ACancelledJpegExportDoesNothing) {
    files.Cancel();
    uitest::ClickMenu(Form1->Envoyercommeimage1);
    EXPECT_EQ(clipboard.SetCount(), 0);
    EXPECT_EQ(cursor.Current(), crDefault);
    EXPECT_EQ(messages.Count(), 0);
}

TEST_F(ExportTest, AJpegThatCannotBeWrittenReportsAndRestoresTheCursor) {
    files.Pick(Output("absent") / "dessin.jpg");
    cursor.Clear();
    uitest::ClickMenu(Form1->Envoyercommeimage1);
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_EQ(cursor.Current(), crDefault);
    EXPECT_EQ(clipboard.SetCount(), 1);

    // A bad width writes no file at all.
    messages.Clear();
    Form1->Edit17->SetText("x");
    files.Pick(Output("rien.jpg"));
    uitest::ClickMenu(Form1->Envoyercommeimage1);
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_FALSE(std::filesystem::exists(Output("rien.jpg")));
}

TEST_F(ExportTest, TheJpegExportChecksTheWidthBeforeAskingForTheFile) {
    for (const char* width : {"abc", "40000"}) {
        messages.Clear();
        ClearJournal();
        Form1->Edit17->SetText(width);
        files.Pick(Output("rien.jpg"));
        uitest::ClickMenu(Form1->Envoyercommeimage1);
        EXPECT_EQ(files.Count(), 0) << width;
        EXPECT_EQ(messages.Count(), 1) << width;
        EXPECT_EQ(Redraws(), 0) << width;
    }
    EXPECT_EQ(messages.Last().Text, "Largeur d'image trop grande : la plus grande largeur accept\xE9" "e est 13377");
    EXPECT_FALSE(std::filesystem::exists(Output("rien.jpg")));
    EXPECT_EQ(clipboard.SetCount(), 0);
}

using QuimbelExportTest = plottest::ProgramTest;

// The separate runs of pixels close to the colour down column x (each channel within the
// tolerance, which the smooth scaling and the JPEG compression call for).
int RunsNear(const QImage& image, int x, TColor colour) {
    auto near = [&](QColor c) {
        return std::abs(c.red() - int(colour & 0xFF)) < 50 && std::abs(c.green() - int((colour >> 8) & 0xFF)) < 50 &&
               std::abs(c.blue() - int((colour >> 16) & 0xFF)) < 50;
    };
    int runs = 0;
    bool inside = false;
    for (int y = 0; y < image.height(); ++y) {
        const bool here = near(image.pixelColor(x, y));
        runs += here && !inside;
        inside = here;
    }
    return runs;
}

QImage ImageOf(TBitmap& bitmap) {
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor c = bitmap.Canvas().Pixels(x, y);
            image.setPixel(x, y, qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        }
    return image;
}

// "Figer les images" keeps the curves of earlier values of a on the screen; the clipboard
// and the JPEG get that picture, scaled smoothly to the export width.
TEST_F(QuimbelExportTest, WithFrozenPicturesTheExportIsThePictureOnTheScreen) {
    StartProgram(QuimbelProgram());
    ShowMainWindow();
    SizeImage(800, 600);
    uitest::ReplaceText(Form1->Edit1, "sin(x+a)");
    uitest::PressKey(Form1->Edit1, VK_RETURN);
    uitest::Click(Form1->ceffa);
    ASSERT_TRUE(Form1->ceffa->Checked());
    uitest::ClickUpDown(Form1->UpDown1, btNext);
    uitest::ClickUpDown(Form1->UpDown1, btNext);
    ASSERT_EQ(Form1->Edit15->Text(), "4");
    // At x = 1: sin(1), sin(3) and sin(5), rows 249, 292 and 358 of the screen.
    const TColor f = FunctionColours[0];
    ASSERT_EQ(RunsNear(ImageOf(Form1->im->Bitmap()), 480, f), 3);

    uitest::ReplaceText(Form1->Edit17, "1600");
    uitest::PressKey(Form1, 'D', TShiftState{ssCtrl});
    TBitmap copy;
    ASSERT_TRUE(clipboard.GetImage(copy));
    ASSERT_EQ(copy.Width(), 1600);
    ASSERT_EQ(copy.Height(), 1200);
    const QImage copied = ImageOf(copy);
    EXPECT_EQ(RunsNear(copied, 960, f), 3);
    // Smooth scaling: the edges of the lines blend into the white.
    std::set<QRgb> colours;
    for (int y = 0; y < copied.height(); ++y) colours.insert(copied.pixel(960, y));
    EXPECT_GT(colours.size(), 8u);

    const auto file = std::filesystem::current_path() / "fige.jpg";
    files.Pick(file);
    uitest::ClickMenu(Form1->Envoyercommeimage1);
    EXPECT_EQ(messages.Count(), 0);
    QImage written(QString::fromStdString(file.string()));
    ASSERT_EQ(written.width(), 1600);
    EXPECT_EQ(RunsNear(written, 960, f), 3);
    // The screen stays frozen and keeps its three curves.
    EXPECT_FALSE(ForcedRedrawFlag);
    EXPECT_EQ(RunsNear(ImageOf(Form1->im->Bitmap()), 480, f), 3);
}

TEST_F(QuimbelExportTest, TheCurveEditorExportsAndScalesTheSameWay) {
    StartProgram(QuimbelProgram());
    ShowMainWindow();
    SizeImage(800, 600);
    ASSERT_EQ(Form1->im->Width(), 800);
    uitest::ReplaceText(Form1->Edit17, "1600");
    uitest::ClickMenu(Form1->Copierdanslepresspapier1);
    TBitmap copy;
    ASSERT_TRUE(clipboard.GetImage(copy));
    EXPECT_EQ(copy.Width(), 1600);
    EXPECT_EQ(copy.Height(), 1200);
    EXPECT_EQ(AxisFontHeight, 17);

    uitest::ClickUpDown(Form1->UpDown5, btNext);
    EXPECT_EQ(Form1->Edit12->Text(), "-2,8");
    EXPECT_EQ(Form1->Edit13->Text(), "2,8");
    EXPECT_EQ(messages.Count(), 0);
}

}  // namespace
}  // namespace commandstest
