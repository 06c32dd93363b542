// The favourites file is interchangeable with the sqlcipher command-line shell: each side
// opens what the other wrote, with the favourites password and only with it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/code_page.h"
#include "store/favourites.h"
#include "store/temp_folder.h"

namespace quarn {
namespace {

// The fixed path of the shell; SetUp skips every test when it is missing.
constexpr const char* kShell = "/usr/bin/sqlcipher";

struct ShellRun {
  int exit_code = -1;
  std::string output;  // stdout and stderr, UTF-8
};

class SqlcipherShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kShell)) GTEST_SKIP() << kShell << " is not installed";
  }

  // Runs `script` (UTF-8 SQL and dot-commands) in the shell on the database file.
  ShellRun runShell(const std::string& script) {
    // The script and output pass through files in the temporary folder, which each call
    // overwrites; the paths are wrapped in single quotes for the shell command.
    const std::string script_path = m_folder.file("script.sql");
    const std::string output_path = m_folder.file("output.txt");
    std::ofstream(script_path) << script;
    const std::string command = std::string(kShell) + " '" + m_path + "' < '" + script_path +
                                "' > '" + output_path + "' 2>&1";
    ShellRun run;
    // std::system returns a wait status; a shell ended by a signal gets exit code -1.
    const int status = std::system(command.c_str());
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream output;
    // Reads back everything the shell printed, errors included, since 2>&1 sends stderr to the
    // same file.
    output << std::ifstream(output_path).rdbuf();
    run.output = output.str();
    return run;
  }

  TempFolder m_folder;
  std::string m_path = m_folder.file("date.db");
};

TEST_F(SqlcipherShellTest, ADatabaseMadeByTheShellOpensAndLists) {
  // The shell, keyed with the favourites password, creates the table with UTF-8 names and an
  // AUTOINCREMENT key. The program must then read the name back as GBK and read 'it''s' as it's.
  const ShellRun made = runShell(
      "PRAGMA key = '860247193';\n"
      "CREATE TABLE 收藏列表 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 文件名 TEXT, 添加日期 TEXT, "
      "磁力地址 TEXT);\n"
      "INSERT INTO 收藏列表 (文件名, 添加日期, 磁力地址) VALUES ('电影', '2014/3/5', "
      "'magnet:?a');\n"
      "INSERT INTO 收藏列表 (文件名, 添加日期, 磁力地址) VALUES ('it''s', '2014/3/25', "
      "'magnet:?b');\n");
  ASSERT_EQ(made.exit_code, 0) << made.output;

  Database database;
  ASSERT_TRUE(OpenFavouritesDatabase(database, m_path)) << database.errorText();
  const std::vector<Favourite> expected = {
      {1, Utf8ToGbk("电影"), "2014/3/5", "magnet:?a"},
      {2, "it's", "2014/3/25", "magnet:?b"},
  };
  EXPECT_EQ(Favourites(database).load(), expected);
}

TEST_F(SqlcipherShellTest, ADatabaseMadeByTheProgramOpensInTheShellOnlyWithThePassword) {
  {
    Database database;
    ASSERT_TRUE(OpenFavouritesDatabase(database, m_path));
    ASSERT_EQ(Favourites(database).add(Utf8ToGbk("电影"), "magnet:?a", "2014/3/5"), 1);
  }
  const ShellRun keyed =
      runShell("PRAGMA key = '860247193';\nSELECT ID, 文件名, 添加日期, 磁力地址 FROM 收藏列表;\n");
  EXPECT_EQ(keyed.exit_code, 0) << keyed.output;
  // The shell prints each row with | between columns, and the name comes out in UTF-8.
  EXPECT_EQ(keyed.output, "1|电影|2014/3/5|magnet:?a\n");

  // With no key and with a different key, the shell must exit non-zero and print the
  // not-a-database message.
  for (const char* script : {"SELECT count(*) FROM 收藏列表;\n",
                             "PRAGMA key = '860247194';\nSELECT count(*) FROM 收藏列表;\n"}) {
    const ShellRun refused = runShell(script);
    EXPECT_NE(refused.exit_code, 0) << script;
    EXPECT_NE(refused.output.find("file is encrypted or is not a database"), std::string::npos)
        << refused.output;
  }
}

}  // namespace
}  // namespace quarn
