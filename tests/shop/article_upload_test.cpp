#include "shop/article_upload.h"

#include <gtest/gtest.h>

#include "tests/support/fake_transfer_world.h"
#include "tests/support/test_data.h"

// A whole run's journal is shown by the article transfer's tests (tests/export); these are the rules
// of the upload and the import pages that it does not reach.
namespace warenkai::test {
namespace {

// An upload of three article files and the group file: the shop's access, the files whose upload is
// refused, whether the log-in and the pages work.
const struct {
    const char* name;
    ShopAccess access;
    std::string refused;
    bool logsIn = true, opens = true;
} kUploadCases[] = {
    // A file not uploaded in this run gets no import page: the shop would read an earlier run's file
    // as if it were new.
    {"Upload von Artikelstamm2 und der Gruppen abgelehnt",
     {.shopLink = "https://shop.example"},
     "artikelstamm2.csv artikelgruppe.csv"},
    // The refusal stays in the error list (the status text is overwritten at once), and no page is
    // opened: the shop's import folder holds an earlier run's files.
    {"Anmeldung abgelehnt", {.shopLink = "https://shop.example"}, "", false},
    // Also a user name with blanks is passed on untouched.
    {"Adressen wie eingestellt zusammengesetzt",
     {.ftpServer = "", .ftpUser = " shop ", .shopRoot = "", .shopLink = "https://shop.example/ "},
     ""},
    // The page is listed with its address and the box that follows shows it, so the user can open it
    // by hand; the password in the shop link is never shown.
    {"Seite nicht zu öffnen", {.shopLink = "https://admin:Geheim@shop.example"}, "", true, false},
};

// tests/data/shop/uploads.txt: per case what the user sees, the program folder written "<Ordner>/".
TEST(ArticleUploadTest, FilesUploadedAndImportPagesOpenedOrListed) {
    const auto cases = Cases("shop/uploads.txt");
    ASSERT_EQ(cases.size(), std::size(kUploadCases));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& row = kUploadCases[i];
        ASSERT_EQ(cases[i].first, row.name);
        FakeTransferWorld world;
        SetShopAccess(world.settings, row.access);
        for (const char* name : {"artikelstamm1.csv", "artikelstamm2.csv", "artikelstamm3.csv", "artikelgruppe.csv"}) {
            world.folder.Write(name, name);
        }
        world.ftp.uploadSucceeds = [&row](const std::string& remote) {
            return row.refused.find(remote.substr(remote.rfind('/') + 1)) == std::string::npos;
        };
        world.ftp.connectResults = {row.logsIn};
        world.web.opens = row.opens;
        ArticleUpload uploaded;
        UploadArticleFiles(world.settings, world.context, 3, uploaded);
        RunShopImport(world.settings, world.context, uploaded);
        EXPECT_EQ(Text(world.journal.Entries(), world.folder.path()), Text(cases[i].second)) << row.name;
    }
}

}  // namespace
}  // namespace warenkai::test
