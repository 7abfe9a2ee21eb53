/*
 * Runs one blocking FTP upload through a single global client. SendFileByFtp creates the client,
 * connects with the binary type, stores the local file under the folder and name split from the
 * remote path, quits, and frees the client when its scope ends. ConnectFtp, PutFtpFile and QuitFtp
 * all work on CurrentFtpClient, so they must be called between CreateFtpClient and FreeFtpClient.
 * The error text comes from the client's ErrorMessage, then a message caught through OnError, then
 * the server's last reply.
 */
#include "dialogs/ftp_sending.h"

#include <utility>

#include "engine/text_helpers.h"
#include "ftp/ftp_blocking_client.h"
#include "plotter/drawing_state.h"

// Null outside SendFileByFtp; the helpers below dereference it without checking.
TFtpClient* CurrentFtpClient = nullptr;

namespace {

// Runs a routine when the scope that holds it ends, however it ends.
template <typename Routine>
class AtScopeExit {
public:
    explicit AtScopeExit(Routine routine) : routine_(std::move(routine)) {}
    // Copying is deleted so that the routine runs exactly once, from this destructor.
    ~AtScopeExit() { routine_(); }
    AtScopeExit(const AtScopeExit&) = delete;
    AtScopeExit& operator=(const AtScopeExit&) = delete;

private:
    Routine routine_;
};

}  // namespace

void CreateFtpClient() {
    CurrentFtpClient = new TFtpClient();
}

void FreeFtpClient() {
    delete CurrentFtpClient;
    CurrentFtpClient = nullptr;
}

bool ConnectFtp(const std::string& Host, const std::string& User, const std::string& Password,
                const std::string& Port) {
    TFtpClient& client = *CurrentFtpClient;
    // An open session is quit first, so the settings below apply to a fresh connection.
    if (client.Connected()) client.Quit();
    client.SetBinary(true);
    client.HostDirName.clear();
    client.HostName = Host;
    client.UserName = User;
    client.PassWord = Password;
    // An empty Port leaves the client's current port in place.
    if (!Port.empty()) client.Port = Port;
    try {
        return client.Connect();
    } catch (...) {
        return false;
    }
}

bool PutFtpFile(const std::string& LocalFile, const std::string& RemotePath) {
    TFtpClient& client = *CurrentFtpClient;
    // A failed TYPE does not stop the upload.
    client.SetTransferType();
    client.SetBinary(true);
    // Only "\" and ":" separate the folder here: a path typed with "/" reaches the server
    // whole in the STOR command.
    const std::size_t cut = RemotePath.find_last_of("\\:");
    if (cut == std::string::npos) {
        client.HostDirName.clear();
        client.HostFileName = RemotePath;
    } else {
        // For "pub\img\a.jpg" the folder is "pub\img" and the file is "a.jpg".
        client.HostDirName = RemotePath.substr(0, cut);
        client.HostFileName = RemotePath.substr(cut + 1);
    }
    client.SetLocalFileName(LocalFile);
    return client.Put();
}

void QuitFtp() {
    CurrentFtpClient->Quit();
}

TFtpUploadOutcome SendFileByFtp(const std::string& LocalFile, const std::string& RemotePath,
                                const std::string& Host, const std::string& User, const std::string& Password,
                                const std::string& Port) {
    CreateFtpClient();
    // The client is freed whatever happens; the blocking calls never raise.
    const AtScopeExit freeClient([] { FreeFtpClient(); });
    TFtpClient& client = *CurrentFtpClient;
    // A refusal (an empty login, no connection) is told through OnError only.
    std::string refusal;
    // Only the first message is kept, since a later one may only restate the first.
    client.OnError = [&refusal](TCustomFtpCli*, std::string& Msg) {
        if (refusal.empty()) refusal = Msg;
    };
    // The client's own error comes first, then the caught refusal, then the server's last reply.
    auto errorText = [&] {
        if (!client.ErrorMessage.empty()) return client.ErrorMessage;
        if (!refusal.empty()) return refusal;
        if (!client.LastResponse.empty()) return client.LastResponse;
        return std::string("erreur inconnue");
    };
    TFtpUploadOutcome outcome;
    if (!ConnectFtp(Host, User, Password, Port)) {
        outcome.Error = errorText();
    } else {
        // Clears any message left from the connection, so it cannot be reported as the cause of a
        // failed store.
        refusal.clear();
        // Set only here, so a failed connection keeps the default usConnecting.
        outcome.FailedWhile = usStoring;
        const bool stored = PutFtpFile(LocalFile, RemotePath);
        // A successful Put is not enough on its own: the reply to the store must also be 226 or
        // 250.
        outcome.Done = stored && (client.StatusCode == 226 || client.StatusCode == 250);
        if (!outcome.Done) outcome.Error = errorText();
    }
    // Runs even after a failed connection, so the session is always ended before the client is
    // freed.
    QuitFtp();
    return outcome;
}

std::string RemoteUploadPath(const std::string& Folder, const std::string& FileName) {
    std::string path = Folder;
    // "pub" and "a.jpg" give "pub/a.jpg"; an empty folder gives just "a.jpg".
    if (!path.empty() && path.back() != '/') path += '/';
    return path + FileName;
}

std::string PreviewFileName() {
    return AddTrailingBackslash(StartDirectory.string()) + "quimbel_prv.jpg";
}
