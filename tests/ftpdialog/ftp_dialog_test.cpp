// The FTP dialog: its components and defaults, the date-stamped remote name, Esc, the
// menu item that shows it, and the whole road of "Envoyer": the drawing as a JPEG
// preview file in the start directory, the same bytes on a loopback FTP server, a
// failure told with its cause in French, a slow server waited for, and fields holding
// line breaks refused.
#include <algorithm>
#include <fstream>
#include <vector>

#include "dialogs/ftp_failure_cause.h"
#include "dialogs/ftp_form.h"
#include "dialogs/ftp_sending.h"
#include "ftp/ftp_blocking_client.h"
#include "ftp/socket_window.h"
#include "ftpclient/ftp_test_support.h"
#include "platform/graphics/clipboard.h"
#include "platform/ui/application.h"
#include "plotter/drawing_state.h"
#include "plotter/main_form.h"
#include "tests/plotter/program_harness.h"
#include "tests/support/user_actions.h"
#include "variants/quimbel_program.h"
#include "support/real_peer.h"

namespace ftpdialogtest {
namespace {

std::tm At(int Year, int Month, int Day, int Hour, int Minute, int Second) {
    std::tm when{};
    when.tm_year = Year - 1900;
    when.tm_mon = Month - 1;
    when.tm_mday = Day;
    when.tm_hour = Hour;
    when.tm_min = Minute;
    when.tm_sec = Second;
    return when;
}

// Whether "Envoyer" was enabled, seen at each pass of the message loop during an upload.
std::vector<bool> gEnabledDuringUpload;
void PumpNotingTheSendButton() {
    if (FtpUploadRunning()) gEnabledDuringUpload.push_back(Form4->Button1->Enabled());
    Application->ProcessMessages();
}

class FtpDialogTest : public plottest::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        StartProgram(QuimbelProgram(), false);
        ShowMainWindow();
        // As at program start-up: the socket layer's waits run the application's loop.
        SetApplicationMessagePump([] { Application->ProcessMessages(); });
        SetApplicationTerminatedQuery([] { return Application->Terminated(); });
        SetFtpFormClock([] { return At(2026, 12, 8, 6, 30, 4); });
    }
    void TearDown() override {
        SetFtpFormClock(nullptr);
        SetApplicationMessagePump(nullptr);
        SetApplicationTerminatedQuery(nullptr);
        ProgramTest::TearDown();
    }
    // A drawing on the clipboard, as the main window's copy leaves it.
    void PutDrawingOnClipboard() {
        TBitmap drawing;
        drawing.SetSize(120, 80);
        drawing.Canvas().Brush.Color = 0x3060C0;
        drawing.Canvas().FillRect({0, 0, 120, 80});
        clipboard.SetImage(drawing);
    }
    void FillDialog(const std::string& Port, const std::string& Folder) {
        Form4->Edit1->SetText("127.0.0.1");
        Form4->Edit2->SetText(Port);
        Form4->edit3->SetText("alice");
        Form4->edit4->SetText("s3cret");
        Form4->Edit5->SetText(Folder);
    }
    std::filesystem::path Preview() const { return StartDirectory / "quimbel_prv.jpg"; }
};

TEST_F(FtpDialogTest, TheDialogHoldsItsComponentsAndDefaults) {
    EXPECT_EQ(Form4->Caption(), "Envoie par ftp");
    EXPECT_EQ(Form4->BorderStyle(), bsToolWindow);
    EXPECT_EQ(Form4->ClientWidth(), 420);
    EXPECT_EQ(Form4->ClientHeight(), 236);
    EXPECT_TRUE(Form4->KeyPreview());
    EXPECT_EQ(Form4->Font.Name, "MS Sans Serif");
    EXPECT_EQ(Form4->Font.Height, -11);
    EXPECT_EQ(Form4->Label1->Caption(), "Hote Ftp");
    EXPECT_EQ(Form4->Label2->Caption(), "Port");
    EXPECT_EQ(Form4->Label3->Caption(), "Login");
    EXPECT_EQ(Form4->Label4->Caption(), "Passe");
    EXPECT_EQ(Form4->Label5->Caption(), "Chemin");
    EXPECT_EQ(Form4->Label6->Caption(), "Nom pour l'envoi de l'image actuelle :");
    EXPECT_EQ(Form4->Edit1->Text(), "");
    EXPECT_EQ(Form4->edit3->PasswordChar(), '*');
    EXPECT_EQ(Form4->edit4->PasswordChar(), '*');
    EXPECT_EQ(Form4->Edit1->PasswordChar(), 0);
    EXPECT_EQ(Form4->Edit5->Text(), "");
    EXPECT_EQ(Form4->Panel1->Width(), 418);
    EXPECT_EQ(Form4->Panel1->Height(), 2);
    EXPECT_EQ(Form4->Button1->Caption(), "Envoyer");
    EXPECT_TRUE(Form4->Button1->Font.Bold);
    EXPECT_FALSE(Form4->Visible());
    Form4->Show();
    const int centreX = Form4->Left() + Form4->Width() / 2;
    const int centreY = Form4->Top() + Form4->Height() / 2;
    EXPECT_NEAR(centreX, Form1->Left() + Form1->Width() / 2, 4);
    EXPECT_NEAR(centreY, Form1->Top() + Form1->Height() / 2, 4);
}

TEST_F(FtpDialogTest, EachActivationProposesAFreshDateStampedName) {
    EXPECT_EQ(DefaultRemoteFileName(At(2026, 12, 8, 6, 30, 4)), "Quimbel26-12-08_06-30-04.jpg");
    EXPECT_EQ(DefaultRemoteFileName(At(2000, 1, 2, 23, 5, 9)), "Quimbel00-01-02_23-05-09.jpg");

    uitest::ClickMenu(Form1->EnvoyerparFtp1);
    ASSERT_TRUE(Form4->Visible());
    EXPECT_EQ(Form4->Edit6->Text(), "Quimbel26-12-08_06-30-04.jpg");
    // A name typed by the user gives way to a new stamp when the user comes back to the
    // dialog from the main window.
    Form4->Edit6->SetText("mine.jpg");
    SetFtpFormClock([] { return At(2027, 3, 4, 17, 8, 59); });
    uitest::Activate(Form1);
    EXPECT_EQ(Form4->Edit6->Text(), "mine.jpg");
    uitest::Activate(Form4);
    EXPECT_EQ(Form4->Edit6->Text(), "Quimbel27-03-04_17-08-59.jpg");
}

TEST_F(FtpDialogTest, EscHidesTheDialogAndOtherKeysPassOn) {
    Form4->Show();
    char key = 'a';
    Form4->FormKeyPress(Form4, key);
    EXPECT_EQ(key, 'a');
    EXPECT_TRUE(Form4->Visible());
    uitest::PressKey(Form4, 27);
    EXPECT_FALSE(Form4->Visible());
}

TEST_F(FtpDialogTest, SendingStoresThePreviewJpegOnTheServer) {
    LoopbackFtpServer server;
    if (!server.Start()) PEER_UNAVAILABLE() << server.Reason();
    std::filesystem::create_directory(server.Root() / "pub");
    PutDrawingOnClipboard();
    Form4->Show();
    FillDialog(server.Port(), "pub");
    cursor.Clear();
    uitest::Click(Form4->Button1);

    ASSERT_TRUE(std::filesystem::exists(Preview()));
    const std::string jpeg = ReadAll(Preview());
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    // "pub/" and the name reach the server as one path.
    const auto stored = server.Root() / "pub" / "Quimbel26-12-08_06-30-04.jpg";
    ASSERT_TRUE(std::filesystem::exists(stored));
    EXPECT_TRUE(ReadAll(stored) == jpeg);
    EXPECT_FALSE(Form4->Visible());
    EXPECT_EQ(messages.Count(), 0);
    ASSERT_FALSE(cursor.History().empty());
    EXPECT_EQ(cursor.History().front(), crHourGlass);
    EXPECT_EQ(cursor.Current(), crDefault);
    EXPECT_EQ(CurrentFtpClient, nullptr);
    EXPECT_FALSE(FtpUploadRunning());
}

TEST_F(FtpDialogTest, AFailedUploadTellsItsCauseInFrenchAndKeepsTheDialogAsTyped) {
    LoopbackFtpServer server;
    if (!server.Start()) PEER_UNAVAILABLE() << server.Reason();
    // "Envoyer" is disabled for as long as the upload runs.
    gEnabledDuringUpload.clear();
    SetApplicationMessagePump(&PumpNotingTheSendButton);
    LoopbackFtpServer resetting;
    if (!resetting.Start({"--reset-upload-after", "12000"})) PEER_UNAVAILABLE() << resetting.Reason();
    PutDrawingOnClipboard();
    // The cause in plain French first, then the client's or the server's own text.
    struct Case {
        const char* What;
        std::string Host, Port, Folder, Password, Cause, Detail;
    };
    const Case cases[] = {
        {"a wrong password", "127.0.0.1", server.Port(), "", "wrong",
         "le serveur refuse l'identifiant ou le mot de passe", "(530 "},
        {"nobody listening", "127.0.0.1", ClosedLoopbackPort(), "", "s3cret",
         "aucun serveur FTP ne r\xE9pond \xE0 cette adresse et \xE0 ce port",
         "(500 Connect error - Connection refused (#10061))"},
        {"a host name that does not exist", "nowhere.invalid", server.Port(), "", "s3cret",
         "le nom du serveur est introuvable", "(500 "},
        {"a refused path", "127.0.0.1", server.Port(), "missing", "s3cret",
         "le serveur refuse le dossier ou le nom du fichier", "(550 "},
        {"a data connection reset", "127.0.0.1", resetting.Port(), "", "s3cret",
         "la connexion a \xE9t\xE9 coup\xE9" "e", "(426 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        messages.Clear();
        uitest::ClickMenu(Form1->EnvoyerparFtp1);
        FillDialog(c.Port, c.Folder);
        Form4->Edit1->SetText(c.Host);
        Form4->edit4->SetText(c.Password);
        Form4->Edit6->SetText("mine.jpg");
        uitest::Click(Form4->Button1);
        ASSERT_EQ(messages.Count(), 1);
        const std::string text = messages.Last().Text;
        EXPECT_EQ(text.rfind("L'envoi par FTP a \xE9" "chou\xE9 : " + c.Cause + " " + c.Detail, 0), 0u) << text;
        EXPECT_EQ(text.back(), ')') << text;
        // Never a success reply as the reason of a failure.
        EXPECT_EQ(text.find("226"), std::string::npos) << text;
        EXPECT_TRUE(Form4->Visible());
        EXPECT_EQ(Form4->Edit1->Text(), c.Host);
        EXPECT_EQ(Form4->Edit2->Text(), c.Port);
        EXPECT_EQ(Form4->edit4->Text(), c.Password);
        EXPECT_EQ(Form4->Edit5->Text(), c.Folder);
        // Not even the name, which each activation of the dialog stamps afresh.
        EXPECT_EQ(Form4->Edit6->Text(), "mine.jpg");
        EXPECT_TRUE(Form4->Button1->Enabled());
        EXPECT_EQ(cursor.Current(), crDefault);
        EXPECT_EQ(CurrentFtpClient, nullptr);
        Form4->Hide();
    }
    EXPECT_FALSE(std::filesystem::exists(server.Root() / "mine.jpg"));
    EXPECT_LT(std::filesystem::file_size(resetting.Root() / "mine.jpg"), std::filesystem::file_size(Preview()));
    ASSERT_FALSE(gEnabledDuringUpload.empty());
    EXPECT_EQ(std::count(gEnabledDuringUpload.begin(), gEnabledDuringUpload.end(), true), 0);

    // The same dialog then succeeds and closes without a message.
    messages.Clear();
    uitest::ClickMenu(Form1->EnvoyerparFtp1);
    FillDialog(server.Port(), "");
    uitest::Click(Form4->Button1);
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_FALSE(Form4->Visible());
    EXPECT_TRUE(std::filesystem::exists(server.Root() / "Quimbel26-12-08_06-30-04.jpg"));
}

// A server that takes the whole preview (about 54 KB) into its buffers at once and reads
// it from there at 2 KiB/s, about 27 s, well beyond the 15 s without progress: the upload
// waits for its final reply and succeeds. The test takes as long, within its CTest limit
// of 120 s.
TEST_F(FtpDialogTest, ASlowServerThatTookThePreviewWholeIsWaitedFor) {
    LoopbackFtpServer server;
    if (!server.Start({"--read-limit", "2048", "--system-buffers"})) PEER_UNAVAILABLE() << server.Reason();
    // A preview of about 54 KB.
    Form1->Edit17->SetText("1000");
    PutDrawingOnClipboard();
    Form4->Show();
    FillDialog(server.Port(), "");
    uitest::Click(Form4->Button1);

    const std::string jpeg = ReadAll(Preview());
    EXPECT_GT(jpeg.size(), 36u * 1024u);
    EXPECT_LT(jpeg.size(), 64u * 1024u);
    EXPECT_EQ(messages.Count(), 0) << (messages.Count() ? messages.Last().Text : "");
    EXPECT_FALSE(Form4->Visible());
    const auto stored = server.Root() / "Quimbel26-12-08_06-30-04.jpg";
    ASSERT_TRUE(std::filesystem::exists(stored));
    EXPECT_TRUE(ReadAll(stored) == jpeg);
}

TEST_F(FtpDialogTest, AFieldWithALineBreakIsRefusedBeforeConnecting) {
    TempFolder logFolder;
    const auto log = logFolder.Path() / "commands.log";
    LoopbackFtpServer server;
    if (!server.Start({"--command-log", log.string()})) PEER_UNAVAILABLE() << server.Reason();
    std::ofstream(server.Root() / "notes.txt") << "keep me";
    PutDrawingOnClipboard();
    struct Field {
        TEdit* Edit;
        const char* Caption;
    };
    const Field fields[] = {{Form4->Edit1, "Hote Ftp"}, {Form4->Edit2, "Port"},     {Form4->edit3, "Login"},
                            {Form4->edit4, "Passe"},    {Form4->Edit5, "Chemin"},
                            {Form4->Edit6, "Nom pour l'envoi de l'image actuelle"}};
    const std::string breaks[] = {"\r", "\n", "\r\n", std::string(1, '\0')};
    for (const Field& field : fields) {
        for (const std::string& cut : breaks) {
            SCOPED_TRACE(field.Caption);
            messages.Clear();
            uitest::ClickMenu(Form1->EnvoyerparFtp1);
            FillDialog(server.Port(), "");
            // As a state file, a curve file or a paste could have filled it: the host
            // and the port with what would otherwise be taken as valid ahead of the break.
            const std::string typed = (field.Edit == Form4->Edit1   ? "127.0.0.1"
                                       : field.Edit == Form4->Edit2 ? server.Port()
                                                                    : std::string("x")) +
                                      cut + "DELE notes.txt";
            field.Edit->SetText(typed);
            uitest::Click(Form4->Button1);
            ASSERT_EQ(messages.Count(), 1);
            EXPECT_EQ(messages.Last().Text, std::string("Le champ \"") + field.Caption +
                                                "\" contient un retour \xE0 la ligne ou un caract\xE8re nul : rien "
                                                "n'a \xE9t\xE9 envoy\xE9.");
            EXPECT_TRUE(Form4->Visible());
            EXPECT_EQ(field.Edit->Text(), typed);
            EXPECT_TRUE(Form4->Button1->Enabled());
            Form4->Hide();
        }
    }
    DrainMessages();
    // The server never saw a command, nor a connection that sent one.
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_EQ(ReadAll(server.Root() / "notes.txt"), "keep me");
    EXPECT_FALSE(std::filesystem::exists(Preview()));
}

// The texts of failures no loopback server gives (a lost name service, a server gone
// silent, a connection cut) and the ones that are no failure of the common kinds.
TEST(FtpFailureCauseTest, CommonFailuresAreToldInFrench) {
    struct Case {
        const char* Error;
        TFtpUploadStage Stage;
        std::string Cause;
    };
    const Case cases[] = {
        {"500 ESocketException: DNS lookup: invalid host name.", usConnecting, "le nom du serveur est introuvable"},
        {"500 DNS lookup error - Host not found (#11001)", usConnecting, "le nom du serveur est introuvable"},
        {"UserName empty", usConnecting, "l'identifiant ou le mot de passe manque"},
        {"Password empty", usConnecting, "l'identifiant ou le mot de passe manque"},
        {"530 Login incorrect.", usConnecting, "le serveur refuse l'identifiant ou le mot de passe"},
        {"500 Connect error - Connection timed out (#10060)", usConnecting,
         "aucun serveur FTP ne r\xE9pond \xE0 cette adresse et \xE0 ce port"},
        {"426 Timeout", usConnecting, "aucun serveur FTP ne r\xE9pond \xE0 cette adresse et \xE0 ce port"},
        {"426 Timeout", usStoring, "le serveur a cess\xE9 de r\xE9pondre"},
        {"500 Control connection closed.", usStoring, "la connexion a \xE9t\xE9 coup\xE9" "e"},
        {"421 Service not available, closing control connection.", usStoring,
         "la connexion a \xE9t\xE9 coup\xE9" "e"},
        {"426 Error sending data - Connection reset by peer (#10054 in Send)", usStoring,
         "la connexion a \xE9t\xE9 coup\xE9" "e"},
        {"553 Could not create file.", usStoring, "le serveur refuse le dossier ou le nom du fichier"},
        {"452 Insufficient storage space.", usStoring, "le serveur refuse le dossier ou le nom du fichier"},
        // A refusal of another kind: the client's text alone.
        {"500 Unknown command.", usStoring, ""},
        {"426 Unable to open local file x.jpg: cannot open the file for reading", usStoring, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Error);
        EXPECT_EQ(FtpFailureCause(c.Error, c.Stage), c.Cause);
        const std::string prefix = "L'envoi par FTP a \xE9" "chou\xE9 : ";
        EXPECT_EQ(FtpFailureMessage(c.Error, c.Stage),
                  c.Cause.empty() ? prefix + c.Error : prefix + c.Cause + " (" + c.Error + ")");
    }
}

TEST_F(FtpDialogTest, AnUnwritablePreviewIsReportedAndNothingIsSent) {
    PutDrawingOnClipboard();
    Form4->Show();
    FillDialog(ClosedLoopbackPort(), "");
    const auto saved = StartDirectory;
    StartDirectory = saved / "missing" / "folder";
    uitest::Click(Form4->Button1);
    StartDirectory = saved;
    // The error reaches the application's report; the dialog stays, the cursor returns.
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_TRUE(Form4->Visible());
    EXPECT_EQ(cursor.Current(), crDefault);
    EXPECT_EQ(CurrentFtpClient, nullptr);
}

// A clipboard that never holds a bitmap (another program took it meanwhile).
class NoImageClipboard final : public IClipboard {
public:
    void SetImage(const TBitmap&) override {}
    bool HasImage() override { return false; }
    bool GetImage(TBitmap&) override { return false; }
};

TEST_F(FtpDialogTest, WithoutABitmapOnTheClipboardNothingHappens) {
    NoImageClipboard empty;
    IClipboard* previous = SetClipboardService(&empty);
    Form4->Show();
    FillDialog(ClosedLoopbackPort(), "");
    cursor.Clear();
    uitest::Click(Form4->Button1);
    EXPECT_TRUE(Form4->Visible());
    EXPECT_FALSE(std::filesystem::exists(Preview()));
    EXPECT_EQ(cursor.Current(), crDefault);
    EXPECT_EQ(messages.Count(), 0);
    SetClipboardService(previous);
}

TEST_F(FtpDialogTest, TheRemotePathKeepsSlashesAndSplitsAtBackslashOrColon) {
    EXPECT_EQ(RemoteUploadPath("", "a.jpg"), "a.jpg");
    EXPECT_EQ(RemoteUploadPath("pub", "a.jpg"), "pub/a.jpg");
    EXPECT_EQ(RemoteUploadPath("pub/", "a.jpg"), "pub/a.jpg");
    EXPECT_EQ(PreviewFileName(), (StartDirectory / "quimbel_prv.jpg").string());

    CreateFtpClient();
    PutFtpFile("local.jpg", "images/Quimbel26-12-08_06-30-04.jpg");
    EXPECT_EQ(CurrentFtpClient->HostDirName, "");
    EXPECT_EQ(CurrentFtpClient->HostFileName, "images/Quimbel26-12-08_06-30-04.jpg");
    EXPECT_EQ(CurrentFtpClient->LocalFileName(), "local.jpg");
    EXPECT_TRUE(CurrentFtpClient->Binary());
    PutFtpFile("local.jpg", "c:\\dir\\name.jpg");
    EXPECT_EQ(CurrentFtpClient->HostDirName, "c:\\dir");
    EXPECT_EQ(CurrentFtpClient->HostFileName, "name.jpg");
    // An empty port keeps the client's service name.
    ConnectFtp("", "u", "p", "");
    EXPECT_EQ(CurrentFtpClient->Port, "ftp");
    FreeFtpClient();
    EXPECT_EQ(CurrentFtpClient, nullptr);
}

}  // namespace
}  // namespace ftpdialogtest
