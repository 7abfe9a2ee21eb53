// The work of Quimbel's walks: normal tracing walks every curve to the window's end,
// whatever it costs; a precise walk whose share of the redraw's work runs out goes on as
// normal tracing walks, so no stretch of a curve on the picture is left out.
#include <string>

#include "plotter/drawing_state.h"
#include "plotter/function_rows.h"
#include "plotter/main_form.h"
#include "tests/quimbel/quimbel_fixture.h"
#include "variants/quimbel_drawing.h"

namespace quimbeltest {
namespace {

using quimbel::WalkFunction;

class WalkWorkTest : public QuimbelTest {
protected:
    void SetUp() override {
        QuimbelTest::SetUp();
        PreciseTracing = false;
    }

    // The column bands of the picture (of Bands) where the colour is missing.
    static std::string BandsWithout(TBitmap& picture, TColor colour) {
        std::string missing;
        const int width = picture.Width(), height = picture.Height();
        for (int band = 0; band < Bands; ++band) {
            const int left = band * width / Bands, right = (band + 1) * width / Bands - 1;
            if (CountIn(picture, colour, left, 0, right, height - 1) == 0) missing += " " + std::to_string(band);
        }
        return missing;
    }
    static constexpr int Bands = 16;
    static constexpr int Width = 1000, Height = 600;
};

// Nine curves that cross the whole picture several times a column: their walks need more
// than the redraw's work in both modes (millions of evaluations in normal tracing). They
// cover each other; f, walked last, is drawn on top.
TEST_F(WalkWorkTest, FastOscillationsAreDrawnAcrossTheWholePictureInBothModes) {
    for (int i = 0; i < FunctionCount; ++i) GetFunctionEdit(i)->SetText("5sin(300x+" + std::to_string(i) + ")");
    SetWindow("-5", "5", "-5", "5");
    Form1->Edit14->SetText("1");
    for (const bool precise : {false, true}) {
        SCOPED_TRACE(precise ? "precise" : "normal");
        PreciseTracing = precise;
        TBitmap picture(Width, Height);
        DrawCurvesOnly(picture);
        EXPECT_EQ(BandsWithout(picture, FunctionColours[0]), "");
        // Each walk ends with the first point at or right of the window's end.
        const quimbel::SampledWalk walks = WalkFunction(-1, Width, Height);
        EXPECT_FALSE(walks.Stalled);
        EXPECT_EQ(walks.BudgetSpent, precise);
        int ends = 0;
        for (const auto& p : walks.Points) ends += p.X >= WindowXMax;
        EXPECT_EQ(ends, FunctionCount);
    }
}

// A curve that oscillates within every column keeps precise tracing searching point after
// point (it would take hours): once its share of the work is spent, the rest of it is
// walked as normal tracing walks, quickly; the other curves still get their share.
TEST_F(WalkWorkTest, APreciseWalkWhoseWorkRunsOutEndsAsNormalTracing) {
    SetWindow("-1E8", "1E8", "-5", "5");
    PreciseTracing = true;
    Form1->re1->SetChecked(true);
    OnlyFunction(1, "sin(x)");
    const quimbel::SampledWalk alone = WalkFunction(1, 1920, 1080);
    EXPECT_TRUE(alone.BudgetSpent);
    EXPECT_FALSE(alone.Stalled);
    EXPECT_GE(alone.Evaluations, quimbel::EvaluationBudget(1920, 1080));
    EXPECT_LE(alone.Evaluations, quimbel::EvaluationBudget(1920, 1080) + 50 * 1920);
    ASSERT_FALSE(alone.Points.empty());
    EXPECT_GE(alone.Points.back().X, WindowXMax);

    // With a line beside it, through the "Trace" button: the oscillating curve gets its
    // share (g is walked before f), and both are drawn across the picture.
    GetFunctionEdit(0)->SetText("x*4/100000000");
    SizeImage(1920, 1080);
    Trace();
    TBitmap& picture = Form1->im->Bitmap();
    EXPECT_EQ(BandsWithout(picture, FunctionColours[0]), "");
    EXPECT_EQ(BandsWithout(picture, FunctionColours[1]), "");
    EXPECT_FALSE(WalkFunction(0, picture.Width(), picture.Height()).BudgetSpent);
    EXPECT_TRUE(PreciseTracing);
}

}  // namespace
}  // namespace quimbeltest
