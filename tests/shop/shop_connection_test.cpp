#include "shop/shop_connection.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "shop/connection_check.h"
#include "shop/transfer_progress.h"
#include "tests/support/fake_transfer_world.h"

// The shop connection, its progress bar and the connection check. The callers' tests show the
// connection's journal (announce, connect with their flags, report, disconnect only after a
// successful connect); these are the rules they do not reach.
namespace warenkai::test {
namespace {

class ShopConnectionTest : public ::testing::Test, protected FakeTransferWorld {};

// While the connection stands its transfers move the bar; an error in them still disconnects.
TEST_F(ShopConnectionTest, TransfersMoveTheBarAndAnErrorInThemStillDisconnects) {
    const auto transfers = [this] {
        ftp.RaiseProgress(200, 100);
        throw std::runtime_error("Fehler");
    };
    EXPECT_THROW(ShopConnection(settings, context, {}, transfers), std::runtime_error);
    ftp.RaiseProgress(200, 200);
    EXPECT_EQ(status.progressLog, (std::vector<std::string>{"max 100", "value 50"}));
    EXPECT_EQ(journal.Entries().back(), "ftp disconnect");
}

// The bar (maximum 100) shows the percentage rounded half to even; a value outside it is not taken.
TEST_F(ShopConnectionTest, TheBarShowsThePercentageRoundedHalfToEvenAndOnlyInsideTheBar) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const struct {
        std::int64_t total, done;
        int expected;
    } rows[] = {
        // clang-format off
        {3, 1, 33}, {3, 2, 67}, {1000, 1000, 100}, {200LL << 20, 100LL << 20, 50},
        // 12.5, 13.5, 0.5, 99.5, 12.6, 12.4
        {8, 1, 12}, {200, 27, 14}, {200, 1, 0}, {200, 199, 100}, {1000, 126, 13}, {1000, 124, 12},
        // Outside the bar (37 stays), or rounded into it; total 0.
        {100, 101, 37}, {100, -1, 37}, {-100, 50, 37}, {1, kMax, 37}, {1000, 1004, 100}, {-100, -50, 50},
        {0, 0, 37}, {0, 500, 37},
        // clang-format on
    };
    for (const auto& row : rows) {
        status.progressValue = 37;
        status.progressMaximum = 250;
        ShowTransferProgress(status, row.total, row.done);
        EXPECT_EQ(status.progressMaximum, 100);
        EXPECT_EQ(status.progressValue, row.expected) << row.total << " " << row.done;
    }
}

// What worked and what not, without the password; logged out again after a successful log-in.
TEST_F(ShopConnectionTest, CheckSaysWhatWorkedAndWhatNotWithoutThePassword) {
    const struct {
        bool loggedIn;
        PageAnswer page;
        const char* shopLink;
        const char* expected;
    } rows[] = {
        // clang-format off
        {true, {true, "HTTP 200"}, "https://shop.example.de", "FTP-Server ftp.example.de: Anmeldung erfolgreich\n"
         "Link zum Webshop https://shop.example.de: antwortet (HTTP 200)"},
        {false, {}, "", "FTP-Server ftp.example.de: Anmeldung fehlgeschlagen (Access denied: 530)\n"
         "Link zum Webshop : nicht angegeben"},
        {true, {false, "Could not resolve host: shop.invalid"}, "https://admin:ge@heim@shop.invalid/login",
         "FTP-Server ftp.example.de: Anmeldung erfolgreich\nLink zum Webshop https://admin:***@shop.invalid/login: "
         "antwortet nicht (Could not resolve host: shop.invalid)"},
        // clang-format on
    };
    settings.ftpServer = "ftp.example.de";
    settings.ftpPassword = "ge@heim";
    ftp.failure = "Access denied: 530";  // told only when the log-in failed
    for (const auto& row : rows) {
        journal.Clear();
        ftp.connectResults = {row.loggedIn};
        settings.shopLink = row.shopLink;
        // A page checker asked for another address, or for none, spoils the text.
        const auto checkPage = [&](const std::string& link) { return link == row.shopLink ? row.page : PageAnswer{}; };
        EXPECT_EQ(CheckShopConnection(settings, ftp, checkPage), row.expected);
        EXPECT_EQ(journal.Starting("ftp disconnect").size(), row.loggedIn ? 1u : 0u);
    }
}

}  // namespace
}  // namespace warenkai::test
