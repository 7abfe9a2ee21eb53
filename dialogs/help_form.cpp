/*
 * Builds the help window from three tab pages. The first page lists the expression language,
 * through HelpFunctionLines; it includes the waveform functions only when the active program has
 * sound. The second page lists the mouse gestures. The third shows the program's name, a picture
 * drawn by DrawHelpPicture, and a short description. Every text is read-only, and Esc hides the
 * window instead of closing it.
 */
#include "dialogs/help_form.h"

#include <cmath>
#include <numbers>

#include "plotter/program_description.h"

// Null until the window is created and assigned here.
TForm8* Form8 = nullptr;

namespace {

// One read-only memo filling its page.
TMemo* AddPageMemo(TTabSheet* page, const std::string& name, std::vector<std::string> lines) {
    // Aligned to the client area, the memo fills its page and resizes with it. Read-only keeps the
    // help text from being edited.
    auto* memo = page->Add<TMemo>(name);
    memo->SetAlign(alClient);
    memo->SetReadOnly(true);
    memo->Lines().Assign(std::move(lines));
    return memo;
}

}  // namespace

TForm8::TForm8(TApplication& app) : TForm(app, "Form8") {
    SetCaption("Aide");
    SetBounds(0, 0, 520, 480);
    // Esc closes the window, whichever page or memo has the keyboard.
    SetKeyPreview(true);
    // Key 27 is Esc. Setting the key to 0 consumes it, so the focused control never receives it.
    OnKeyPress = [this](TObject*, char& key) {
        if (key != 27) return;
        key = 0;
        Hide();
    };

    PageControl1 = Add<TPageControl>("PageControl1");
    PageControl1->SetAlign(alClient);

    TabSheet1 = PageControl1->Add<TTabSheet>("TabSheet1");
    TabSheet1->SetCaption("Fonctions disponibles");
    // The program's description is installed before the windows are created.
    Memo1 = AddPageMemo(TabSheet1, "Memo1", HelpFunctionLines(ActiveProgram().HasSound));

    TabSheet2 = PageControl1->Add<TTabSheet>("TabSheet2");
    TabSheet2->SetCaption("Manipulation souris");
    Memo2 = AddPageMemo(TabSheet2, "Memo2",
                        {"Action souris sur l'image :",
                         "- Glisser-deplacer gauche : recadrer",
                         "- Glisser-deplacer droit : deplacer",
                         "- Click gauche : rafraichir",
                         "- Click droit : \xE9largir",
                         "",
                         "D\xE9placement des ettiquette en glisser-",
                         "  deplacer droite ou gauche"});

    TabSheet3 = PageControl1->Add<TTabSheet>("TabSheet3");
    TabSheet3->SetCaption("A propos");
    Label1 = TabSheet3->Add<TLabel>("Label1");
    Label1->Font.Name = "Arial";
    Label1->Font.Bold = true;
    Label1->Font.SetSize(14);
    Label1->SetCaption("Quimbel");
    Label1->SetLeft(16);
    Label1->SetTop(12);
    Image1 = TabSheet3->Add<TImage>("Image1");
    Image1->SetBounds(16, 48, 160, 120);
    DrawHelpPicture(Image1->Bitmap());
    Memo3 = TabSheet3->Add<TMemo>("Memo3");
    Memo3->SetBounds(192, 48, 290, 120);
    Memo3->SetReadOnly(true);
    Memo3->Lines().Assign({"Editieur de courbes fonctionnelles",
                           "Description;",
                           "Pour construire des graphiques soign\xE9s",
                           "Pour produire des animations fonctionnelles."});
    // The window always opens on the functions page.
    PageControl1->SetActivePageIndex(0);
}

std::vector<std::string> HelpFunctionLines(bool withSound) {
    // Some literals are split after a hex escape such as \xE9, because a following a-f or digit
    // would otherwise be read as part of the escape.
    std::vector<std::string> lines = {
        "Op\xE9rateurs :",
        "  x+y   x-y   x*y   x/y   x^y   -x",
        "  x\xB2 s'\xE9" "crit aussi x^2",
        "  2x, 2a, 3(x+1), xa, (x+1)(x-1) : multiplications sous-entendues",
        "  Un signe ne suit pas un op\xE9rateur : \xE9" "crire 2*(-3) et 2^(-1)",
        "",
        "Variables : x, et les param\xE8tres a et b",
        "",
        "Fonctions (en majuscules ou en minuscules) :",
        "  sin(x), sinus(x) : sinus",
        "  cos(x), cosinus(x) : cosinus",
        "  tan(x), tangente(x) : tangente",
        "  exp(x) : exponentielle",
        "  ln(x) : logarithme n\xE9p\xE9rien",
        "  log(x) : logarithme d\xE9" "cimal",
        "  racine(x), rac(x), sqrt(x) : racine carr\xE9" "e",
        "  carre(x), car(x), sqr(x) : carr\xE9",
        "  abs(x), absolu(x) : valeur absolue",
        "  sinh(x), cosh(x), tanh(x) : sinus, cosinus et tangente hyperboliques",
        "  arccos(x), acos(x), arcos(x) : arc cosinus",
        "  arcsin(x), asin(x) : arc sinus",
        "  arctan(x), atan(x) : arc tangente",
        "  ent(x), entier(x) : partie enti\xE8re",
        "  int(x), integer(x) : partie enti\xE8re vers z\xE9ro",
        "  frac(x), decimale(x), fraction(x) : partie d\xE9" "cimale",
        "  has(x), hasard(x) : nombre au hasard entre 0 et x",
        "  u(x) : \xE9" "chelon, 1 si x >= 0 et 0 sinon",
        "  max(x;a), maximum(x;a) : le plus grand des deux",
        "  min(x;a), minimum(x;a) : le plus petit des deux",
    };
    // The waveform lines sit between the function list and the constants; without sound, the list
    // goes straight from min to the constants.
    if (withSound) {
        lines.insert(lines.end(), {
                                      "  Signaux de p\xE9riode 2pi, entre -1 et 1 :",
                                      "  cre(x) : carr\xE9",
                                      "  sci(x) : dents de scie",
                                      "  tri(x) : triangle",
                                      "  pal(x) : rampe, palier, rampe",
                                  });
    }
    // Always appended, with or without sound.
    lines.insert(lines.end(), {
                                  "",
                                  "Constantes : pi, e, ln2, ln3, rac2",
                                  "",
                                  "Nombres : 2.5 ou 2,5 (sans exposant : 1E5 n'est pas lu)",
                              });
    return lines;
}

void DrawHelpPicture(TBitmap& bitmap) {
    constexpr int width = 160;
    constexpr int height = 120;
    // The size matches Image1's bounds of 160 by 120, so the picture is drawn at one pixel per
    // pixel.
    bitmap.SetSize(width, height);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(TRect{0, 0, width, height});

    // Axes through the middle; x runs over -2pi .. 2pi, y over -1.5 .. 1.5.
    const int midX = width / 2;
    // With a 160 by 120 bitmap, the origin falls at column 80, row 60.
    const int midY = height / 2;
    canvas.Pen.Color = clGray;
    canvas.Pen.Width = 1;
    canvas.MoveTo(0, midY);
    canvas.LineTo(width, midY);
    canvas.MoveTo(midX, 0);
    canvas.LineTo(midX, height);

    // xScale is 2pi/80, about 0.0785 per column, so column 0 maps to -2pi. yScale is 60/1.5 = 40
    // rows per unit.
    const double xScale = 2 * std::numbers::pi / midX;
    const double yScale = midY / 1.5;
    auto plot = [&](TColor colour, auto function) {
        canvas.Pen.Color = colour;
        canvas.Pen.Width = 2;
        for (int column = 0; column < width; ++column) {
            const double x = (column - midX) * xScale;
            // Rows grow downward, so the value is subtracted: sin(x) = 1 gives row 60 - 40 = 20.
            const int row = midY - int(std::lround(function(x) * yScale));
            // The first column moves the pen without drawing, so no line joins the end of the
            // previous curve.
            if (column == 0)
                canvas.MoveTo(column, row);
            else
                canvas.LineTo(column, row);
        }
    };
    plot(clRed, [](double x) { return std::sin(x); });
    // At x = 0 this gives -1, row 100. Near ±2pi it gives about 2.29, row about -32, above the top
    // of the bitmap.
    plot(clBlue, [](double x) { return x * x / 12 - 1; });
    // The values stay within ±0.5, so this curve keeps between rows 40 and 80.
    plot(clGreen, [](double x) { return std::cos(2 * x) / 2; });
}
