#pragma once
// A test that needs a real peer (the FTP server, a SOCKS server, an X server with its window
// manager) and finds it can't start:
//
//     if (!server.Start()) PEER_UNAVAILABLE() << server.Reason();
//
// Outside CI the test is skipped with the reason, which says what to install. Under CI (the
// variable CI is set) every peer is installed, so the same line fails the test: a missing
// package must not leave the suite green with the real-peer coverage silently gone.
#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {

inline bool UnderContinuousIntegration() {
    const char* value = std::getenv("CI");
    return value != nullptr && *value != '\0';
}

inline ::testing::TestPartResult::Type PeerUnavailableOutcome() {
    return UnderContinuousIntegration() ? ::testing::TestPartResult::kFatalFailure
                                        : ::testing::TestPartResult::kSkip;
}

inline const char* PeerUnavailablePrefix() {
    return UnderContinuousIntegration() ? "a real peer could not start under CI, where every peer is installed"
                                        : "a real peer could not start";
}

}  // namespace testsupport

// Used in place of GTEST_SKIP() where a real peer is missing; returns from the test (or its
// SetUp) like GTEST_SKIP() and FAIL() do.
#define PEER_UNAVAILABLE()                                                                    \
    return ::testing::internal::AssertHelper(::testsupport::PeerUnavailableOutcome(), __FILE__, \
                                             __LINE__, ::testsupport::PeerUnavailablePrefix()) = \
               ::testing::Message()
