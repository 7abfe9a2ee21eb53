// The tables that start-up fills: both programs start with every required entry filled,
// and an entry left empty is named instead of leaving a dead command behind.
#include <stdexcept>
#include <string>
#include <vector>

#include "application/startup.h"
#include "application/table_check.h"
#include "plotter/main_window_actions.h"
#include "plotter/main_window_hooks.h"
#include "plotter/redraw_pipeline.h"
#include "sound/vartelo_program.h"
#include "tests/plotter/program_harness.h"
#include "variants/quimbel_program.h"

namespace plottest {
namespace {

using Names = std::vector<std::string>;

class ProgramTablesTest : public ProgramTest {};

TEST_F(ProgramTablesTest, BothProgramsStartWithEveryRequiredEntryFilled) {
    for (const ProgramDescription* program : {&VarteloProgram(), &QuimbelProgram()}) {
        SCOPED_TRACE(program->Caption);
        EXPECT_NO_THROW(PrepareProgram(*program));
        EXPECT_EQ(UnfilledTableEntries(*program), Names{});
    }
    // What each program may leave empty: Quimbel has no sound and no walks made ahead,
    // Vartelo no "Normer" and "Centrer" of its own.
    EXPECT_FALSE(RedrawSteps().RebuildChannelSums);
    EXPECT_FALSE(RedrawSteps().WalkFunctionCurves);
    EXPECT_FALSE(VarteloProgram().Normer);
    EXPECT_FALSE(VarteloProgram().Centrer);
}

TEST_F(ProgramTablesTest, AnEmptyRequiredEntryIsNamedAndStopsTheStart) {
    ProgramDescription broken = VarteloProgram();
    broken.PlayMelody = nullptr;
    broken.Redraw.DrawAxesAndGrid = nullptr;
    broken.Redraw.RebuildChannelSums = nullptr;
    try {
        PrepareProgram(broken);
        ADD_FAILURE() << "the start went on";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Erreur de programme : entr\xE9" "es vides au d\xE9" "marrage : ProgramDescription.PlayMelody, "
                  "RedrawSteps.RebuildChannelSums, RedrawSteps.DrawAxesAndGrid");
    }
    // Without sound, the sound entries are not needed.
    broken.HasSound = false;
    broken.PlayMelody = nullptr;
    broken.Redraw.DrawAxesAndGrid = QuimbelProgram().Redraw.DrawAxesAndGrid;
    EXPECT_NO_THROW(PrepareProgram(broken));

    // The tables filled by the layers above are checked as they stand.
    PrepareProgram(QuimbelProgram());
    RedrawSteps().DrawLegend = nullptr;
    MainWindowActionTable().ShowDialog = nullptr;
    LifecycleHooks().SaveStateFile = nullptr;
    EXPECT_EQ(UnfilledTableEntries(QuimbelProgram()),
              (Names{"RedrawSteps.DrawLegend", "MainWindowActions.ShowDialog", "MainWindowHooks.SaveStateFile"}));
    // Start-up fills them again.
    PrepareProgram(QuimbelProgram());
    EXPECT_EQ(UnfilledTableEntries(QuimbelProgram()), Names{});
}

}  // namespace
}  // namespace plottest
