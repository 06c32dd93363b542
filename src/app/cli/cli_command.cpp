/*
 * Keeps the subcommand registry in a function-local static vector. Registration objects in other
 * files' static initialisers can therefore add to it whatever their initialisation order. Also
 * holds the shared error and GBK-output helpers.
 */
#include "app/cli/cli_command.h"

#include <algorithm>
#include <iostream>

#include "base/code_page.h"

namespace quarn::cli {
namespace {

std::vector<CliCommand>& Commands() {
  static std::vector<CliCommand> commands;
  return commands;
}

}  // namespace

CliCommandRegistration::CliCommandRegistration(const CliCommand& command) {
  auto& commands = Commands();
  // upper_bound keeps the vector sorted by name and puts a duplicate name after the ones already
  // registered.
  commands.insert(std::upper_bound(commands.begin(), commands.end(), command,
                                   [](const CliCommand& a, const CliCommand& b) {
                                     return a.name < b.name;
                                   }),
                  command);
}

const std::vector<CliCommand>& RegisteredCommands() { return Commands(); }

int Fail(std::string_view message) {
  std::cerr << "quarn-cli: " << message << '\n';
  return 2;
}

void PrintGbk(std::string_view gbk) { std::cout << GbkToUtf8(gbk); }

}  // namespace quarn::cli
