/*
 * Maps an FTP client's error text and the upload stage to a short French cause, by looking for
 * known fragments in the text and by reading the reply code it starts with. The tests run in a
 * fixed order and the first match wins, so a text that fits several causes gets the earlier one.
 * FtpFailureMessage puts a fixed prefix before the cause and keeps the client's text in
 * parentheses.
 */
#include "dialogs/ftp_failure_cause.h"

#include <initializer_list>

namespace {

bool Contains(const std::string& Text, const char* Part) { return Text.find(Part) != std::string::npos; }

bool ContainsAny(const std::string& Text, std::initializer_list<const char*> Parts) {
    for (const char* part : Parts)
        if (Contains(Text, part)) return true;
    return false;
}

// The three-digit code a reply-like text begins with; 0 when it has none.
int LeadingCode(const std::string& Text) {
    // Examples: "530 Login" gives 530, "550-x" gives 550, "5300" gives 0, "12" gives 0.
    if (Text.size() < 3) return 0;
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        if (Text[i] < '0' || Text[i] > '9') return 0;
        code = code * 10 + (Text[i] - '0');
    }
    if (Text.size() > 3 && Text[3] != ' ' && Text[3] != '-') return 0;
    return code;
}

}  // namespace

std::string FtpFailureCause(const std::string& ErrorText, TFtpUploadStage Stage) {
    const int code = LeadingCode(ErrorText);
    // The name of the server could not be turned into an address.
    if (ContainsAny(ErrorText, {"DNS lookup", "(#11001", "(#11002", "(#11003", "(#11004"}))
        return "le nom du serveur est introuvable";
    if (ContainsAny(ErrorText, {"UserName empty", "Password empty", "Account empty"}))
        return "l'identifiant ou le mot de passe manque";
    // These codes count at either stage.
    if (code == 530 || code == 331 || code == 332)
        return "le serveur refuse l'identifiant ou le mot de passe";
    // Nothing took the connection: nobody listens there, or nothing answers at all.
    if (Contains(ErrorText, "Connect error") ||
        (Stage == usConnecting && Contains(ErrorText, "426 Timeout")))
        return "aucun serveur FTP ne r\xE9pond \xE0 cette adresse et \xE0 ce port";
    // Outside the connecting stage, the same timeout means the server stopped answering.
    if (Contains(ErrorText, "426 Timeout")) return "le serveur a cess\xE9 de r\xE9pondre";
    // The fragments leave out the first letter so that both "Connection" and "connection" match.
    if (code == 421 ||
        ContainsAny(ErrorText, {"(#10052", "(#10053", "(#10054", "onnection closed", "onnection broken"}))
        return "la connexion a \xE9t\xE9 coup\xE9" "e";
    const bool refusedPath = code == 450 || code == 451 || code == 452 || code == 532 || (code >= 550 && code <= 553);
    // These codes give a cause only while storing; at the connecting stage they fall through to no
    // cause.
    if (Stage == usStoring && refusedPath)
        return "le serveur refuse le dossier ou le nom du fichier";
    // An empty cause makes FtpFailureMessage show the client's text alone.
    return std::string();
}

std::string FtpFailureMessage(const std::string& ErrorText, TFtpUploadStage Stage) {
    const std::string prefix = "L'envoi par FTP a \xE9" "chou\xE9 : ";
    const std::string cause = FtpFailureCause(ErrorText, Stage);
    if (cause.empty()) return prefix + ErrorText;
    return prefix + cause + " (" + ErrorText + ")";
}
