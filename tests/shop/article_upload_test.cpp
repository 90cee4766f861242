#include "shop/article_upload.h"

#include <gtest/gtest.h>

#include "tests/support/fake_transfer_world.h"
#include "tests/support/test_data.h"

// A whole run's journal is shown by the article transfer's tests (tests/export); these are the rules
// of the upload and the import pages that it does not reach.
namespace warenkai::test {
namespace {

// What differs from an upload of three article files and the group file to the shop at
// https://shop.example, with everything succeeding.
const std::pair<const char*, void (*)(FakeTransferWorld&)> kUploadCases[] = {
    // A file not uploaded in this run gets no import page: the shop would read an earlier run's file
    // as if it were new.
    {"Upload von Artikelstamm2 und der Gruppen abgelehnt",
     [](FakeTransferWorld& world) {
         world.ftp.uploadSucceeds = [](const std::string& remote) {
             return !remote.ends_with("artikelstamm2.csv") && !remote.ends_with("artikelgruppe.csv");
         };
     }},
    // The refusal stays in the error list (the status text is overwritten at once), and no page is
    // opened: the shop's import folder holds an earlier run's files.
    {"Anmeldung abgelehnt", [](FakeTransferWorld& world) { world.ftp.connectResults = {false}; }},
    // Also a user name with blanks is passed on untouched.
    {"Adressen wie eingestellt zusammengesetzt",
     [](FakeTransferWorld& world) {
         world.settings.shopRoot = world.settings.ftpServer = "";
         world.settings.shopLink = "https://shop.example/ ";
         world.settings.ftpUser = " shop ";
     }},
    // The page is listed with its address and the box that follows shows it, so the user can open it
    // by hand; the password in the shop link is never shown.
    {"Seite nicht zu öffnen",
     [](FakeTransferWorld& world) {
         world.settings.shopLink = "https://admin:Geheim@shop.example";
         world.web.opens = false;
     }},
};

// tests/data/shop/uploads.txt: per case what the user sees, the program folder written "<Ordner>/".
TEST(ArticleUploadTest, FilesUploadedAndImportPagesOpenedOrListed) {
    const auto cases = Cases("shop/uploads.txt");
    ASSERT_EQ(cases.size(), std::size(kUploadCases));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ASSERT_EQ(cases[i].first, kUploadCases[i].first);
        FakeTransferWorld world;
        SetShopAccess(world.settings, {.shopLink = "https://shop.example"});
        for (const char* name : {"artikelstamm1.csv", "artikelstamm2.csv", "artikelstamm3.csv", "artikelgruppe.csv"}) {
            world.folder.Write(name, name);
        }
        kUploadCases[i].second(world);
        ArticleUpload uploaded;
        UploadArticleFiles(world.settings, world.context, 3, uploaded);
        RunShopImport(world.settings, world.context, uploaded);
        EXPECT_EQ(Text(world.journal.Entries(), world.folder.path()), Text(cases[i].second)) << cases[i].first;
    }
}

}  // namespace
}  // namespace warenkai::test
