// A real peer that can't start: skipped outside CI, a failure with its reason under CI.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/real_peer.h"

namespace {

// Sets or clears CI for one test, and puts back what was there.
class ContinuousIntegrationVariable {
public:
    explicit ContinuousIntegrationVariable(const char* value) {
        // Copied into a string rather than kept as a pointer, because the setenv or unsetenv below
        // may replace the storage that getenv returned.
        if (const char* old = std::getenv("CI")) previous_ = old;
        if (value) setenv("CI", value, 1);
        else unsetenv("CI");
    }
    ~ContinuousIntegrationVariable() {
        if (previous_) setenv("CI", previous_->c_str(), 1);
        else unsetenv("CI");
    }

private:
    // Empty when CI was unset before the test; the destructor then unsets CI instead of setting it
    // to an empty value.
    std::optional<std::string> previous_;
};

// PEER_UNAVAILABLE returns from this function as it would from a test body; the tests search for
// the quoted reason in the reported message.
void MissingServer() { PEER_UNAVAILABLE() << "the test server is not installed (scripts/setup installs it)"; }

struct Outcome {
    int reported = 0;
    ::testing::TestPartResult::Type type = ::testing::TestPartResult::kSuccess;
    std::string message;
};

// The fake reporter catches results on this thread only, so the skip or fatal failure lands in
// results instead of ending the running test; its scope closes before results are read.
Outcome OutcomeOfMissingServer() {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        MissingServer();
    }
    Outcome outcome;
    // Only the first result is examined; with none reported the outcome keeps zero and kSuccess.
    outcome.reported = results.size();
    if (outcome.reported > 0) {
        outcome.type = results.GetTestPartResult(0).type();
        outcome.message = results.GetTestPartResult(0).message();
    }
    return outcome;
}

TEST(PeerUnavailable, FailsWithTheReasonUnderContinuousIntegration) {
    // Both count as CI because UnderContinuousIntegration only asks for a set, non-empty value.
    for (const char* value : {"1", "true"}) {
        ContinuousIntegrationVariable ci(value);
        const Outcome outcome = OutcomeOfMissingServer();
        ASSERT_EQ(outcome.reported, 1);
        EXPECT_EQ(outcome.type, ::testing::TestPartResult::kFatalFailure) << value;
        EXPECT_NE(outcome.message.find("scripts/setup installs it"), std::string::npos) << outcome.message;
    }
}

TEST(PeerUnavailable, SkipsWithTheReasonElsewhere) {
    // Unset and empty both mean outside CI; the cast gives the initializer list the single element
    // type const char*.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        ContinuousIntegrationVariable ci(value);
        const Outcome outcome = OutcomeOfMissingServer();
        ASSERT_EQ(outcome.reported, 1);
        EXPECT_EQ(outcome.type, ::testing::TestPartResult::kSkip);
        EXPECT_NE(outcome.message.find("scripts/setup installs it"), std::string::npos) << outcome.message;
    }
}

}  // namespace
