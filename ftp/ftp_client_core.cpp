// The FTP client's life cycle, its properties, its hidden window and the small
// operations shared by every request: refusals, state changes, event triggers, the
// background-exception path and the abort.
#include "ftp/ftp_client.h"

#include "ftp/socket_window.h"
#include "ftp/tick_deadline.h"
#include "platform/messages/hidden_windows.h"
#include "platform/messages/message_queue.h"
#include "platform/messages/ticks.h"

// Tests the exception against the two library types in the order listed and falls back to
// "Exception" for anything else. FailRequestWith puts the result into its 500 reply text.
std::string ExceptionClassName(const std::exception& E) {
    if (dynamic_cast<const ESocketException*>(&E)) return "ESocketException";
    if (dynamic_cast<const FtpException*>(&E)) return "FtpException";
    return "Exception";
}

// ---------------------------------------------------------------------------
// Life cycle

TCustomFtpCli::TCustomFtpCli() {
    // The window is made before any socket, so a failure here throws before anything needs
    // freeing.
    WindowHandle = AllocateWindow();
    if (!WindowHandle) throw FtpException("Cannot create the FTP client's window");
    // A constructor that throws never runs the destructor, so the catch deletes whatever sockets
    // exist and frees the window before rethrowing.
    try {
        ControlSocket = new TWSocket();
        // Registering for FreeNotification makes a deleted socket call Notification with opRemove,
        // which nulls the field. This is why every socket access in this class checks for null.
        FreeNotification(ControlSocket);
        // Each control-socket event is forwarded through a lambda capturing this, so the socket
        // must not outlive the client. The destructor deletes it.
        ControlSocket->OnSessionConnected = [this](TCustomWSocket* Sender, std::uint16_t ErrCode) {
            ControlConnected(Sender, ErrCode);
        };
        ControlSocket->OnDataAvailable = [this](TCustomWSocket* Sender, std::uint16_t ErrCode) {
            ControlDataAvailable(Sender, ErrCode);
        };
        ControlSocket->OnSessionClosed = [this](TCustomWSocket* Sender, std::uint16_t ErrCode) {
            ControlClosed(Sender, ErrCode);
        };
        ControlSocket->OnDnsLookupDone = [this](TCustomWSocket* Sender, std::uint16_t ErrCode) {
            ControlLookupDone(Sender, ErrCode);
        };
        // The data socket's events are bound by each transfer.
        DataSocket = new TWSocket();
        FreeNotification(DataSocket);
    } catch (...) {
        delete ControlSocket;
        delete DataSocket;
        ReleaseWindow(WindowHandle);
        throw;
    }
    LastDataSocket = DataSocket;
}

TCustomFtpCli::~TCustomFtpCli() {
    BeginDestruction();
    // Errors from releasing the window are swallowed because an exception escaping a destructor
    // ends the program.
    try {
        ReleaseWindow(WindowHandle);
    } catch (...) {
    }
    WindowHandle = nullptr;
    ReleaseLocalFile();
    // Each delete tells us through Notification, which clears the field.
    TWSocket* control = ControlSocket;
    TWSocket* data = DataSocket;
    ControlSocket = nullptr;
    DataSocket = nullptr;
    delete control;
    delete data;
}

// Only removals matter. A removed socket's field is nulled so that later property calls skip it
// instead of touching a freed object.
void TCustomFtpCli::Notification(TSocketComponent* AComponent, TOperation Operation) {
    TSocketComponent::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    if (AComponent == ControlSocket)
        ControlSocket = nullptr;
    else if (AComponent == DataSocket)
        DataSocket = nullptr;
}

// ---------------------------------------------------------------------------
// Properties

void TCustomFtpCli::SetDataPortRangeStart(std::uint32_t Value) {
    // Values above 65535 are refused through ReportError, which also marks the request refused,
    // and the field keeps its old value; for example, 70000 leaves it unchanged. Start and end are
    // not compared here.
    if (Value > 65535) {
        ReportError("DataPortRangeStart must be in the range 0..65535");
        return;
    }
    FDataPortRangeStart = Value;
}

void TCustomFtpCli::SetDataPortRangeEnd(std::uint32_t Value) {
    if (Value > 65535) {
        ReportError("DataPortRangeEnd must be in the range 0..65535");
        return;
    }
    FDataPortRangeEnd = Value;
}

void TCustomFtpCli::SetLocalFileName(const std::string& Value) {
    FLocalFileName = Value;
}

void TCustomFtpCli::SetBinary(bool Value) {
    // These are the FTP TYPE codes: I (image) for binary and A (ASCII) otherwise.
    TypeLetter = Value ? 'I' : 'A';
}

TFtpShareMode TCustomFtpCli::ShareMode() const {
    // Reading back the share flags gives the mode set by SetShareMode. Any value other than 0, 32,
    // 48 or 64 reads as exclusive, including the 16 that SetShareMode stores for it.
    switch (FileShareFlags) {
    case 0: return ftpShareCompat;
    case 32: return ftpShareDenyWrite;
    case 48: return ftpShareDenyRead;
    case 64: return ftpShareDenyNone;
    default: return ftpShareExclusive;
    }
}

void TCustomFtpCli::SetShareMode(TFtpShareMode Value) {
    switch (Value) {
    case ftpShareCompat: FileShareFlags = 0; break;
    case ftpShareDenyWrite: FileShareFlags = 32; break;
    case ftpShareDenyRead: FileShareFlags = 48; break;
    case ftpShareDenyNone: FileShareFlags = 64; break;
    default: FileShareFlags = 16; break;
    }
}

TFtpConnectionType TCustomFtpCli::ConnectionType() const {
    // This relies on the enum order. Any ConnectionKind outside the ftpProxy..ftpSocks5 range
    // reads back as ftpDirect.
    return ConnectionKind >= ftpProxy && ConnectionKind <= ftpSocks5 ? static_cast<TFtpConnectionType>(ConnectionKind)
                                                                   : ftpDirect;
}

void TCustomFtpCli::SetConnectionType(TFtpConnectionType Value) {
    // The type is refused while ConnectedFlag is set, because the sockets' SOCKS settings are
    // changed below. ConnectionKind stays as it was.
    if (ConnectedFlag) {
        ReportError("FTP component connected");
        return;
    }
    // Both sockets get the same settings so that data connections take the same route as the
    // control connection. Null entries are skipped.
    TWSocket* sockets[] = {ControlSocket, DataSocket};
    switch (Value) {
    case ftpProxy:
        ConnectionKind = ftpProxy;
        // Proxy and SOCKS types force Passive on, but the direct case leaves Passive alone. For
        // example, switching from ftpSocks5 back to direct keeps Passive true.
        Passive = true;
        for (TWSocket* socket : sockets)
            if (socket) socket->SocksAuthentication = socksNoAuthentication;
        break;
    case ftpSocks4:
    case ftpSocks4A:
    case ftpSocks5: {
        ConnectionKind = Value;
        Passive = true;
        const char* level = Value == ftpSocks4 ? "4" : Value == ftpSocks4A ? "4A" : "5";
        for (TWSocket* socket : sockets) {
            if (!socket) continue;
            socket->SetSocksLevel(level);
            socket->SocksAuthentication = socksAuthenticateUsercode;
        }
        break;
    }
    default:
        ConnectionKind = ftpDirect;
        for (TWSocket* socket : sockets)
            if (socket) socket->SocksAuthentication = socksNoAuthentication;
        break;
    }
}

std::string TCustomFtpCli::SocksPassword() const {
    // Getters read only the control socket, while setters write both sockets so they stay equal.
    // When the control socket is gone, getters return an empty string or nullptr.
    return ControlSocket ? ControlSocket->SocksPassword : std::string();
}

void TCustomFtpCli::SetSocksPassword(const std::string& Value) {
    if (ControlSocket) ControlSocket->SocksPassword = Value;
    if (DataSocket) DataSocket->SocksPassword = Value;
}

std::string TCustomFtpCli::SocksPort() const {
    return ControlSocket ? ControlSocket->SocksPort() : std::string();
}

void TCustomFtpCli::SetSocksPort(const std::string& Value) {
    if (ControlSocket) ControlSocket->SetSocksPort(Value);
    if (DataSocket) DataSocket->SetSocksPort(Value);
}

std::string TCustomFtpCli::SocksServer() const {
    return ControlSocket ? ControlSocket->SocksServer() : std::string();
}

void TCustomFtpCli::SetSocksServer(const std::string& Value) {
    if (ControlSocket) ControlSocket->SetSocksServer(Value);
    if (DataSocket) DataSocket->SetSocksServer(Value);
}

std::string TCustomFtpCli::SocksUserCode() const {
    return ControlSocket ? ControlSocket->SocksUsercode : std::string();
}

void TCustomFtpCli::SetSocksUserCode(const std::string& Value) {
    if (ControlSocket) ControlSocket->SocksUsercode = Value;
    if (DataSocket) DataSocket->SocksUsercode = Value;
}

TSocketLogger* TCustomFtpCli::SocketLogger() const {
    return ControlSocket ? ControlSocket->SocketLogger() : nullptr;
}

void TCustomFtpCli::SetSocketLogger(TSocketLogger* Value) {
    if (ControlSocket) ControlSocket->SetSocketLogger(Value);
    if (DataSocket) DataSocket->SetSocketLogger(Value);
}

void TCustomFtpCli::SetSecureType(std::uint8_t Value) {
    // Any value other than ftpSecureNone throws. ftpSecureNone is accepted, but nothing is stored.
    if (Value != ftpSecureNone) throw FtpException("SSL requires SSL-enabled version");
}

bool TCustomFtpCli::Connected() const {
    // Connected follows the control socket's own state rather than ConnectedFlag; any state other
    // than wsClosed counts as connected.
    return ControlSocket && ControlSocket->State() != wsClosed;
}

// ---------------------------------------------------------------------------
// Log hooks

bool TCustomFtpCli::IsLogged(int Level) {
    TSocketLogger* logger = SocketLogger();
    // The level must lie in 0..15 and be in the logger's option set. LogDebugText instead bounds
    // the level by loProtSpecDump.
    if (!logger || Level < 0 || Level > 15) return false;
    return logger->LogOptions().ContainsOrdinal(static_cast<unsigned>(Level));
}

void TCustomFtpCli::LogDebugText(int Level, const std::string& Text) {
    TSocketLogger* logger = SocketLogger();
    if (!logger || Level < 0 || Level > loProtSpecDump) return;
    logger->DoDebugLog(this, static_cast<TLogOption>(Level), Text);
}

// ---------------------------------------------------------------------------
// Hidden window

HWND TCustomFtpCli::AllocateWindow() {
    // Window messages reach ClientWindowProc through a lambda capturing this, so the window must
    // be released before the object goes away, as the destructor does.
    return AllocateMessageWindow([this](TMessage& Msg) { ClientWindowProc(Msg); });
}

void TCustomFtpCli::ReleaseWindow(HWND Window) {
    DeallocateMessageWindow(Window);
}

void TCustomFtpCli::ClientWindowProc(TMessage& Msg) {
    // Exceptions from the handlers are caught and passed to BackgroundException, so none escapes
    // into the message loop.
    try {
        switch (Msg.Msg) {
        case MsgRequestDone:
            RequestDoneMessage(Msg);
            break;
        case MsgSendFirstBlock:
            SendFirstBlockMessage(Msg);
            break;
        case MsgDrainWait:
            DrainWaitMessage(Msg);
            break;
        default:
            Msg.Result = DefWindowProcA(WindowHandle, Msg.Msg, Msg.WParam, Msg.LParam);
            break;
        }
    } catch (const std::exception& E) {
        BackgroundException(E);
    }
}

void TCustomFtpCli::RequestDoneMessage(TMessage& Msg) {
    // Only the low 16 bits of LParam are the result code; for example, LParam 0x000201F4 gives
    // 0x01F4, which is 500.
    if (OnRequestDone) OnRequestDone(this, RequestType, static_cast<std::uint16_t>(Msg.LParam & 0xFFFF));
}

void TCustomFtpCli::SendFirstBlockMessage(TMessage&) {
    // Posted once both the server's go-ahead and the data connection are there; the data
    // socket's data-sent handler (bound when the connection was accepted) sends the block.
    TransferStart = GetTickCount();
    // The handler is called directly with error 0 instead of waiting for a real data-sent event.
    if (DataSocket && DataSocket->OnDataSent) DataSocket->OnDataSent(DataSocket, 0);
}

void TCustomFtpCli::DrainWaitMessage(TMessage&) {
    if (!DataSocket) return;
    // The end of the file is told to the server (by shutting the sending side down) only
    // once the queued blocks have left. The wait goes on as long as the queue shrinks;
    // a queue that stops moving for DrainSeconds breaks the transfer, since shutting
    // down then would pass a cut file off as complete.
    const std::int32_t queued = DataSocket->BufferedByteCount();
    if (queued > 0) {
        // The deadline is renewed only when the queue shrinks. With DrainSeconds 30, a drop from
        // 8000 to 5000 bytes moves the deadline to now plus 30000 ms. If the queue then stays at
        // 5000, the deadline stays put, and 30 s later the transfer breaks with 426.
        if (queued < DrainQueued) DrainDeadline = TickDeadline(GetTickCount(), static_cast<DWORD>(DrainSeconds) * 1000u);
        DrainQueued = queued;
        if (TickDeadlineReached(GetTickCount(), DrainDeadline)) {
            AbortTransfer(426, "Data connection stalled: the end of the file could not be sent");
            return;
        }
        // The message re-posts itself only while both sockets are connected. If either drops,
        // polling stops without any shutdown.
        if (ControlSocket && ControlSocket->State() == wsConnected && DataSocket->State() == wsConnected)
            PostMessageA(WindowHandle, MsgDrainWait, 0, 0);
        return;
    }
    DataSocket->Shutdown(ws::SD_SEND);
    SendFinished = true;
}

void TCustomFtpCli::BackgroundException(const std::exception& E) {
    // CanClose starts true, so the client aborts when there is no handler or when the handler
    // throws. Errors from the handler and from Abort are swallowed because this runs inside the
    // window procedure.
    bool CanClose = true;
    if (OnBgException) {
        try {
            OnBgException(this, E, CanClose);
        } catch (...) {
        }
    }
    if (!CanClose) return;
    try {
        Abort();
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------
// Triggers

void TCustomFtpCli::TriggerDisplay(const std::string& Msg) {
    if (!OnDisplay) return;
    // The handler receives a copy, so any change it makes to the text does not reach the caller's
    // string.
    std::string text = Msg;
    OnDisplay(this, text);
}

void TCustomFtpCli::TriggerDisplayFile(const std::string& Msg) {
    if (!OnDisplayFile) return;
    std::string text = Msg;
    OnDisplayFile(this, text);
}

void TCustomFtpCli::TriggerError(const std::string& Msg) {
    if (!OnError) return;
    std::string text = Msg;
    OnError(this, text);
}

bool TCustomFtpCli::TriggerProgress() {
    bool abort = false;
    // The reported position includes the resume offset; resuming at 1000 with 500 bytes moved
    // reports 1500.
    if (OnProgress) OnProgress(this, ByteCount + ResumeAt, abort);
    if (!abort) return true;
    // The application stopped the transfer: both connections are dropped and the
    // request ends with 426, once, whether the close of the control connection ends it
    // (it finishes the request with RequestResult) or the call below.
    LastResponse = "426 Transfer aborted by the application";
    // The reply fields are filled before Abort and FinishRequest so the request ends with this 426
    // text. Returning false tells the caller to stop.
    StatusCode = 426;
    ErrorMessage = LastResponse;
    RequestResult = 426;
    StepSet = TFtpStepSet();
    ContinueSteps = false;
    Abort();
    FinishRequest(426);
    return false;
}

void TCustomFtpCli::NotifyReadyToTransmit(bool& Cancel) {
    if (OnReadyToTransmit) OnReadyToTransmit(this, Cancel);
}

void TCustomFtpCli::NotifyStateChange() {
    if (OnStateChange) OnStateChange(this);
}

// ---------------------------------------------------------------------------
// Shared small operations

void TCustomFtpCli::ReportError(const std::string& Msg) {
    // Steps and the reply text are cleared so that a refused call leaves no stale reply.
    // RequestRefused records that the call was refused.
    StepSet = TFtpStepSet();
    EnterStep(stepNone);
    LastResponse.clear();
    ErrorMessage.clear();
    ContinueSteps = false;
    RequestRefused = true;
    if (OnError) TriggerError(Msg);
}

bool TCustomFtpCli::RequireReady() {
    // The ready states are those accepted by IsReadyState. Any other state refuses the request
    // through ReportError.
    if (IsReadyState(ClientState())) return true;
    ReportError("FTP component not ready");
    return false;
}

void TCustomFtpCli::ShowLastReply() {
    // The "< " prefix marks the text as a server reply.
    TriggerDisplay("< " + LastResponse);
}

void TCustomFtpCli::KeepFirstError() {
    // Only the first error of a request is kept; later replies do not overwrite it.
    if (ErrorMessage.empty()) ErrorMessage = LastResponse;
}

void TCustomFtpCli::FailRequestWith(const std::exception& E) {
    // For example, FtpException("x") becomes "500 FtpException: x". KeepFirstError then keeps an
    // earlier error if there was one, and the request finishes with 500.
    LastResponse = "500 " + ExceptionClassName(E) + ": " + E.what();
    StatusCode = 500;
    RequestResult = 500;
    KeepFirstError();
    FinishRequest(500);
}

void TCustomFtpCli::ReleaseLocalFile() {
    LocalFile.reset();
}

void TCustomFtpCli::Abort() {
    if (IsLogged(loProtSpecInfo)) LogDebugText(loProtSpecInfo, "! Aborting");
    // The client passes through fcsAbort to fcsReady, so state-change handlers fire twice. In
    // between, the local file is closed, the resume offset is reset to zero and both connections
    // are dropped.
    SetClientState(fcsAbort);
    ReleaseLocalFile();
    ReplyAwaited = false;
    ResumeAt = 0;
    if (ControlSocket) ControlSocket->Abort();
    DropDataConnection(true);
    ConnectedFlag = false;
    SetClientState(fcsReady);
}

std::int64_t TCustomFtpCli::DataBytesTaken() {
    // The result -1 means there is no connected data socket, which is distinct from 0 bytes taken.
    if (!DataSocket || DataSocket->State() != wsConnected) return -1;
    return DataSocket->BytesTakenByPeer();
}
