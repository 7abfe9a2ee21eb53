// Both programs start maximised; "Restaurer" through the window manager gives the window
// its design size (1149 x 853), or the work area's size where that is smaller, centred,
// with its whole frame on the screen.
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

class RestoredWindow : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(RestoredWindow, TakesItsDesignSizeCentredInsideTheWorkArea) {
    const ScreenCase& c = GetParam();
    DesktopSession desktop;
    if (!desktop.Start(c.width, c.height)) PEER_UNAVAILABLE() << desktop.Problem();
    XProbe& x = desktop.Probe();
    const XRect area = x.WorkArea().value_or(x.Screen());

    TempFolder folder;
    PeerProcess program;
    ASSERT_TRUE(desktop.Launch(program, std::string(PROGRAMS_DIR) + "/" + c.program, folder.Path()));
    const std::uint32_t window = WaitForWindowTitled(x, c.program, 20000);
    ASSERT_NE(window, 0u) << c.program << " shows no window";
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
    const std::string where = std::string(c.program) + " at " + std::to_string(c.width) + "x" +
                              std::to_string(c.height) + ": frame " + Describe(frame) + ", client " +
                              Describe(client) + ", work area " + Describe(area);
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

INSTANTIATE_TEST_SUITE_P(Screens, RestoredWindow,
                         ::testing::Values(ScreenCase{"Vartelo", 1024, 768}, ScreenCase{"Vartelo", 1280, 900},
                                           ScreenCase{"Vartelo", 1920, 1080}, ScreenCase{"Quimbel", 1024, 768},
                                           ScreenCase{"Quimbel", 1280, 900}, ScreenCase{"Quimbel", 1920, 1080}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return std::string(info.param.program) + "_" + std::to_string(info.param.width) +
                                    "x" + std::to_string(info.param.height);
                         });

}  // namespace
