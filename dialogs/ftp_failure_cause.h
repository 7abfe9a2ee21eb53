#pragma once
// The message that tells why an upload failed: the cause in plain French for the common
// failures, followed by the client's own text for the record.
#include <string>

// Where the upload stood when it failed: logging in, or storing the file.
enum TFtpUploadStage { usConnecting, usStoring };

// The cause of a failure in plain French, from the client's error text (a reply such as
// "530 Login incorrect.", or a text of the client's own such as "500 Connect error -
// Connection refused (#10061)"); empty when the failure is none of the common ones.
std::string FtpFailureCause(const std::string& ErrorText, TFtpUploadStage Stage);

// The one message of a failed upload: "L'envoi par FTP a échoué : ", the cause, and the
// client's text in parentheses (the client's text alone when the cause is not known).
std::string FtpFailureMessage(const std::string& ErrorText, TFtpUploadStage Stage);
