// quarn-cli: the command-line face of the program. It drives the same search, details,
// favourites and skin code as the window, and prints UTF-8.

#include <iostream>
#include <string_view>

#include "app/cli/cli_command.h"

namespace {

void PrintHelp(std::ostream& out) {
  out << "Usage: quarn-cli COMMAND [ARGUMENTS]\n\nCommands:\n";
  for (const auto& command : quarn::cli::RegisteredCommands()) {
    out << "  " << command.name << (command.usage.empty() ? "" : " ") << command.usage
        << "\n      " << command.summary << '\n';
  }
  out << "\nquarn-cli --help shows this text.\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintHelp(std::cerr);
    return 2;
  }
  const std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintHelp(std::cout);
    return 0;
  }
  for (const auto& command : quarn::cli::RegisteredCommands()) {
    if (command.name == name) {
      return command.run(quarn::cli::Arguments(argv + 2, argv + argc));
    }
  }
  std::cerr << "quarn-cli: unknown command '" << name << "' (see quarn-cli --help)\n";
  return 2;
}
