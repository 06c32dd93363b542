// Our SQLCipher is linked in statically with its symbols kept out of the programs' dynamic
// symbol tables. Were they exported, the plain SQLite calls of WebKit and libsoup (linked into
// the window program) would bind to SQLCipher instead of their own library.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace quarn {
namespace {

// The dynamic symbols a program defines, as `nm -D --defined-only` lists them.
std::string DefinedDynamicSymbols(const std::string& program) {
  const std::string command = "nm -D --defined-only '" + program + "' 2>/dev/null";
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string symbols;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) symbols += buffer;
  return symbols;
}

TEST(SqliteIsolationTest, ProgramsExportNoSqliteSymbols) {
  int checked = 0;
  for (const char* name : {"quarn", "quarn-cli"}) {
    const std::string program = std::string(QUARN_BINARY_DIR) + "/src/app/" + name;
    if (!std::filesystem::exists(program)) continue;
    ++checked;
    const std::string symbols = DefinedDynamicSymbols(program);
    EXPECT_EQ(symbols.find(" sqlite3_"), std::string::npos) << name << " exports SQLite symbols";
  }
  if (checked == 0) GTEST_SKIP() << "no program is built yet";
}

}  // namespace
}  // namespace quarn
