// The control connection's events: the host lookup, the connection, the replies cut
// into lines (greeting, multi-line replies, FEAT lines) and the close.
#include <cstring>

#include "engine/text_helpers.h"
#include "ftp/ftp_client.h"
#include "ftp/ftp_text_helpers.h"

namespace {

// The text without leading and trailing blanks and control characters.
std::string Trimmed(const std::string& Text) {
    // Bytes at or below a blank count as blanks, so tabs, CR, LF and other control characters are
    // cut at both ends; a text made only of such bytes gives an empty string.
    std::size_t first = 0;
    std::size_t last = Text.size();
    while (first < last && static_cast<unsigned char>(Text[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(Text[last - 1]) <= ' ') --last;
    return Text.substr(first, last - first);
}

// rfind starting at index 0 can only match at index 0, so this is true only when Text begins with
// Prefix.
bool StartsWith(const std::string& Text, const char* Prefix) {
    return Text.rfind(Prefix, 0) == 0;
}

// True when Needle occurs in Text at a 1-based position after Position.
bool FoundAfter(const std::string& Text, const char* Needle, std::size_t Position) {
    // For "PROT C;P" the search starts at index 5, just past "PROT ", so the P of PROT itself is
    // never taken for a P in the list.
    return Text.find(Needle, Position) != std::string::npos;
}

// The cap is checked before each append, so one last line may carry AllReplies a little past this
// size; after that it stops growing.
constexpr std::size_t kAllRepliesLimit = 65536;

}  // namespace

// New bytes are added after whatever the last call kept. The buffer always ends with a NUL. Each
// complete line then becomes LastResponse and is judged by the client state.
void TCustomFtpCli::ControlDataAvailable(TCustomWSocket*, std::uint16_t ErrCode) {
    if (!ControlSocket) return;
    // One byte is kept for the NUL. For example, with a ReplyBufferSize of 4096 and 4095 bytes
    // held, room is 0 and nothing is read.
    const int room = ReplyBufferSize - 1 - ReplyBufferCount;
    if (room <= 0) return;
    const int received = ControlSocket->Receive(ReplyBuffer.data() + ReplyBufferCount, room);
    if (received <= 0) return;
    ReplyBufferCount += received;
    ReplyBuffer[static_cast<std::size_t>(ReplyBufferCount)] = 0;

    // Complete lines are taken one by one. A partial line at the end breaks out of the loop and
    // waits for the next read.
    while (ReplyBufferCount > 0) {
        const char* data = ReplyBuffer.data();
        const std::size_t fill = static_cast<std::size_t>(ReplyBufferCount);
        if (SkipToLineEnd) {
            // The rest of a line that was cut: dropped up to and with its LF, so that
            // nothing inside it is read as a reply of its own.
            const void* lf = std::memchr(data, '\n', fill);
            // Without an LF the whole fill is dropped and skipping goes on in the next read. The
            // memmove moves fill - dropped + 1 bytes so that the NUL travels with the data.
            const std::size_t dropped = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1 : fill;
            if (lf) SkipToLineEnd = false;
            std::memmove(ReplyBuffer.data(), ReplyBuffer.data() + dropped, fill - dropped + 1);
            ReplyBufferCount -= static_cast<std::int32_t>(dropped);
            continue;
        }
        std::size_t lineLength = 0;
        std::size_t consumed = 0;
        // With ftpAcceptLF a bare LF ends a line, and a CR before it is stripped later. Otherwise
        // only CRLF ends a line, so a lone LF stays inside the line.
        if (Options.Contains(ftpAcceptLF)) {
            const void* lf = std::memchr(data, '\n', fill);
            if (lf) {
                lineLength = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
                consumed = lineLength + 1;
            }
        } else {
            // Stopping at i + 1 < fill leaves a CR at the very end to wait for its LF in the next
            // read.
            for (std::size_t i = 0; i + 1 < fill; ++i) {
                if (data[i] == '\r' && data[i + 1] == '\n') {
                    lineLength = i;
                    consumed = i + 2;
                    break;
                }
            }
        }
        if (consumed == 0) {
            // A line that fills the whole buffer without a line end can never be
            // completed there: its first 4095 bytes are taken as the line and the rest
            // is skipped up to the next LF.
            if (ReplyBufferCount < ReplyBufferSize - 1) break;
            lineLength = fill;
            consumed = fill;
            SkipToLineEnd = true;
        }

        std::string line(data, lineLength);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        // Every line, including the middle lines of a multi-line reply, becomes LastResponse and
        // goes to OnResponse before it is judged.
        LastResponse = line;
        if (AllReplies.size() < kAllRepliesLimit) AllReplies += LastResponse + "\r\n";
        if (OnResponse) OnResponse(this);
        if (IsLogged(loProtSpecDump)) LogDebugText(loProtSpecDump, ">|" + LastResponse + "|\r\n");

        // The consumed bytes are removed, and the NUL moves with the rest.
        std::memmove(ReplyBuffer.data(), ReplyBuffer.data() + consumed, fill - consumed + 1);
        ReplyBufferCount -= static_cast<std::int32_t>(consumed);

        // This call sets StatusCode and follows MultiLineCode, so it runs once per line, before
        // any state check.
        const bool final = IsFinalReplyLine(line);

        if (ClientState() == fcsWaitingGreeting) {
            ShowLastReply();
            // 120: the server will be ready later; its 220 is still to come.
            if (!final || StatusCode == 120) continue;
            ReplyAwaited = false;
            // Any final code other than 220 closes the connection, and the request then ends in
            // ControlClosed with this code. Lines still held are left unread.
            if (StatusCode != 220) {
                KeepFirstError();
                RequestResult = StatusCode;
                if (ControlSocket) ControlSocket->Close();
                return;
            }
            // The state is set before OnSessionConnected is called, so the handler already sees a
            // connected client.
            SetClientState(fcsConnected);
            if (OnSessionConnected) OnSessionConnected(this, ErrCode);
            FinishRequest(0);
            continue;
        }

        if (ClientState() == fcsWaitingReply) {
            if (CurrentStep() == stepFeat) NoteFeatureLine(line);
            // StatusCode here comes from the reply's first line. "250-Listing" sets 250; the next
            // line, " type=file;size=9; a.txt", starts with a blank rather than a digit, so it
            // leaves StatusCode as it was and is kept as the MLST result.
            if (CurrentStep() == stepMlst && line.size() > 4 && StatusCode == 250 && line[0] == ' ')
                MlstResultText = Trimmed(line);
            if (!final) {
                ShowLastReply();
                continue;
            }
            // A false result stops reading for this call; any held lines wait for the next one.
            if (!HandleFinalReply()) return;
            continue;
        }

        // In any other state a line is only shown.
        ShowLastReply();
    }
}

// A line shorter than three bytes, or not starting with three digits, is never final and leaves
// StatusCode alone. Example: "150-Opening" records 150 and returns false; "226 x" inside that
// reply stays non-final; "150 Done" ends it and resets MultiLineCode to -1.
bool TCustomFtpCli::IsFinalReplyLine(const std::string& Line) {
    if (Line.size() < 3 || !IsDigit(Line[0]) || !IsDigit(Line[1]) || !IsDigit(Line[2])) return false;
    const std::int32_t code = (Line[0] - '0') * 100 + (Line[1] - '0') * 10 + (Line[2] - '0');
    // A bare "220" counts as final outside a multi-line reply, but inside one the size check
    // rejects it.
    const char after = Line.size() > 3 ? Line[3] : ' ';
    if (MultiLineCode >= 0) {
        // Inside a multi-line reply only its own code followed by a blank ends it.
        if (code != MultiLineCode || Line.size() < 4 || after != ' ') return false;
        MultiLineCode = -1;
        StatusCode = code;
        return true;
    }
    StatusCode = code;
    if (after == '-') {
        MultiLineCode = code;
        return false;
    }
    return true;
}

// Flags are only ever added here; StartOpen clears them for a new session.
void TCustomFtpCli::NoteFeatureLine(const std::string& Line) {
    const std::string feature = Trimmed(Line);
    if (StartsWith(feature, "MDTM YYYYMMDDHHMMSS[+-TZ]")) FeatureFlags |= FeatMdtmSet;
    if (feature == "MDTM") FeatureFlags |= FeatMdtm;
    if (feature == "SIZE") FeatureFlags |= FeatSize;
    if (feature == "REST STREAM") FeatureFlags |= FeatRestStream;
    if (StartsWith(feature, "MLST")) {
        FeatureFlags |= FeatMlst;
        // With "MLST type*;size*;" the facts kept are "type*;size*;", at most 99 characters from
        // index 5.
        if (feature.size() > 6) MlstFactsText = Trimmed(feature.substr(5, 99));
    }
    if (feature == "MFMT") FeatureFlags |= FeatMfmt;
    if (feature == "MD5") FeatureFlags |= FeatMd5;
    if (StartsWith(feature, "AUTH")) {
        if (FoundAfter(feature, "SSL", 5)) FeatureFlags |= FeatAuthSsl;
        if (FoundAfter(feature, "TLS", 5)) FeatureFlags |= FeatAuthTls;
    }
    if (StartsWith(feature, "PROT")) {
        if (FoundAfter(feature, "C", 5)) FeatureFlags |= FeatProtC;
        if (FoundAfter(feature, "P", 5)) FeatureFlags |= FeatProtP;
    }
    if (feature == "PBSZ") FeatureFlags |= FeatPbsz;
    if (feature == "CCC") FeatureFlags |= FeatCcc;
    if (StartsWith(feature, "XCRC")) FeatureFlags |= FeatXcrc;
    if (StartsWith(feature, "MODE Z")) FeatureFlags |= FeatModeZ;
}

void TCustomFtpCli::ControlLookupDone(TCustomWSocket*, std::uint16_t ErrCode) {
    // RequestResult holds 500, while FinishRequest gets the socket error itself.
    if (ErrCode != 0) {
        LastResponse = "500 DNS lookup error - " + FormatSocketError(ErrCode);
        StatusCode = 500;
        RequestResult = 500;
        KeepFirstError();
        FinishRequest(ErrCode);
        return;
    }
    if (!ControlSocket) return;
    ResolvedAddress = ControlSocket->DnsResult();
    try {
        ControlSocket->SetAddr(ResolvedAddress);
        ControlSocket->SetLocalAddr(LocalAddr);
        ControlSocket->SetProto("tcp");
        if (ConnectionKind == ftpProxy && !ProxyPort.empty())
            ControlSocket->SetPort(ProxyPort);
        else
            ControlSocket->SetPort(Port);
        // The greeting state and ReplyAwaited are set before Connect, so the first lines are read
        // as the greeting and a close before it counts as a failure.
        SetClientState(fcsWaitingGreeting);
        ReplyAwaited = true;
        ControlSocket->Connect();
    } catch (const std::exception& E) {
        FailRequestWith(E);
    }
}

void TCustomFtpCli::ControlConnected(TCustomWSocket*, std::uint16_t ErrCode) {
    if (ErrCode != 0) {
        LastResponse = "500 Connect error - " + FormatSocketError(ErrCode);
        StatusCode = 500;
        RequestResult = 500;
        KeepFirstError();
        ContinueSteps = false;
        // The request ends before the socket is closed, and the client returns to ready after
        // that.
        FinishRequest(ErrCode);
        if (ControlSocket) ControlSocket->Close();
        SetClientState(fcsReady);
        return;
    }
    ConnectedFlag = true;
}

void TCustomFtpCli::ControlClosed(TCustomWSocket*, std::uint16_t ErrCode) {
    if (ConnectedFlag) {
        ConnectedFlag = false;
        if (ClientState() != fcsAbort) SetClientState(fcsNotConnected);
        if (OnSessionClosed) OnSessionClosed(this, ErrCode);
    }
    // A socket error takes precedence. A clean close with no reply awaited keeps RequestResult as
    // it was, for example 0 after QUIT, or the greeting's code after a refused greeting.
    if (ClientState() != fcsAbort) SetClientState(fcsInternalReady);
    if (ErrCode != 0) {
        LastResponse = "500 Control connection closed - " + FormatSocketError(ErrCode);
        StatusCode = 500;
        RequestResult = 500;
        KeepFirstError();
    } else if (ReplyAwaited && ClientState() != fcsAbort) {
        // The server hung up while a reply was still awaited: that request failed.
        LastResponse = "500 Control connection closed.";
        StatusCode = 500;
        RequestResult = 500;
        KeepFirstError();
    }
    // Cleared so that a later close is not counted against another request.
    ReplyAwaited = false;
    FinishRequest(static_cast<std::uint16_t>(RequestResult));
}
