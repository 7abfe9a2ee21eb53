// The client's own state machine, in one place: where the client stands between its
// connection and its requests. SetClientState is the only way ClientState changes.
//
//   state               entered when                                   from
//   fcsDnsLookup        StartOpen looks the host up                    a ready state
//   fcsWaitingGreeting  the lookup is done, the connection is made     fcsDnsLookup, or a ready
//                                                                      state (a QUIT ended the
//                                                                      request before the lookup)
//   fcsConnected        the greeting 220 came                          fcsWaitingGreeting only
//   fcsWaitingReply     a command went out (ABOR and QUIT whatever     any state
//                       runs)
//   fcsPassiveReply     PASV was answered with 227                     fcsWaitingReply only
//   fcsInternalReady    a step ended and the next one may start, or    any state but fcsAbort
//                       the control connection closed
//   fcsNotConnected     the control connection closed                  any state but fcsAbort
//   fcsAbort            Abort drops whatever runs                      any state
//   fcsReady            a request ended or was dropped                 any state
//
// The ready states are fcsReady, fcsInternalReady and fcsPassiveReply: a request may start
// in them (RequireReady).
#include "ftp/ftp_client.h"

namespace {

// Whether the client moves From -> To (see the table above).
constexpr bool MoveAllowed(TFtpClientState From, TFtpClientState To) {
    switch (To) {
    case fcsDnsLookup: return IsReadyState(From);
    case fcsWaitingGreeting: return From == fcsDnsLookup || IsReadyState(From);
    case fcsConnected: return From == fcsWaitingGreeting;
    case fcsPassiveReply: return From == fcsWaitingReply;
    case fcsInternalReady:
    case fcsNotConnected: return From != fcsAbort;
    case fcsWaitingReply:
    case fcsAbort:
    case fcsReady: return true;
    }
    return false;
}

}  // namespace

const char* FtpClientStateName(TFtpClientState State) {
    switch (State) {
    case fcsNotConnected: return "fcsNotConnected";
    case fcsReady: return "fcsReady";
    case fcsInternalReady: return "fcsInternalReady";
    case fcsDnsLookup: return "fcsDnsLookup";
    case fcsConnected: return "fcsConnected";
    case fcsAbort: return "fcsAbort";
    case fcsWaitingGreeting: return "fcsWaitingGreeting";
    case fcsWaitingReply: return "fcsWaitingReply";
    case fcsPassiveReply: return "fcsPassiveReply";
    }
    return "fcs?";
}

void TCustomFtpCli::SetClientState(TFtpClientState NewState) {
    const TFtpClientState old = FClientState;
    if (NewState == old) return;
    auto move = [&] { return std::string(FtpClientStateName(old)) + " -> " + FtpClientStateName(NewState); };
    if (!MoveAllowed(old, NewState)) {
        if (IsLogged(loProtSpecErr)) LogDebugText(loProtSpecErr, "! Client state " + move() + " refused");
        ReportError("Program error: client state " + move() + " refused");
        return;
    }
    if (IsLogged(loProtSpecDump)) LogDebugText(loProtSpecDump, "! Client state " + move());
    FClientState = NewState;
    NotifyStateChange();
}
