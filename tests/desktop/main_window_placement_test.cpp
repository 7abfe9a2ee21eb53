// Both programs started as a user starts them, under a window manager on screens of three
// sizes. Maximised, the main window keeps its whole frame (title bar, and at the bottom the
// x graduation and the legend line) inside the work area; "Restaurer" through the window
// manager gives it its design size (1149 x 853), or the work area's size where that is
// smaller, centred, with its whole frame on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "desktop/desktop_session.h"
#include "support/real_peer.h"

namespace {

constexpr int DesignWidth = 1149;
constexpr int DesignHeight = 853;

struct ScreenCase {
    const char* program;
    int width;
    int height;
};

// Starts the case's program on a screen of its size and waits for its window.
class MainWindowPlacement : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override {
        const ScreenCase& c = GetParam();
        if (!desktop.Start(c.width, c.height)) PEER_UNAVAILABLE() << desktop.Problem();
        area = Probe().WorkArea().value_or(Probe().Screen());
        ASSERT_TRUE(desktop.Launch(program, std::string(PROGRAMS_DIR) + "/" + c.program, folder.Path()));
        window = WaitForWindowTitled(Probe(), c.program, 20000);
        ASSERT_NE(window, 0u) << c.program << " shows no window";
    }

    XProbe& Probe() { return desktop.Probe(); }
    std::string Where() const {
        const ScreenCase& c = GetParam();
        return std::string(c.program) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height);
    }

    DesktopSession desktop;
    TempFolder folder;
    PeerProcess program;
    XRect area{};
    std::uint32_t window = 0;
};

TEST_P(MainWindowPlacement, MaximisedFrameFitsTheWorkArea) {
    XProbe& x = Probe();
    XRect frame;
    WaitForSettledFrame(
        x, window,
        [&](const XRect& f) {
            frame = f;
            return x.Maximised(window) && f.Inside(area);
        },
        5000);
    EXPECT_TRUE(x.Maximised(window)) << Where();
    EXPECT_TRUE(frame.Inside(area)) << Where() << ": frame " << Describe(frame) << ", work area " << Describe(area);
    // Maximised: it fills the work area (less a few pixels of border at most).
    EXPECT_GE(frame.width, area.width - 8);
    EXPECT_GE(frame.height, area.height - 8);
    EXPECT_TRUE(program.Running());
}

TEST_P(MainWindowPlacement, RestoredTakesItsDesignSizeCentredInsideTheWorkArea) {
    XProbe& x = Probe();
    ASSERT_TRUE(WaitForSettledFrame(x, window, [&](const XRect&) { return x.Maximised(window); }, 5000))
        << "not maximised";

    x.Unmaximise(window);
    XRect frame;
    // Restored, and placed (the program may place the window once the frame is known).
    WaitForSettledFrame(
        x, window,
        [&](const XRect& f) {
            frame = f;
            return !x.Maximised(window) && f.Inside(area);
        },
        5000);
    const XRect client = x.ClientOf(window).value_or(XRect{});
    const std::string where =
        Where() + ": frame " + Describe(frame) + ", client " + Describe(client) + ", work area " + Describe(area);
    EXPECT_FALSE(x.Maximised(window)) << where;
    EXPECT_TRUE(frame.Inside(area)) << where;
    // The frame's borders and title bar around the client.
    const int frameWidth = frame.width - client.width;
    const int frameHeight = frame.height - client.height;
    EXPECT_EQ(client.width, std::min(DesignWidth, area.width - frameWidth)) << where;
    EXPECT_EQ(client.height, std::min(DesignHeight, area.height - frameHeight)) << where;
    // Centred: the gaps on either side differ by a pixel at most.
    EXPECT_LE(std::abs((frame.x - area.x) - (area.Right() - frame.Right())), 1) << where;
    EXPECT_LE(std::abs((frame.y - area.y) - (area.Bottom() - frame.Bottom())), 1) << where;
    EXPECT_TRUE(program.Running());
}

INSTANTIATE_TEST_SUITE_P(Screens, MainWindowPlacement,
                         ::testing::Values(ScreenCase{"Vartelo", 1024, 768}, ScreenCase{"Vartelo", 1280, 900},
                                           ScreenCase{"Vartelo", 1920, 1080}, ScreenCase{"Quimbel", 1024, 768},
                                           ScreenCase{"Quimbel", 1280, 900}, ScreenCase{"Quimbel", 1920, 1080}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return std::string(info.param.program) + "_" + std::to_string(info.param.width) +
                                    "x" + std::to_string(info.param.height);
                         });

}  // namespace
