// The command-line program as a user runs it: a separate process in its own program folder.
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "common/transfer_lock.h"
#include "tests/cli/demo_shop_process.h"
#include "tests/cli/installed_program.h"

namespace warenkai::test {
namespace {

const std::string kExportPage = "/login/admin/sonstiges/export/export2.php";

TEST(CommandLineProgram, ASecondTransferIsRefusedWhileTheLockIsHeld) {
    InstalledProgram program;
    program.WriteSettings(Settings{});
    TransferLock running(program.Folder());
    ASSERT_TRUE(running.Held());

    const auto result = program.Run({"pictures"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, std::string("warenkai: ") + kTransferLockBusyText + "\n");
    EXPECT_EQ(result.out, "");
}

// Settings whose picture folder exists and is empty: the picture upload then runs to "Fertig"
// without connecting anywhere.
Settings EmptyPictureFolder(InstalledProgram& program) {
    std::filesystem::create_directories(program.Folder() / "bilder");
    Settings settings;
    settings.pictureFolder = (program.Folder() / "bilder").string();
    return settings;
}

// A shop whose export page does not answer has not exported: the files on its server are an earlier
// run's, so nothing is downloaded or entered. Neither the FTP password nor one in the shop link shows.
TEST(CommandLineProgram, AnUnreachableShopStopsTheOrderRunBeforeTheDownload) {
    InstalledProgram program;
    const int port = ClosedLocalPort();
    Settings settings;
    settings.ftpServer = "127.0.0.1:" + std::to_string(port);
    settings.ftpPassword = "FtpGeheim";
    settings.shopRoot = "/shop";
    settings.shopLink = "http://admin:LinkGeheim@127.0.0.1:" + std::to_string(port) + "/shop";
    program.WriteSettings(settings);

    const auto result = program.Run({"orders"});
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    for (const std::string& output : {result.out, result.err}) {
        EXPECT_EQ(output.find("Geheim"), std::string::npos) << output;
    }
    const std::string pageLine = "Fehler: Seite http://admin:***@127.0.0.1:" + std::to_string(port) + "/shop" +
                                 kExportPage + " nicht geöffnet\n";
    EXPECT_TRUE(result.err.starts_with(pageLine + "    Failed to connect to 127.0.0.1 port " + std::to_string(port)))
        << result.err;
    EXPECT_EQ(result.out,
              "Exportiere Dateien vom Webshop\nDie Exportseite des Webshops ist fehlgeschlagen\nNichts eingetragen\n");
}

TEST(CommandLineProgram, AReaderThatGoesAwayDoesNotEndTheTransfer) {
    InstalledProgram program;
    program.WriteSettings(EmptyPictureFolder(program));
    // Standard output is a pipe whose reader has gone: the message cannot be written, the run ends
    // normally all the same.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ::close(pipe[0]);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipe[1], 1);
        ::chdir(program.Folder().c_str());
        const std::string path = (program.Folder() / "warenkai").string();
        ::execl(path.c_str(), path.c_str(), "pictures", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace warenkai::test
