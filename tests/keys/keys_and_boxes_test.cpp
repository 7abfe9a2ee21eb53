// Keys and the boxes of the programs, with the real message boxes and file dialogs and
// keys sent through the application as a keyboard's are: a key whose handler runs a box
// (a nested event loop) while a grid cell or a function is being edited, and keys typed
// into a box or a file dialog, which act on that box alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include <memory>
#include <string>

#include "plotter/main_form.h"
#include "plotter/undo_snapshot.h"
#include "sound/vartelo_program.h"
#include "tests/alsa/alsa_capture.h"
#include "tests/plotter/program_harness.h"
#include "tests/support/real_modals.h"
#include "variants/quimbel_program.h"

namespace {

using uitest::RealModals;
using uitest::TypeKey;

const std::string PlaybackFailed =
    "Volume important : se repporter le fichier <son.wav> pour une \xC3\xA9" "coute ext\xC3\xA9" "rieure";

class KeysAndBoxes : public plottest::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // No sound card: Ctrl+A ends with the box "Volume important ...".
        device = std::make_unique<soundtest::AlsaCapture>(startDirectory->Path());
        device->UseMissingDevice();
    }
    void TearDown() override {
        modals.reset();
        ProgramTest::TearDown();
        device.reset();
    }
    void Start(const ProgramDescription& program) {
        StartProgram(program, false);
        ShowMainWindow();
        ASSERT_TRUE(uitest::WaitUntil([] { return QApplication::activeWindow() == Form1->Widget(); }));
        if (Form1->Edit21) Form1->Edit21->SetText("0,05");  // a short sound
        modals = std::make_unique<RealModals>();
    }
    // What the window manager does when a box closes: the window behind is active again.
    static void ReturnToMainWindow() {
        Form1->Widget()->activateWindow();
        ASSERT_TRUE(uitest::WaitUntil([] { return QApplication::activeWindow() == Form1->Widget(); }));
    }
    // f was "x", then "x^2": Ctrl+Z on the window would bring "x" back.
    static void TwoStatesOfF() {
        Form1->Edit1->SetText("x");
        SaveUndoSnapshot();
        Form1->Edit1->SetText("x^2");
        SaveUndoSnapshot();
    }
    static void CtrlKey(char letter) {
        TypeKey(Qt::Key_A + (letter - 'A'), Qt::ControlModifier, QString(QChar(char16_t(letter - 'A' + 1))));
    }
    static void Type(const std::string& text) {
        for (char c : text) TypeKey(Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(char16_t(c))));
    }
    // The user clicks the cell of the melody grid and types: the first letter opens the
    // cell's editor.
    static void StartEditingMelodyCell(int col, int row, const std::string& text) {
        uitest::ChooseTab(Form1->pc, 1);
        auto* view = static_cast<QTableView*>(Form1->ms->Widget());
        uitest::Focus(Form1->ms);
        view->scrollTo(view->model()->index(row, col));
        view->setCurrentIndex(view->model()->index(row, col));
        Type(text);
    }
    static QWidget* CellEditor() {
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return line && Form1->ms->Widget()->isAncestorOf(line) ? line : nullptr;
    }

    std::unique_ptr<soundtest::AlsaCapture> device;
    std::unique_ptr<RealModals> modals;
};

// The key whose handler brings a box up, and whether a melody cell or f was being edited.
struct NestedCase {
    char key;
    bool inGrid;
};

class KeyRunningABox : public KeysAndBoxes, public ::testing::WithParamInterface<NestedCase> {};

TEST_P(KeyRunningABox, LeavesNoDeadEditorBehind) {
    const NestedCase c = GetParam();
    Start(VarteloProgram());
    std::string expected;
    switch (c.key) {
        case 'A': expected = PlaybackFailed; break;  // plays without a card
        case 'Z':  // the undo goes back to a window that cannot be graduated
            Form1->Edit10->SetText("0");
            Form1->Edit11->SetText("5E-324");  // the x step rounds to zero
            SaveUndoSnapshot();
            Form1->Edit10->SetText("-5");
            Form1->Edit11->SetText("5");
            SaveUndoSnapshot();
            expected = "Fen\xC3\xAAtre deffectueuse";
            break;
        case 'D':  // the export width is no number
            Form1->Edit17->SetText("large");
            break;
    }
    if (c.inGrid) {
        StartEditingMelodyCell(1, 2, "do");
        ASSERT_NE(CellEditor(), nullptr) << "no cell editor";
    } else {
        uitest::Focus(Form1->Edit1);
        Type("x");
    }
    modals->Then([](QWidget*) { TypeKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); });
    CtrlKey(c.key);
    Application->ProcessMessages();

    ASSERT_EQ(modals->Count(), 1);
    if (!expected.empty()) {
        EXPECT_EQ(modals->Shown().front(), expected);
    }
    if (c.inGrid) {
        // The editor lost the focus to the box: its text went into the cell (the undo
        // brought back the grid of its snapshot instead).
        EXPECT_EQ(Form1->ms->Cell(1, 2), c.key == 'Z' ? "" : "do");
        // The grid goes on taking keys.
        ReturnToMainWindow();
        StartEditingMelodyCell(2, 2, "re");
        Application->ProcessMessages();
        EXPECT_NE(CellEditor(), nullptr);
    } else if (c.key != 'Z') {
        EXPECT_EQ(Form1->Edit1->Text(), "x");
    }

    EXPECT_TRUE(Form1->Visible());
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyRunningABox,
                         ::testing::Values(NestedCase{'A', true}, NestedCase{'Z', true}, NestedCase{'D', true},
                                           NestedCase{'A', false}, NestedCase{'Z', false}, NestedCase{'D', false}),
                         [](const ::testing::TestParamInfo<NestedCase>& info) {
                             return std::string("Ctrl") + info.param.key + (info.param.inGrid ? "_GridCell" : "_FunctionEdit");
                         });

TEST_F(KeysAndBoxes, KeysTypedIntoVartelosPlaybackBoxActOnTheBoxAlone) {
    Start(VarteloProgram());
    TwoStatesOfF();
    uitest::Focus(Form1->Edit2);
    // Ctrl+Z in the box: the drawing behind keeps its f.
    modals->Then([](QWidget*) {
        CtrlKey('Z');
        TypeKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    });
    CtrlKey('A');
    Application->ProcessMessages();
    ASSERT_EQ(modals->Count(), 1);
    EXPECT_EQ(modals->Shown().front(), PlaybackFailed);
    EXPECT_EQ(Form1->Edit1->Text(), "x^2");

    // Ctrl+A in the box: no second sound, no second box over the first.
    ReturnToMainWindow();
    uitest::Focus(Form1->Edit2);
    modals->Then([](QWidget*) {
        CtrlKey('A');
        TypeKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    });
    CtrlKey('A');
    Application->ProcessMessages();
    EXPECT_EQ(modals->Count(), 2);
}

class KeysInBoxes : public KeysAndBoxes, public ::testing::WithParamInterface<bool> {
protected:
    void StartProgramOfCase() { Start(GetParam() ? VarteloProgram() : QuimbelProgram()); }
};

TEST_P(KeysInBoxes, CtrlZInTheConfirmationOfNouveauLeavesTheDrawing) {
    StartProgramOfCase();
    TwoStatesOfF();
    modals->Then([](QWidget*) {
        CtrlKey('Z');
        TypeKey(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));  // No
    });
    uitest::ClickMenu(Form1->Nouveau1);
    Application->ProcessMessages();
    ASSERT_EQ(modals->Count(), 1);
    EXPECT_EQ(modals->Shown().front(), "Confirmez vous l'effacement de ce qui est en cours ?");
    EXPECT_EQ(Form1->Edit1->Text(), "x^2");
}

TEST_P(KeysInBoxes, CtrlZInTheFileNameOfEnregistrerSousUndoesTheNameOnly) {
    StartProgramOfCase();
    TwoStatesOfF();
    bool inFileName = false;
    QString typed, undone;
    modals->Then([&](QWidget* dialog) {
        auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        inFileName = name && dialog->isAncestorOf(name);
        TypeKey(Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
        if (name) typed = name->text();
        CtrlKey('Z');  // the field's own undo
        if (name) undone = name->text();
        TypeKey(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    });
    uitest::ClickMenu(Form1->Enregistrer1);
    Application->ProcessMessages();
    ASSERT_EQ(modals->Count(), 1);
    EXPECT_TRUE(inFileName) << "the file name field has no focus";
    EXPECT_EQ(typed.toStdString(), "q");
    EXPECT_EQ(undone.toStdString(), "");
    EXPECT_EQ(Form1->Edit1->Text(), "x^2");
}

INSTANTIATE_TEST_SUITE_P(Programs, KeysInBoxes, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Vartelo" : "Quimbel");
                         });

}  // namespace
