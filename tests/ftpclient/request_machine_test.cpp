// The request machine and the client's own states as their log tells them: an upload
// passes through its steps, reply states and client states in one fixed sequence, in
// active and in passive mode, and a move the client never makes is refused and reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ftp/socket_logger.h"
#include "ftpclient/ftp_test_support.h"
#include "support/real_peer.h"

namespace {

// A logger that keeps the lines of the request machine (steps and request states) or,
// when asked, those of the client's own states.
class MachineLog {
public:
    explicit MachineLog(TLogOptions Options, bool ClientStates = false) {
        FLogger.SetLogOptions(Options);
        FLogger.SetOnSocketLogEvent([this, ClientStates](TSocketComponent*, TLogOption, const std::string& Msg) {
            const bool kept = ClientStates ? Msg.rfind("! Client state ", 0) == 0
                                           : Msg.rfind("! Step ", 0) == 0 || Msg.rfind("! Request state ", 0) == 0;
            if (kept) Lines.push_back(Msg);
        });
    }
    TSocketLogger* Logger() { return &FLogger; }
    std::vector<std::string> Lines;

private:
    TSocketLogger FLogger;
};

class FtpRequestMachine : public FtpClientTest {};

}  // namespace

TEST_F(FtpRequestMachine, AnUploadLogsEachMoveOldToNewInActiveAndPassiveMode) {
    LoopbackFtpServer server;
    if (!server.Start()) PEER_UNAVAILABLE() << server.Reason();
    const std::filesystem::path local = server.Root().parent_path() / "curve.jpg";
    WriteAll(local, RandomBytes(5000, 5));
    for (const bool passive : {false, true}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        MachineLog log({loDestEvent, loProtSpecErr, loProtSpecDump});
        TestFtpClient client;
        client.Passive = passive;
        PointAtLoopback(client, server.Port(), "alice", "s3cret");
        ASSERT_EQ(client.Run([&] { client.StartConnect(); }), 0);
        ASSERT_EQ(client.Run([&] { client.CmdType(); }), 0);
        client.SetLocalFileName(local.string());
        client.HostFileName = "curve.jpg";

        client.SetSocketLogger(log.Logger());
        EXPECT_EQ(client.Run([&] { client.StartPut(); }), 0);
        client.SetSocketLogger(nullptr);
        const std::vector<std::string> expected = {
            "! Step stepTypeSet -> stepNone",
            "! Step stepNone -> stepPort",
            "! Request state rsIdle -> rsCommandReply",
            "! Request state rsCommandReply -> rsIdle",
            "! Step stepPort -> stepPut",
            "! Request state rsIdle -> rsPutFirstReply",
            "! Request state rsPutFirstReply -> rsPutFinalReply",
            "! Request state rsPutFinalReply -> rsIdle",
        };
        EXPECT_EQ(log.Lines, expected);
        EXPECT_EQ(client.RequestState(), rsIdle);
        EXPECT_EQ(ReadAll(server.Root() / "curve.jpg").size(), 5000u);
    }
}

TEST_F(FtpRequestMachine, AFinalReplyStateWithoutItsGoAheadIsRefusedAndReported) {
    MachineLog log({loDestEvent, loProtSpecErr});
    TestFtpClient client;
    client.SetSocketLogger(log.Logger());

    client.SetRequestState(rsPutFinalReply);
    EXPECT_EQ(client.RequestState(), rsIdle);
    ASSERT_EQ(client.Errors.size(), 1u);
    EXPECT_EQ(client.Errors.back(), "Program error: request state rsIdle -> rsPutFinalReply refused");

    // A download's go-ahead leads to its own final reply only.
    client.SetRequestState(rsGetFirstReply);
    client.SetRequestState(rsPutFinalReply);
    EXPECT_EQ(client.RequestState(), rsGetFirstReply);
    client.SetRequestState(rsGetFinalReply);
    EXPECT_EQ(client.RequestState(), rsGetFinalReply);
    EXPECT_EQ(client.Errors.size(), 2u);
    client.SetSocketLogger(nullptr);

    // The moves made are not logged at the error level; the refusals are.
    const std::vector<std::string> expected = {
        "! Request state rsIdle -> rsPutFinalReply refused",
        "! Request state rsGetFirstReply -> rsPutFinalReply refused",
    };
    EXPECT_EQ(log.Lines, expected);
}

TEST_F(FtpRequestMachine, AnUploadLogsEachClientStateMoveOldToNewInActiveAndPassiveMode) {
    LoopbackFtpServer server;
    if (!server.Start()) PEER_UNAVAILABLE() << server.Reason();
    const std::filesystem::path local = server.Root().parent_path() / "curve.jpg";
    WriteAll(local, RandomBytes(5000, 6));
    for (const bool passive : {false, true}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        MachineLog log({loDestEvent, loProtSpecErr, loProtSpecDump}, true);
        TestFtpClient client;
        client.Passive = passive;
        PointAtLoopback(client, server.Port(), "alice", "s3cret");
        ASSERT_EQ(client.Run([&] { client.StartConnect(); }), 0);
        client.SetLocalFileName(local.string());
        client.HostFileName = "curve.jpg";
        std::vector<TFtpClientState> notified;
        client.OnStateChange = [&](TCustomFtpCli* Sender) { notified.push_back(Sender->ClientState()); };

        client.SetSocketLogger(log.Logger());
        EXPECT_EQ(client.Run([&] { client.StartPut(); }), 0);
        client.SetSocketLogger(nullptr);
        // PORT is judged like any command; the 227 of PASV keeps the client in the
        // passive reply state until the data connection is up and STOR goes out.
        const std::vector<std::string> expected =
            passive ? std::vector<std::string>{"! Client state fcsReady -> fcsWaitingReply",
                                               "! Client state fcsWaitingReply -> fcsPassiveReply",
                                               "! Client state fcsPassiveReply -> fcsWaitingReply",
                                               "! Client state fcsWaitingReply -> fcsInternalReady",
                                               "! Client state fcsInternalReady -> fcsReady"}
                    : std::vector<std::string>{"! Client state fcsReady -> fcsWaitingReply",
                                               "! Client state fcsWaitingReply -> fcsInternalReady",
                                               "! Client state fcsInternalReady -> fcsWaitingReply",
                                               "! Client state fcsWaitingReply -> fcsInternalReady",
                                               "! Client state fcsInternalReady -> fcsReady"};
        EXPECT_EQ(log.Lines, expected);
        // Each move logged is a move announced.
        EXPECT_EQ(notified.size(), expected.size());
        EXPECT_EQ(client.ClientState(), fcsReady);
        EXPECT_TRUE(client.Errors.empty());
        EXPECT_EQ(ReadAll(server.Root() / "curve.jpg").size(), 5000u);
    }
}

TEST_F(FtpRequestMachine, AClientStateMoveTheClientNeverMakesIsRefusedAndReported) {
    MachineLog log({loDestEvent, loProtSpecErr}, true);
    TestFtpClient client;
    int notified = 0;
    client.OnStateChange = [&](TCustomFtpCli*) { ++notified; };
    client.SetSocketLogger(log.Logger());

    // Connected follows a greeting only, and a passive reply a command.
    client.SetClientState(fcsConnected);
    client.SetClientState(fcsPassiveReply);
    EXPECT_EQ(client.ClientState(), fcsReady);
    ASSERT_EQ(client.Errors.size(), 2u);
    EXPECT_EQ(client.Errors.front(), "Program error: client state fcsReady -> fcsConnected refused");

    // While aborting, nothing but the end of the abort (or ABOR and QUIT going out) moves it.
    client.SetClientState(fcsAbort);
    client.SetClientState(fcsInternalReady);
    client.SetClientState(fcsNotConnected);
    client.SetClientState(fcsDnsLookup);
    EXPECT_EQ(client.ClientState(), fcsAbort);
    client.SetClientState(fcsReady);
    EXPECT_EQ(client.ClientState(), fcsReady);
    EXPECT_EQ(client.Errors.size(), 5u);
    EXPECT_EQ(notified, 2);
    client.SetSocketLogger(nullptr);

    const std::vector<std::string> expected = {
        "! Client state fcsReady -> fcsConnected refused",
        "! Client state fcsReady -> fcsPassiveReply refused",
        "! Client state fcsAbort -> fcsInternalReady refused",
        "! Client state fcsAbort -> fcsNotConnected refused",
        "! Client state fcsAbort -> fcsDnsLookup refused",
    };
    EXPECT_EQ(log.Lines, expected);
}
