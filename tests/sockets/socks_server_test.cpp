// The SOCKS client against real proxy servers on loopback: microsocks for SOCKS 5 (with
// and without user and password) and dante-server for SOCKS 4. The destination is a
// listener of the test itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ftp/name_resolution.h"
#include "ftp/sync_wsocket.h"
#include "sockets/socks_test_peers.h"
#include "support/real_peer.h"

namespace {

using SocksServers = WSocketTest;

// A destination that greets each connection and keeps what it receives.
struct Destination {
    // Filled by the data handler of every accepted peer, so bytes from all connections end up here
    // in arrival order.
    std::string Received;
    LoopbackServer Server{[this](TCustomWSocket& Peer) {
                              Peer.OnDataAvailable = [this](TCustomWSocket* Sender, std::uint16_t) {
                                  char buf[256];
                                  // At most 256 bytes per notification; a result of zero or below
                                  // appends nothing.
                                  const int n = Sender->Receive(buf, sizeof buf);
                                  if (n > 0) Received.append(buf, static_cast<std::size_t>(n));
                              };
                          },
                          [](TCustomWSocket& Peer) { Peer.SendStr("220 ready\r\n"); }};
};

void ConnectThrough(TWSocket& Client, const SocksServerPeer& Proxy, const std::string& Level, const std::string& Port) {
    ConnectThroughProxy(Client, Proxy.Port(), Level, "127.0.0.1", Port);
}

// The tunnel carries data both ways.
void ExpectWorkingTunnel(TWSocket& Client, SocksLog& Out, Destination& Dest) {
    // The greeting reaching the client proves the server-to-client direction; the USER line
    // reaching the destination then proves the other.
    ASSERT_TRUE(WaitFor([&] { return Out.Data == "220 ready\r\n"; })) << Out.Data;
    Client.SendStr("USER anonymous\r\n");
    ASSERT_TRUE(WaitFor([&] { return Dest.Received == "USER anonymous\r\n"; })) << Dest.Received;
}

TEST_F(SocksServers, Socks5WithoutAuthentication) {
    SocksServerPeer proxy;
    // Returns from the test here: skipped outside CI, failed under CI.
    if (!SocksServerPeer::StartMicrosocks(proxy)) PEER_UNAVAILABLE() << proxy.Reason();
    Destination dest;
    TWSocket client;
    SocksLog out(client);
    ConnectThrough(client, proxy, "5", dest.Server.Port());
    ASSERT_TRUE(WaitFor([&] { return !out.Connected.empty(); })) << proxy.LogText();
    // Exactly one OnSessionConnected, with error 0.
    EXPECT_EQ(out.Connected, std::vector<int>{0});
    EXPECT_TRUE(IsDottedIp(client.BoundAddress())) << client.BoundAddress();
    ExpectWorkingTunnel(client, out, dest);
    // No user and password negotiation ran for a proxy that asks for none.
    EXPECT_TRUE(out.AuthStates.empty());
    client.Close();
    // Closing adds no second OnSessionConnected.
    EXPECT_EQ(out.Connected.size(), 1u);
}

TEST_F(SocksServers, Socks5WithUserAndPassword) {
    SocksServerPeer proxy;
    // This proxy requires these credentials, so only a client sending them gets through.
    if (!SocksServerPeer::StartMicrosocks(proxy, "anna", "s3cret")) PEER_UNAVAILABLE() << proxy.Reason();
    Destination dest;
    TWSocket client;
    SocksLog out(client);
    UseUsercode(client, "anna", "s3cret");
    ConnectThrough(client, proxy, "5", dest.Server.Port());
    ASSERT_TRUE(WaitFor([&] { return !out.Connected.empty(); })) << proxy.LogText();
    EXPECT_EQ(out.Connected, std::vector<int>{0});
    // The authentication states arrive in this order: start, then success.
    EXPECT_EQ(out.AuthStates, (std::vector<int>{socksAuthStart, socksAuthSuccess}));
    ExpectWorkingTunnel(client, out, dest);

    // A wrong password is refused: one error, one OnSessionConnected, then the close.
    TWSocket intruder;
    SocksLog refused(intruder);
    UseUsercode(intruder, "anna", "guess");
    ConnectThrough(intruder, proxy, "5", dest.Server.Port());
    // A refusal is also reported through OnSessionConnected, so the wait needs both the closed
    // state and that event.
    ASSERT_TRUE(WaitFor([&] { return intruder.State() == wsClosed && !refused.Connected.empty(); }));
    // Dispatches anything still queued, so a duplicate event would show in the counts below.
    DrainMessages();
    // The same code reaches the error, connect and close handlers, each exactly once.
    EXPECT_EQ(refused.Errors, std::vector<int>{20015});
    EXPECT_EQ(refused.Connected, std::vector<int>{20015});
    EXPECT_EQ(refused.Closed, std::vector<int>{20015});
    // The refused client never reached the listener, so it still counts a single accepted peer.
    EXPECT_EQ(dest.Server.PeerCount(), 1u);  // only the first client got through
}

TEST_F(SocksServers, Socks5RefusedDestination) {
    SocksServerPeer proxy;
    if (!SocksServerPeer::StartMicrosocks(proxy)) PEER_UNAVAILABLE() << proxy.Reason();
    TWSocket client;
    SocksLog out(client);
    // A port with no listener, so the proxy's own connection to it fails.
    ConnectThrough(client, proxy, "5", ClosedLoopbackPort());
    ASSERT_TRUE(WaitFor([&] { return client.State() == wsClosed && !out.Connected.empty(); })) << proxy.LogText();
    EXPECT_EQ(out.Errors, std::vector<int>{20008});
    EXPECT_EQ(out.Connected, std::vector<int>{20008});
}

TEST_F(SocksServers, Socks4SuccessAndRefusal) {
    Destination dest;
    // Chosen before the proxy starts because StartDante takes it as the destination its rules
    // refuse.
    const std::string blocked = ClosedLoopbackPort();
    SocksServerPeer proxy;
    if (!SocksServerPeer::StartDante(proxy, blocked)) PEER_UNAVAILABLE() << proxy.Reason();

    TWSocket client;
    SocksLog out(client);
    // Set on the field directly, not through UseUsercode; SOCKS 4 carries this user id in its
    // request.
    client.SocksUsercode = "ftpuser";
    ConnectThrough(client, proxy, "4", dest.Server.Port());
    ASSERT_TRUE(WaitFor([&] { return !out.Connected.empty(); })) << proxy.LogText();
    EXPECT_EQ(out.Connected, std::vector<int>{0}) << proxy.LogText();
    ExpectWorkingTunnel(client, out, dest);

    // The rules refuse this destination: reply 91.
    TWSocket refusedClient;
    SocksLog refused(refusedClient);
    ConnectThrough(refusedClient, proxy, "4", blocked);
    // Waits for both the closed state and the connect event, as with the wrong password above.
    ASSERT_TRUE(WaitFor([&] { return refusedClient.State() == wsClosed && !refused.Connected.empty(); }))
        << proxy.LogText();
    EXPECT_EQ(refused.Errors, std::vector<int>{20016});
    EXPECT_EQ(refused.Connected, std::vector<int>{20016});
    EXPECT_EQ(refused.Closed, std::vector<int>{20016});
}

}  // namespace
