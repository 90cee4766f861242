#include "shop/article_upload.h"

#include <gtest/gtest.h>

#include "tests/support/fake_transfer_world.h"

// A whole run's journal is shown by the article transfer's tests (tests/export); these are the rules
// of the upload and the import pages that it does not reach.
namespace warenkai::test {
namespace {

using Lines = std::vector<std::string>;

const char* const kWaitForImport = "message: Klicken Sie auf OK wenn die Datei fertig importiert worden ist";
const std::string kPage = "https://shop.example/login/admin/sonstiges/import/import2.php?Autowert=";

class ArticleUploadTest : public ::testing::Test, protected FakeTransferWorld {
protected:
    ArticleUploadTest() { SetShopAccess(settings, {.shopLink = "https://shop.example"}); }

    // Article files 1 to `count` and the group file in the program folder, uploaded and imported.
    void Run(int count) {
        for (int i = 1; i <= count; ++i) {
            folder.Write("artikelstamm" + std::to_string(i) + ".csv", "Artikel\r\n");
        }
        folder.Write("artikelgruppe.csv", "Gruppen\r\n");
        ArticleUpload uploaded;
        UploadArticleFiles(settings, context, count, uploaded);
        RunShopImport(settings, context, uploaded);
    }
};

// A file not uploaded in this run gets no import page: the shop would read an earlier run's file
// as if it were new. The other files are imported.
TEST_F(ArticleUploadTest, AFileWhoseUploadFailedGetsNoImportPage) {
    ftp.uploadSucceeds = [](const std::string& remote) {
        return !remote.ends_with("artikelstamm2.csv") && !remote.ends_with("artikelgruppe.csv");
    };
    Run(3);
    EXPECT_EQ(journal.Starting("error: "), (Lines{"error: Fehler: Artikelstamm2", "error: Fehler: Artikelgruppen"}));
    EXPECT_EQ(journal.Starting("status: Fehler"), (Lines{"status: Fehler beim übertragen des Artikelstammes",
                                                         "status: Fehler beim übertragen des Artikelgruppen"}));
    EXPECT_EQ(web.opened,
              (Lines{kPage + "artikelstamm1.csv&Tabelle=artikel", kPage + "artikelstamm3.csv&Tabelle=artikel"}));
}

// A refused log-in stays in the error list (the window's status text is overwritten at once), and no
// import page is opened: the shop's import folder holds an earlier run's files.
TEST_F(ArticleUploadTest, ConnectionFailsIsListedAndNoPageOpens) {
    ftp.connectResults = {false};
    Run(2);
    EXPECT_EQ(journal.Entries(),
              (Lines{"status: Verbinde mit Webserver", "ftp connect ftp.example.com|shop|geheim|0x00000000",
                     "status: Verbindung konnte nicht aufgebaut werden",
                     "error: Fehler: Verbindung konnte nicht aufgebaut werden", "message: Fertig", "status: Fertig"}));
}

// Also a user name with blanks is passed on untouched.
TEST_F(ArticleUploadTest, AddressesAreJoinedAsTheSettingsStand) {
    settings.shopRoot = "";
    settings.shopLink = "https://shop.example/ ";
    settings.ftpServer = "";
    settings.ftpUser = " shop ";
    Run(1);
    EXPECT_EQ(journal.Starting("ftp connect"), Lines{"ftp connect | shop |geheim|0x00000000"});
    EXPECT_EQ(journal.Starting("ftp upload").front(),
              "ftp upload " + (folder / "artikelstamm1.csv").string() +
                  " -> /login/admin/sonstiges/import/import/artikelstamm1.csv mode 1");
    const std::string page = "https://shop.example/ /login/admin/sonstiges/import/import2.php?Autowert=";
    EXPECT_EQ(web.opened,
              (Lines{page + "artikelstamm1.csv&Tabelle=artikel", page + "artikelgruppe.csv&Tabelle=gruppen"}));
}

// A page the browser did not take is listed with its address and the box that follows shows it, so
// the user can open it by hand; the password in the shop link is never shown.
TEST_F(ArticleUploadTest, APageThatCannotBeOpenedIsListedAndTheBoxShowsItsAddress) {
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
