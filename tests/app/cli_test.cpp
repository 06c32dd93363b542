// quarn-cli as a user runs it: the built program, its output, its error messages and exit
// codes, against a loopback site serving the fixture pages.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "search/fixture_pages.h"
#include "support/loopback_http_server.h"

namespace quarn {
namespace {

// Outcome of one run. exit_code stays -1 when fork failed or the child did not exit normally, for
// example when it was killed by a signal.
struct CliResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Runs quarn-cli with `args` and the extra environment `env`, stdin closed.
CliResult RunCli(const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env = {}) {
  // One scratch folder per test process holds the child's redirected stdout and stderr, and it is
  // removed after each run.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("quarn-cli-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path out_path = folder / "out";
  const std::filesystem::path err_path = folder / "err";
  const std::string program = std::string(QUARN_BINARY_DIR) + "/src/app/quarn-cli";
  // Everything the child needs is made before fork: the loopback server's threads may hold
  // the allocator's lock at that moment, so the child only opens, duplicates and executes.
  std::vector<std::string> env_texts;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // The variable's name is the text before the first '='. Inherited entries whose name is
    // overridden are dropped, so the child sees only the new value.
    if (!env.contains(text.substr(0, text.find('=')))) env_texts.push_back(text);
  }
  for (const auto& [name, value] : env) env_texts.push_back(name + "=" + value);
  std::vector<char*> envp;
  // envp and argv point into env_texts, program and args, which stay alive until execve has run in
  // the child.
  for (auto& text : env_texts) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execve(program.c_str(), argv.data(), envp.data());
    // Reached only when execve fails. _exit leaves without running exit handlers or flushing stdio
    // buffers copied from the parent, and 127 marks the failed start.
    _exit(127);
  }
  CliResult result;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  }
  // The output files are read even after a failed run, so a failing assertion can print what the
  // child wrote.
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  std::filesystem::remove_all(folder);
  return result;
}

TEST(CliTest, SearchPrintsRowsAsTsvAndJson) {
  test::LoopbackHttpServer site;
  site.ServeBody("/", test::FixturePage("engine1_results.html",
                                        {{"keyword", "电影"}, {"page", "2"}}));
  const std::map<std::string, std::string> env{{"QUARN_SITE_ENGINE1", site.BaseUrl()}};

  // Expects one TSV row: name, size, date and magnet link, separated by tabs.
  const CliResult tsv = RunCli({"search", "-e", "1", "-p", "2", "--tsv", "电影"}, env);
  ASSERT_EQ(tsv.exit_code, 0) << tsv.err;
  EXPECT_NE(tsv.out.find("电影 测试电影 第2页 一\t1.2 GB\t2014-03-02\tmagnet:?xt=urn:btih:"),
            std::string::npos)
      << tsv.out;
  // The keyword goes out as percent-escaped UTF-8 and the page as asked.
  EXPECT_NE(site.LastRequest().find("GET /?s=%E7%94%B5%E5%BD%B1&p=2 HTTP/1.1"), std::string::npos);

  // Without -p the search still succeeds. The JSON output is an array whose rows use the fileName
  // and magnetAddress keys.
  const CliResult json = RunCli({"search", "-e", "1", "--json", "电影"}, env);
  ASSERT_EQ(json.exit_code, 0) << json.err;
  EXPECT_EQ(json.out.front(), '[');
  EXPECT_NE(json.out.find("\"fileName\""), std::string::npos);
  EXPECT_NE(json.out.find("\"magnetAddress\": \"magnet:?xt=urn:btih:"), std::string::npos)
      << json.out;
}

TEST(CliTest, EmptyResultsAndFailedDownloadsSaySoOnStderr) {
  test::LoopbackHttpServer site;
  site.ServeBody("/", "<html>nothing here</html>");
  // A page with no rows is not an error: exit code 0, nothing on stdout, and the message on
  // stderr.
  const CliResult empty = RunCli({"search", "x"}, {{"QUARN_SITE_ENGINE1", site.BaseUrl()}});
  EXPECT_EQ(empty.exit_code, 0);
  EXPECT_TRUE(empty.out.empty()) << empty.out;
  EXPECT_NE(empty.err.find("no results"), std::string::npos) << empty.err;

  // Port 1 on the loopback address: nothing listens there.
  const CliResult failed = RunCli({"search", "x"}, {{"QUARN_SITE_ENGINE1", "http://127.0.0.1:1"}});
  // A refused connection, unlike an empty page, fails with a non-zero exit code.
  EXPECT_NE(failed.exit_code, 0);
  EXPECT_NE(failed.err.find("no answer"), std::string::npos) << failed.err;
}

TEST(CliTest, BadArgumentsAreClearErrors) {
  // Each case must fail with a non-zero exit code and a stderr message starting with the program's
  // prefix. The cases are an unknown command, -e 9, search with no keyword, --db with no path, and
  // match given "(unclosed".
  const struct {
    std::vector<std::string> args;
  } cases[] = {
      {{"no-such-command"}},
      {{"search", "-e", "9", "x"}},
      {{"search"}},
      {{"favourites", "--db"}},
      {{"match", "(unclosed", "/dev/null"}},
  };
  for (const auto& c : cases) {
    const CliResult result = RunCli(c.args);
    EXPECT_NE(result.exit_code, 0) << c.args.front();
    // rfind with position 0 only looks for a match at the very start, so this checks a prefix.
    EXPECT_EQ(result.err.rfind("quarn-cli: ", 0), 0u) << result.err;
  }
}

TEST(CliTest, FavouritesKeepHostileNamesAndReportWhatTheyDid) {
  const std::filesystem::path db = std::filesystem::temp_directory_path() /
                                   ("quarn-cli-favourites-" + std::to_string(getpid()) + ".db");
  std::filesystem::remove(db);
  // The name holds a quote, a parenthesis and SQL text, and listing must show it back unchanged.
  const std::string name = "电影'); DROP TABLE 收藏列表; --";
  const CliResult added = RunCli({"favourites", "--db", db.string(), "add", name, "magnet:?x"});
  ASSERT_EQ(added.exit_code, 0) << added.err;

  const CliResult listed = RunCli({"favourites", "--db", db.string(), "list"});
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  // In a fresh database the first favourite gets id 1, and it is listed as id, tab, name, tab.
  EXPECT_NE(listed.out.find("1\t" + name + "\t"), std::string::npos) << listed.out;

  EXPECT_EQ(RunCli({"favourites", "--db", db.string(), "delete", "1"}).exit_code, 0);
  // Deleting the same id a second time finds nothing, so it must fail with a message.
  const CliResult missing = RunCli({"favourites", "--db", db.string(), "delete", "1"});
  EXPECT_NE(missing.exit_code, 0);
  EXPECT_FALSE(missing.err.empty());
  std::filesystem::remove(db);
}

}  // namespace
}  // namespace quarn
