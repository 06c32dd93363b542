#pragma once
// The subcommands of quarn-cli. Each lives in its own file and registers itself with a
// CliCommandRegistration object, so adding a subcommand touches no shared table.

#include <string>
#include <string_view>
#include <vector>

namespace quarn::cli {

// Arguments after the subcommand name, as given on the command line (UTF-8).
using Arguments = std::vector<std::string>;

struct CliCommand {
  std::string_view name;
  std::string_view usage;    // the argument synopsis, e.g. "[--show-request] URL"
  std::string_view summary;  // one line for the help text
  int (*run)(const Arguments& args);
};

class CliCommandRegistration {
 public:
  explicit CliCommandRegistration(const CliCommand& command);
};

const std::vector<CliCommand>& RegisteredCommands();

// Prints "quarn-cli: <message>" to stderr and returns the exit code for a usage or input error.
int Fail(std::string_view message);

// Prints a GBK text to stdout as UTF-8.
void PrintGbk(std::string_view gbk);

}  // namespace quarn::cli
