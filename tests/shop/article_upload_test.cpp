#include "shop/article_upload.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/fake_transfer_world.h"

namespace warenkai::test {
namespace {

using Lines = std::vector<std::string>;

const char* const kWaitForImport = "message: Klicken Sie auf OK wenn die Datei fertig importiert worden ist";
const Lines kConnecting = {"status: Verbinde mit Webserver", "ftp connect ftp.example.com|shop|geheim|0x00000000"};
const Lines kConnected = Join({kConnecting, {"status: Verbindung erfolgreich"}});
const Lines kImportStart = {"status: Dateien in den Webshop einlesen", "message: Bitte schließen Sie alle Webbrowser"};
const Lines kImportEnd = {
    "open: https://shop.example/login/admin/sonstiges/import/import2.php?Autowert=artikelgruppe.csv"
    "&Tabelle=gruppen",
    "message: Fertig", "status: Fertig"};

class ArticleUploadTest : public ::testing::Test, protected FakeTransferWorld {
protected:
    ArticleUploadTest() { SetShopAccess(settings, {.shopLink = "https://shop.example"}); }

    // Puts article files 1 to `count` and the group file into the program folder.
    void Files(int count) {
        for (int i = 1; i <= count; ++i) {
            folder.Write("artikelstamm" + std::to_string(i) + ".csv", "Artikel " + std::to_string(i) + "\r\n");
        }
        folder.Write("artikelgruppe.csv", "Gruppen\r\n");
    }

    void Run(int count) {
        ArticleUpload uploaded;
        UploadArticleFiles(settings, context, count, uploaded);
        RunShopImport(settings, context, uploaded);
    }

    std::string Local(const std::string& name) const { return (folder.path() / name).string(); }
    std::string Upload(const std::string& name) const {
        return "ftp upload " + Local(name) + " -> /shop/login/admin/sonstiges/import/import/" + name + " mode 1";
    }
    static std::string Page(const std::string& name, const std::string& table) {
        return "open: https://shop.example/login/admin/sonstiges/import/import2.php?Autowert=" + name +
               "&Tabelle=" + table;
    }
    // The journal pieces: the upload of article file `i` (or of the groups), and its import page.
    Lines Stored(int i) const {
        const std::string n = std::to_string(i);
        return {"status: Übertrage den Artikelstamm" + n, Upload("artikelstamm" + n + ".csv"),
                "status: Artikelstamm erfolgreich übertragen"};
    }
    Lines GroupsStored() const {
        return {"status: Übertrage den Artikelgruppen", Upload("artikelgruppe.csv"),
                "status: Artikelgruppen erfolgreich übertragen", "ftp disconnect"};
    }
    static Lines Imported(int i) {
        const std::string n = std::to_string(i);
        return {"status: Lese den die Datei Artikelstamm" + n + " in den Webshop ein",
                Page("artikelstamm" + n + ".csv", "artikel"), kWaitForImport};
    }
};

TEST_F(ArticleUploadTest, NoArticleFile) {
    Files(0);
    settings.passiveMode = true;  // not read: the article upload always connects with flags 0
    Run(0);
    EXPECT_EQ(journal.Entries(), Join({kConnected, GroupsStored(), kImportStart, kImportEnd}));
    EXPECT_TRUE(status.errors.empty());
}

TEST_F(ArticleUploadTest, TwoArticleFiles) {
    Files(2);
    Run(2);
    EXPECT_EQ(journal.Entries(), Join({kConnected, Stored(1), Stored(2), GroupsStored(), kImportStart, Imported(1),
                                       Imported(2), kImportEnd}));
    EXPECT_EQ(ftp.uploaded, (std::map<std::string, std::string>{
                                {"/shop/login/admin/sonstiges/import/import/artikelstamm1.csv", "Artikel 1\r\n"},
                                {"/shop/login/admin/sonstiges/import/import/artikelstamm2.csv", "Artikel 2\r\n"},
                                {"/shop/login/admin/sonstiges/import/import/artikelgruppe.csv", "Gruppen\r\n"},
                            }));
}

// A file not uploaded in this run gets no import page: the shop would read an earlier run's file
// as if it were new. The other files are imported.
TEST_F(ArticleUploadTest, AFileWhoseUploadFailedGetsNoImportPage) {
    Files(3);
    ftp.uploadSucceeds = [](const std::string& remote) { return remote.find("artikelstamm2") == std::string::npos; };
    Run(3);
    EXPECT_EQ(status.errors, std::vector<std::string>{"Fehler: Artikelstamm2"});
    EXPECT_EQ(journal.Entries(),
              Join({kConnected,
                    Stored(1),
                    {"status: Übertrage den Artikelstamm2", Upload("artikelstamm2.csv"),
                     "status: Fehler beim übertragen des Artikelstammes", "error: Fehler: Artikelstamm2"},
                    Stored(3),
                    GroupsStored(),
                    kImportStart,
                    Imported(1),
                    Imported(3),
                    kImportEnd}));
}

TEST_F(ArticleUploadTest, FailedGroupUploadGetsNoGroupPage) {
    Files(1);
    std::filesystem::remove(folder / "artikelgruppe.csv");  // the recording control fails on a missing file
    Run(1);
    EXPECT_EQ(status.errors, std::vector<std::string>{"Fehler: Artikelgruppen"});
    EXPECT_EQ(journal.Entries(), Join({kConnected,
                                       Stored(1),
                                       {"status: Übertrage den Artikelgruppen", Upload("artikelgruppe.csv"),
                                        "status: Fehler beim übertragen des Artikelgruppen",
                                        "error: Fehler: Artikelgruppen", "ftp disconnect"},
                                       kImportStart,
                                       Imported(1),
                                       {"message: Fertig", "status: Fertig"}}));
}

// A refused log-in stays in the error list (the window's status text is overwritten at once), and no
// import page is opened: the shop's import folder holds an earlier run's files.
TEST_F(ArticleUploadTest, ConnectionFailsIsListedAndNoPageOpens) {
    Files(2);
    ftp.connectResults = {false};
    Run(2);
    EXPECT_EQ(journal.Entries(),
              Join({kConnecting,
                    {"status: Verbindung konnte nicht aufgebaut werden",
                     "error: Fehler: Verbindung konnte nicht aufgebaut werden", "message: Fertig", "status: Fertig"}}));
    EXPECT_EQ(status.errors, std::vector<std::string>{"Fehler: Verbindung konnte nicht aufgebaut werden"});
}

TEST_F(ArticleUploadTest, AddressesAreJoinedAsTheSettingsStand) {
    Files(1);
    settings.shopRoot = "";
    settings.shopLink = "https://shop.example/ ";
    settings.ftpServer = "";
    Run(1);
    EXPECT_EQ(journal.Starting("ftp connect"), std::vector<std::string>{"ftp connect |shop|geheim|0x00000000"});
    EXPECT_EQ(journal.Starting("ftp upload").front(),
              "ftp upload " + Local("artikelstamm1.csv") +
                  " -> /login/admin/sonstiges/import/import/artikelstamm1.csv mode 1");
    EXPECT_EQ(web.opened, (std::vector<std::string>{
                              "https://shop.example/ "
                              "/login/admin/sonstiges/import/import2.php?Autowert=artikelstamm1.csv&Tabelle=artikel",
                              "https://shop.example/ "
                              "/login/admin/sonstiges/import/import2.php?Autowert=artikelgruppe.csv&Tabelle=gruppen"}));
}

// A page the browser did not take is listed with its address and the box that follows shows it, so
// the user can open it by hand; the password in the shop link is never shown.
TEST_F(ArticleUploadTest, APageThatCannotBeOpenedIsListedAndTheBoxShowsItsAddress) {
    Files(1);
    settings.shopLink = "https://admin:Geheim@shop.example";
    web.opens = false;
    Run(1);
    const std::string page = "https://admin:***@shop.example/login/admin/sonstiges/import/import2.php?Autowert=";
    const std::string byHand = "Die Seite konnte nicht geöffnet werden. Bitte öffnen Sie sie selbst im Browser:\n";
    EXPECT_EQ(journal.Starting("error: "),
              (Lines{"error: Fehler: Seite " + page + "artikelstamm1.csv&Tabelle=artikel nicht geöffnet [HTTP 500]",
                     "error: Fehler: Seite " + page + "artikelgruppe.csv&Tabelle=gruppen nicht geöffnet [HTTP 500]"}));
    EXPECT_EQ(journal.Starting("message: Die Seite"),
              (Lines{"message: " + byHand + page + "artikelstamm1.csv&Tabelle=artikel\n\n" + (kWaitForImport + 9),
                     "message: " + byHand + page + "artikelgruppe.csv&Tabelle=gruppen"}));
}

}  // namespace
}  // namespace warenkai::test
