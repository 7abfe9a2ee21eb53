// The real-valued rows (label sizes and positions) at the ends of the double range: every
// value saved reads back, the largest ones exactly, and the texts of ordinary values keep
// their 15 digits.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <variant>

#include "settings/settings_kinds.h"
#include "sound/vartelo_program.h"
#include "tests/settings/settings_fixture.h"

namespace settingstest {
namespace {

using RealRowsTest = SettingsTest;
using Limits = std::numeric_limits<double>;

struct RealCase {
    double value;
    double loaded;     // what the next load gives
    const char* text;  // the line written
};

// The extremes, their neighbours and values at the rounding edges of the 15-digit text.
const RealCase Cases[] = {
    {Limits::max(), Limits::max(), "1,7976931348623157E308"},
    {-Limits::max(), -Limits::max(), "-1,7976931348623157E308"},
    {1.7976931348623155e308, 1.7976931348623155e308, "1,7976931348623155E308"},
    {-1.7976931348623153e308, -1.7976931348623153e308, "-1,7976931348623153E308"},
    {1.797693134862315e308, 1.79769313486231e308, "1,79769313486231E308"},
    {Limits::infinity(), Limits::max(), "1,7976931348623157E308"},
    {-Limits::infinity(), -Limits::max(), "-1,7976931348623157E308"},
    {Limits::min(), 2.2250738585072e-308, "2,2250738585072E-308"},
    {-Limits::min(), -2.2250738585072e-308, "-2,2250738585072E-308"},
    {Limits::denorm_min(), Limits::denorm_min(), "4,94065645841247E-324"},
    {-Limits::denorm_min(), -Limits::denorm_min(), "-4,94065645841247E-324"},
    {1.2345e-315, 1.2345e-315, "1,23450000144329E-315"},
    {9.999999999999995e-5, 1e-4, "0,0001"},
    {999999999999999.5, 1e15, "1E15"},
    {999999999999999.0, 999999999999999.0, "999999999999999"},
    {0.1 + 0.2, 0.3, "0,3"},
    {-1.5e-7, -1.5e-7, "-1,5E-7"},
    {0.05, 0.05, "0,05"},
};
constexpr size_t CaseCount = std::size(Cases);

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Each round gives the real rows the cases in turn, shifted by one row, so that every
// row meets every case; the file written is read back, then written again unchanged.
TEST_F(RealRowsTest, EveryRealRowReadsBackItsExtremes) {
    Start(VarteloProgram());
    BuildSettingsTable(1);
    std::vector<int> rows;
    for (int i = 1; i <= SettingsTable.Count; ++i)
        if (SettingsTable.Row(i).Kind == skRealVar) rows.push_back(i);
    ASSERT_EQ(rows.size(), 36u);
    const auto target = [&](size_t k) -> double& { return *std::get<double*>(SettingsTable.Row(rows[k]).Target[0]); };

    for (size_t round = 0; round < CaseCount; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (size_t k = 0; k < rows.size(); ++k) target(k) = Cases[(k + round) % CaseCount].value;
        SaveSettings("reels.fct", 1);
        const std::string written = ReadAll(Dir() / "reels.fct");
        const std::vector<std::string> lines = ReadFileLines(Dir() / "reels.fct");
        for (size_t k = 0; k < rows.size(); ++k) {
            const RealCase& c = Cases[(k + round) % CaseCount];
            EXPECT_EQ(ValueOf(lines, rows[k]), c.text) << "row " << rows[k];
            target(k) = 12345;
        }
        LoadSettings(Dir() / "reels.fct", 1);
        for (size_t k = 0; k < rows.size(); ++k) {
            const RealCase& c = Cases[(k + round) % CaseCount];
            EXPECT_TRUE(SameBits(target(k), c.loaded)) << "row " << rows[k] << ": " << c.text << " read as " << target(k);
        }
        EXPECT_EQ(SettingsFileText(1), written);
    }
}

// The doubles up to the last one whose 15-digit text reads back keep their 15 digits.
TEST_F(RealRowsTest, OnlyTheValuesBeyondFifteenDigitsGetMore) {
    EXPECT_EQ(RealSettingText(1.7976931348623147e308), "1,79769313486231E308");
    EXPECT_EQ(RealSettingText(-1.7976931348623149e308), "-1,79769313486231E308");
    EXPECT_EQ(RealSettingText(1.7976931348623151e308), "1,7976931348623151E308");
    EXPECT_EQ(RealSettingText(1.7976931348623153e308), "1,7976931348623153E308");
}

}  // namespace
}  // namespace settingstest
