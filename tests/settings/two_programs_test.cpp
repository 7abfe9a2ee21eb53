// Two programs started from one folder, each a process of its own: each undoes only its
// own states. The first one keeps its snapshots in "sauve"; the second one keeps them in a
// folder of its own, gone when it ends; a program that died leaves nothing that stops the
// next one. The state file stays shared.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "loopback/peer_process.h"
#include "plotter/undo_snapshot.h"
#include "tests/settings/settings_fixture.h"

namespace settingstest {
namespace {

class TwoProgramsTest : public SettingsTest {
protected:
    // A change followed by its snapshot, as the main window's handlers do.
    static void Change(TEdit* edit, const std::string& text) {
        edit->SetText(text);
        SaveUndoSnapshot();
    }
    void Undo() { uitest::PressKey(Form1, 'Z', TShiftState{ssCtrl}); }
    void Redo() { uitest::PressKey(Form1, 'Y', TShiftState{ssCtrl}); }
    std::string F() const { return Form1->Edit1->Text(); }
    std::string G() const { return Form1->Edit2->Text(); }

    // The state file of Quimbel's defaults, with the functions f and g.
    void WriteStateFile(const std::string& f, const std::string& g) {
        std::vector<std::string> lines =
            ReadFileLines(fs::path(CURVES_TESTS_DIR) / "settings" / "golden" / "quimbel_default.ini");
        lines.at(1) = f;
        lines.at(4) = g;
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        WriteAll(StateFile(), text);
    }
    // The other program, started in the start directory.
    void LaunchOther() {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_EQ(fs::current_path(), Dir());
        ASSERT_TRUE(other.Start(PROGRAMS_DIR "/Quimbel", {}, logs.Path() / "quimbel.log"));
    }
    // Waits until a snapshot whose f is `f` stands somewhere under "sauve"; its path.
    std::optional<fs::path> WaitForSnapshotOf(const std::string& f) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline && other.Running()) {
            std::error_code code;
            for (fs::recursive_directory_iterator entry(Dir() / "sauve", code), end; !code && entry != end;
                 entry.increment(code)) {
                const std::string name = entry->path().filename().string();
                if (name.rfind("bak", 0) != 0 || entry->path().extension() != ".fct") continue;
                const auto lines = ReadFileLines(entry->path());
                if (lines.size() > 1 && lines[1] == f) return entry->path();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }
    // Ends the in-process program as its message loop ends: its windows are destroyed.
    void EndProgram() {
        FormsReady = false;
        Application->DestroyForms();
        ForgetProgramWindows();
    }

    TempFolder logs;
    PeerProcess other;
};

// Window 1 draws f = x^2, then g = 2x+1; a second program starts in the same folder with
// f = x^3, g = x+5 and takes its own snapshot. Undo in window 1 walks back through its own
// states only, and redo brings them again.
TEST_F(TwoProgramsTest, TheFirstProgramUndoesOnlyItsOwnStates) {
    Start(QuimbelProgram());
    Change(Form1->Edit1, "x^2");
    Change(Form1->Edit2, "2x+1");
    WriteStateFile("x^3", "x+5");
    LaunchOther();
    const auto otherSnapshot = WaitForSnapshotOf("x^3");
    ASSERT_TRUE(otherSnapshot) << "the second program took no snapshot";

    Undo();
    EXPECT_EQ(F(), "x^2");
    EXPECT_EQ(G(), "");
    Undo();
    EXPECT_EQ(F(), "");
    EXPECT_EQ(G(), "");
    Undo();
    EXPECT_EQ(F(), "");
    Redo();
    Redo();
    EXPECT_EQ(F(), "x^2");
    EXPECT_EQ(G(), "2x+1");
    EXPECT_EQ(UndoFolder(), Dir() / "sauve");
    EXPECT_NE(otherSnapshot->parent_path(), UndoFolder());
    EXPECT_EQ(messages.Count(), 0);
}

// The second program, started while another runs in the folder: its snapshots go to a
// folder of its own and never touch the first one's; at its close the state file takes its
// state and its folder goes. Once the first program has died, the next one takes "sauve".
TEST_F(TwoProgramsTest, TheSecondProgramKeepsItsSnapshotsApartUntilItEnds) {
    WriteStateFile("x^3", "x+5");
    LaunchOther();
    ASSERT_TRUE(WaitForSnapshotOf("x^3")) << "the first program took no snapshot";
    const fs::path shared = Dir() / "sauve" / "bak1.fct";
    ASSERT_TRUE(fs::exists(shared));
    const std::string before = ReadAll(shared);

    Start(QuimbelProgram());
    EXPECT_EQ(F(), "x^3");
    const fs::path own = UndoFolder();
    EXPECT_NE(own, Dir() / "sauve");
    EXPECT_EQ(own.parent_path(), Dir() / "sauve");
    Change(Form1->Edit1, "x");
    Change(Form1->Edit1, "x+1");
    Undo();
    EXPECT_EQ(F(), "x");
    Undo();
    EXPECT_EQ(F(), "x^3");
    EXPECT_EQ(G(), "x+5");
    Undo();
    EXPECT_EQ(F(), "x^3");
    Redo();
    EXPECT_EQ(F(), "x");
    EXPECT_EQ(ReadAll(shared), before);
    EXPECT_FALSE(fs::exists(Dir() / "sauve" / "bak2.fct"));

    uitest::Close(Form1);
    EndProgram();
    EXPECT_FALSE(fs::exists(own));
    EXPECT_EQ(ValueOf(ReadFileLines(StateFile()), 1), "x");
    EXPECT_EQ(ReadAll(shared), before);

    other.Stop();  // ends without closing its window: its lock is all it leaves
    Start(QuimbelProgram());
    EXPECT_EQ(UndoFolder(), Dir() / "sauve");
    EXPECT_EQ(ValueOf(ReadFileLines(shared), 1), "x");
    EXPECT_EQ(messages.Count(), 0);
}

}  // namespace
}  // namespace settingstest
