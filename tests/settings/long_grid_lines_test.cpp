// Grid lines longer than a grid can hold, in a state file or a curve file: what fits is
// loaded, the rest dropped, and every later save, "Nouveau", undo snapshot and close works.
#include <gtest/gtest.h>

#include "platform/ui/components.h"
#include "settings/settings_grid.h"
#include "sound/vartelo_program.h"
#include "tests/settings/settings_fixture.h"

namespace settingstest {
namespace {

using LongGridLineTest = SettingsTest;

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

constexpr int LastIndex = TStringGrid::MaxIndex;

// The melody line holds 70,000 columns and the scales line 70,000 rows.
TEST_F(LongGridLineTest, WhatFitsIsLoadedAndEverySaveWorks) {
    Start(VarteloProgram());
    Form1->Edit27->SetText("440");
    SaveSettings(StateFileName, 1);
    std::vector<std::string> lines = ReadFileLines(StateFile());
    std::string melodyLine = "Temps;5";
    for (int column = 2; column <= 70000; ++column) {
        melodyLine += ';';
        if (column == LastIndex - 1) melodyLine += "bord";
        if (column == LastIndex) melodyLine += "perdu";
    }
    melodyLine += ";|Dur\xE9" "e;7;|L1;A1>";
    lines[3 * 174 - 2] = melodyLine;
    lines[3 * 173 - 2] = "A1;1;|" + std::string(70000, '|') + "B1;2|";
    WriteAll(StateFile(), Joined(lines));

    Restart(VarteloProgram());
    EXPECT_EQ(messages.Count(), 0);
    TStringGrid* melody = Form1->ms;
    TStringGrid* scales = Form1->sg;
    EXPECT_EQ(melody->ColCount(), LastIndex);
    EXPECT_EQ(melody->RowCount(), 24);
    EXPECT_EQ(melody->Cell(1, 0), "5");
    EXPECT_EQ(melody->Cell(LastIndex - 1, 0), "bord");
    EXPECT_EQ(melody->Cell(LastIndex, 0), "");
    EXPECT_EQ(melody->Cell(1, 1), "7");              // the grid's next row goes on at its start
    EXPECT_EQ(melody->Cell(1, 2), "");               // the text after the last separator is dropped
    EXPECT_EQ(scales->RowCount(), LastIndex);
    EXPECT_EQ(scales->ColCount(), 16);
    EXPECT_EQ(scales->Cell(0, 0), "A1");
    EXPECT_EQ(scales->Cell(1, 0), "1");
    EXPECT_EQ(Form1->Edit26->Text(), "60");  // the rows after the grids are read
    EXPECT_EQ(Form1->Edit27->Text(), "440");

    // "Enregistrer Sous" writes the file, which reads back as the same grids.
    files.Pick(Dir() / "longue.fct");
    uitest::ClickMenu(Form1->Enregistrer1);
    EXPECT_EQ(messages.Count(), 0);
    const std::vector<std::string> saved = ReadFileLines(Dir() / "longue.fct");
    ASSERT_EQ(saved.size(), 537u);
    EXPECT_EQ(saved[3 * 174 - 2], GridToString(*melody));
    EXPECT_EQ(saved[3 * 173 - 2], GridToString(*scales));
    EXPECT_EQ(saved[3 * 174 - 2].find("perdu"), std::string::npos);

    // A change takes its snapshot, which undo takes back; "Nouveau" applies the defaults.
    const std::int32_t before = UndoCurrent;
    uitest::ReplaceText(Form1->Edit1, "x/2");
    uitest::PressKey(Form1->Edit1, VK_RETURN);
    EXPECT_EQ(UndoCurrent, before + 1);
    uitest::PressKey(Form1, 'Z', TShiftState{ssCtrl});
    EXPECT_EQ(Form1->Edit1->Text(), "");
    messages.Answer(mrYes);
    uitest::ClickMenu(Form1->Nouveau1);
    EXPECT_EQ(Form1->Edit27->Text(), "264");
    EXPECT_EQ(messages.Count(), 1);  // the confirmation alone

    // Closing saves the state without asking.
    scales->SetCell(3, 7, "C2");
    uitest::Close(Form1);
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_TRUE(ClosingFlag);
    Restart(VarteloProgram());
    EXPECT_EQ(Form1->ms->ColCount(), LastIndex);
    EXPECT_EQ(Form1->sg->RowCount(), LastIndex);
    EXPECT_EQ(Form1->sg->Cell(3, 7), "C2");
    EXPECT_EQ(messages.Count(), 1);
}

// A melody line of 70,000 columns and 70,000 rows: the grid grows only as far as its text
// stays a few megabytes, so that the saves still work and "Ouvrir" takes the file back.
TEST_F(LongGridLineTest, AGridLongInBothDirectionsStaysWithinItsBudget) {
    Start(VarteloProgram());
    SaveSettings(StateFileName, 1);
    std::vector<std::string> lines = ReadFileLines(StateFile());
    lines[3 * 174 - 2] = "a;" + std::string(70000, ';') + "|" + std::string(70000, '|') + "fin";
    WriteAll(StateFile(), Joined(lines));

    Restart(VarteloProgram());
    TStringGrid* melody = Form1->ms;
    EXPECT_EQ(melody->ColCount(), LastIndex);
    EXPECT_EQ(melody->Cell(0, 0), "a");
    const long long cells = (melody->ColCount() + 1LL) * (melody->RowCount() + 1LL);
    EXPECT_LE(cells, MaxGridTextCells);
    EXPECT_GT(cells, MaxGridTextCells - (melody->ColCount() + 1LL));  // it grew as far as it could
    const int rows = melody->RowCount();

    files.Pick(Dir() / "longue.fct");
    uitest::ClickMenu(Form1->Enregistrer1);
    uitest::Close(Form1);
    EXPECT_EQ(messages.Count(), 0);
    Restart(VarteloProgram());
    files.Pick(Dir() / "longue.fct");
    uitest::ClickMenu(Form1->Ouvri1);
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(Form1->ms->RowCount(), rows);
}

}  // namespace
}  // namespace settingstest
