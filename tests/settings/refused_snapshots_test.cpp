// The start directory that says no: a plain file "sauve" where the snapshots go, a folder
// "Quimbel.ini" where the state file goes, a disk that fills up during the run. Undo and
// redo step only onto snapshots that were written, each failure is told once, and the
// program starts and ends as usual.
#include <gtest/gtest.h>

#include <cerrno>

#include "settings/file_replacement.h"
#include "sound/vartelo_program.h"
#include "tests/settings/settings_fixture.h"

namespace settingstest {
namespace {

class RefusedTest : public SettingsTest {
protected:
    void TearDown() override {
        FileWriteRefusal() = nullptr;
        SettingsTest::TearDown();
    }
    // The user types the text into the edit and presses Enter, which draws and takes a
    // snapshot.
    static void Enter(TEdit* edit, const std::string& text) {
        uitest::ReplaceText(edit, text);
        uitest::PressKey(edit, VK_RETURN);
    }
    void Undo() { uitest::PressKey(Form1, 'Z', TShiftState{ssCtrl}); }
    void Redo() { uitest::PressKey(Form1, 'Y', TShiftState{ssCtrl}); }
    std::string F() const { return Form1->Edit1->Text(); }
    std::string G() const { return Form1->Edit2->Text(); }
};

// A plain file named "sauve" stands where the snapshots go: the drawing loaded at start
// survives Ctrl+Z and Ctrl+Y, the failure is told once for the whole run, and the close
// saves the drawing, not an empty state.
TEST_F(RefusedTest, WithoutAnySnapshotUndoAndRedoKeepTheDrawing) {
    Start(VarteloProgram());
    Form1->Edit1->SetText("sin(x)");
    Form1->Edit2->SetText("x^2/4");
    SaveSettings(StateFileName, 1);
    fs::remove_all(Dir() / "sauve");
    WriteAll(Dir() / "sauve", "pas un dossier");

    Restart(VarteloProgram());
    ASSERT_EQ(F(), "sin(x)");
    Undo();
    EXPECT_EQ(F(), "sin(x)");
    EXPECT_EQ(G(), "x^2/4");
    EXPECT_EQ(Form1->Edit10->Text(), "-5");
    Redo();
    EXPECT_EQ(F(), "sin(x)");
    EXPECT_EQ(G(), "x^2/4");
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Last().Text.rfind("Impossible de cr\xE9" "er le dossier \"", 0), 0u) << messages.Last().Text;
    EXPECT_NE(messages.Last().Text.find("sauve\" : un fichier porte ce nom."), std::string::npos);

    Enter(Form1->Edit3, "x");
    Enter(Form1->Edit3, "x+1");
    Undo();
    EXPECT_EQ(Form1->Edit3->Text(), "x+1");
    EXPECT_EQ(F(), "sin(x)");
    EXPECT_EQ(messages.Count(), 1);  // told once, not at every change

    uitest::Close(Form1);
    EXPECT_EQ(messages.Count(), 1);
    const auto saved = ReadFileLines(StateFile());
    EXPECT_EQ(ValueOf(saved, 1), "sin(x)");
    EXPECT_EQ(ValueOf(saved, 2), "x^2/4");
    EXPECT_EQ(ValueOf(saved, 3), "x+1");
    EXPECT_EQ(ReadAll(Dir() / "sauve"), "pas un dossier");
}

// Snapshots that start failing in the middle of a run (a full disk): the first failure is
// told, the later ones are not; undo comes back to the last state written, then walks the
// written ones; redo has nothing beyond them. Once the disk has room, the ring goes on.
TEST_F(RefusedTest, AFailingSnapshotIsToldOnceAndUndoComesBackToTheLastWritten) {
    Start(QuimbelProgram());
    Enter(Form1->Edit1, "x");
    Enter(Form1->Edit1, "x+1");
    const fs::path folder = UndoFolder();
    FileWriteRefusal() = [folder](const fs::path& file) { return file.parent_path() == folder ? ENOSPC : 0; };
    Enter(Form1->Edit1, "x+2");
    Enter(Form1->Edit1, "x+3");
    Undo();
    EXPECT_EQ(F(), "x+1");
    Undo();
    EXPECT_EQ(F(), "x");
    Redo();
    EXPECT_EQ(F(), "x+1");
    Redo();
    EXPECT_EQ(F(), "x+1");
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_NE(messages.Last().Text.find(" : le disque est plein."), std::string::npos) << messages.Last().Text;

    FileWriteRefusal() = nullptr;
    Enter(Form1->Edit1, "x+4");
    Undo();
    EXPECT_EQ(F(), "x+1");
    Redo();
    EXPECT_EQ(F(), "x+4");
    EXPECT_EQ(messages.Count(), 1);
}

// "Quimbel.ini" is a folder: its failure is told once, every setting takes its default,
// the start-up takes its first snapshot, later activations say nothing more, and the close
// tells that the state cannot be saved; "Oui" quits.
TEST_F(RefusedTest, AStateFileThatIsAFolderIsToldOnceAndTheProgramStillCloses) {
    fs::create_directory(StateFile());
    Start(QuimbelProgram());
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Last().Text, "Impossible de lire le fichier \"Quimbel.ini\" : un dossier porte ce nom.");
    EXPECT_FALSE(LoadingFlag);
    EXPECT_EQ(Form1->Edit17->Text(), "1500");
    EXPECT_EQ(Form6->Edit1->Text(), "-inf");
    EXPECT_EQ(UndoCurrent, 1);
    EXPECT_TRUE(fs::exists(UndoSlotFile(1)));

    Form9->Show();
    Form9->Hide();
    Application->ProcessMessages();
    EXPECT_EQ(messages.Count(), 1);
    Enter(Form1->Edit1, "x");
    Undo();
    EXPECT_EQ(F(), "");  // the change handlers and the ring work
    Redo();
    EXPECT_EQ(F(), "x");

    messages.Answer(mrYes);
    uitest::Close(Form1);
    ASSERT_EQ(messages.Count(), 2);
    EXPECT_EQ(messages.Last().Text.rfind("Impossible d'enregistrer le fichier \"", 0), 0u) << messages.Last().Text;
    EXPECT_NE(messages.Last().Text.find("\n\nQuitter sans enregistrer ?"), std::string::npos);
    Application->ProcessMessages();
    EXPECT_EQ(messages.Count(), 2);
    EXPECT_TRUE(ClosingFlag);
    EXPECT_FALSE(Form1->Visible());
    EXPECT_TRUE(fs::is_directory(StateFile()));
}

}  // namespace
}  // namespace settingstest
