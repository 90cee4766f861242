#include "shop/connection_check.h"

#include <gtest/gtest.h>

#include "settings/settings.h"
#include "tests/support/journal.h"
#include "tests/support/recording_ftp.h"

namespace warenkai::test {
namespace {

struct CheckCase {
    const char* name;
    bool loggedIn;
    PageAnswer page;
    const char* shopLink;
    const char* expected;
};

class ConnectionCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ConnectionCheck, SaysWhatWorkedAndWhatNotWithoutThePassword) {
    const CheckCase& c = GetParam();
    Journal journal;
    RecordingFtpControl ftp(journal);
    ftp.connectResults = {c.loggedIn};
    Settings settings;
    settings.ftpServer = "ftp.example.de";
    settings.ftpUser = "shop";
    settings.ftpPassword = "ge@heim";
    settings.shopLink = c.shopLink;
    std::vector<std::string> asked;
    const std::string text = CheckShopConnection(settings, ftp, [&](const std::string& address) {
        asked.push_back(address);
        return c.page;
    });
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(text.find("ge@heim"), std::string::npos);
    EXPECT_EQ(asked, *c.shopLink == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.shopLink});
    // Logged out again after a successful log-in.
    EXPECT_EQ(journal.Starting("ftp disconnect").size(), c.loggedIn ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionCheck,
    ::testing::Values(
        CheckCase{"GoodServer",
                  true,
                  {true, "HTTP 200"},
                  "https://shop.example.de",
                  "FTP-Server ftp.example.de: Anmeldung erfolgreich\n"
                  "Link zum Webshop https://shop.example.de: antwortet (HTTP 200)"},
        CheckCase{"WrongPassword",
                  false,
                  {true, "HTTP 200"},
                  "https://shop.example.de",
                  "FTP-Server ftp.example.de: Anmeldung fehlgeschlagen\n"
                  "Link zum Webshop https://shop.example.de: antwortet (HTTP 200)"},
        CheckCase{"UnreachableLinkWithAPassword",
                  true,
                  {false, "Could not resolve host: shop.invalid"},
                  "https://admin:ge@heim@shop.invalid/login",
                  "FTP-Server ftp.example.de: Anmeldung erfolgreich\n"
                  "Link zum Webshop https://admin:***@shop.invalid/login: antwortet nicht (Could not resolve host: "
                  "shop.invalid)"},
        CheckCase{"NoLink",
                  true,
                  {},
                  "",
                  "FTP-Server ftp.example.de: Anmeldung erfolgreich\nLink zum Webshop : nicht angegeben"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace warenkai::test
