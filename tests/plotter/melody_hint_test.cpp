// The hint of the melody page shows its whole text inside its panel, below the other
// controls of the panel, at the sizes the main window takes on the usual screens.
#include <QFontMetrics>
#include <QLabel>
#include <QString>

#include "plotter/main_form.h"
#include "sound/vartelo_program.h"
#include "tests/plotter/program_harness.h"

namespace plottest {
namespace {

class MelodyHintTest : public ProgramTest {};

TEST_F(MelodyHintTest, TheWholeHintShowsInsideItsPanel) {
    StartProgram(VarteloProgram(), false);
    ShowMainWindow();
    uitest::ChooseTab(Form1->pc, 1);
    TLabel* hint = Form1->Label33;
    ASSERT_NE(hint, nullptr);
    TWinControl* panel = hint->Parent();
    const TControl* above = nullptr;  // the lowest of the other controls of the panel
    for (const TControl* c : panel->Controls())
        if (c != hint && (!above || c->Top() + c->Height() > above->Top() + above->Height())) above = c;
    ASSERT_NE(above, nullptr);

    // The window's client area, maximised on screens of 1024 x 768, 1280 x 900, 1920 x 1080.
    for (const auto& [width, height] : {std::pair{1024, 745}, std::pair{1280, 877}, std::pair{1920, 1057}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        uitest::Resize(Form1, width, height);
        Application->ProcessMessages();
        ASSERT_GT(panel->Height(), 0);
        EXPECT_GE(hint->Left(), 0);
        EXPECT_LE(hint->Left() + hint->Width(), panel->ClientWidth());
        EXPECT_GE(hint->Top(), above->Top() + above->Height()) << "the hint covers " << above->Name();
        EXPECT_LE(hint->Top() + hint->Height(), panel->ClientHeight());

        // The text as the label lays it out, in the label's font.
        const auto* label = static_cast<const QLabel*>(hint->Widget());
        const QFontMetrics metrics(label->font());
        const QString text = label->text();
        const QRect needed = label->wordWrap()
                                 ? metrics.boundingRect(QRect(0, 0, hint->Width(), 1000), Qt::TextWordWrap, text)
                                 : metrics.boundingRect(text);
        EXPECT_EQ(text.toStdString(), "Ajouter > pour augmenter d'une octave et < pour diminuer (A1=Do4)");
        EXPECT_LE(needed.width(), hint->Width());
        EXPECT_LE(needed.height(), hint->Height());
        EXPECT_TRUE(hint->Showing());
    }
}

}  // namespace
}  // namespace plottest
