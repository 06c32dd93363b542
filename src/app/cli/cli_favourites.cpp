// quarn-cli favourites [--db PATH] list|add NAME MAGNET|delete ID [--json]: lists, adds and
// deletes favourites in the encrypted favourites database, by default date.db beside the
// executable, which is created with its table when missing.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/cli_arguments.h"
#include "app/cli/cli_command.h"
#include "app/cli/cli_text_output.h"
#include "base/code_page.h"
#include "store/favourites.h"

namespace quarn::cli {
namespace {

constexpr std::string_view kUsage = "[--db PATH] list|add NAME MAGNET|delete ID [--json]";

// Every usage error ends with the full synopsis.
std::string UsageError(const std::string& message) {
  return message + " (usage: quarn-cli favourites " + std::string(kUsage) + ")";
}

// The folder of the running executable, where the window keeps its date.db too.
std::string DefaultDatabasePath() {
  // If /proc/self/exe cannot be read, the current directory is used instead. If that also fails,
  // current_path returns an empty path, and the result is just the bare file name.
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder =
      error ? std::filesystem::current_path(error) : executable.parent_path();
  return (folder / std::string(kFavouritesFileName)).string();
}

// id is written as a JSON number. The three texts are converted from GBK and quoted by JsonString.
std::string FavouriteJson(const Favourite& favourite) {
  return "{\"id\": " + std::to_string(favourite.id) +
         ", \"fileName\": " + JsonString(GbkToUtf8(favourite.fileName)) +
         ", \"dateAdded\": " + JsonString(GbkToUtf8(favourite.dateAdded)) +
         ", \"magnetAddress\": " + JsonString(GbkToUtf8(favourite.magnetAddress)) + "}";
}

void PrintFavourites(const std::vector<Favourite>& favourites, bool json) {
  if (json) {
    std::cout << "[";
    for (std::size_t i = 0; i < favourites.size(); ++i) {
      std::cout << (i == 0 ? "\n  " : ",\n  ") << FavouriteJson(favourites[i]);
    }
    // An empty list prints "[]" on one line. A non-empty one puts each object on its own indented
    // line.
    std::cout << (favourites.empty() ? "]\n" : "\n]\n");
    return;
  }
  for (const Favourite& favourite : favourites) {
    // The ID and three tab-separated cells. Each text goes through TsvCell so a tab or newline in
    // a stored name cannot break the columns.
    std::cout << favourite.id << '\t' << TsvCell(GbkToUtf8(favourite.fileName)) << '\t'
              << TsvCell(GbkToUtf8(favourite.dateAdded)) << '\t'
              << TsvCell(GbkToUtf8(favourite.magnetAddress)) << '\n';
  }
}

// A command-line text (UTF-8) in the program's GBK; false when GBK cannot hold all of it.
bool ToGbk(const std::string& utf8, std::string& gbk) {
  // A character that GBK cannot hold does not survive the round trip. The text then differs from
  // the original, and the function reports false.
  gbk = Utf8ToGbk(utf8);
  return GbkToUtf8(gbk) == utf8;
}

int RunFavourites(const Arguments& args) {
  std::string db_path;
  bool json = false;
  std::vector<std::string> words;
  bool options_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Any argument not starting with '-', a lone "-", an empty argument, or anything after "--" is
    // a word. For example, "delete -- -3" passes "-3" as the ID.
    if (options_done || arg.empty() || arg[0] != '-' || arg == "-") {
      words.push_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--db") {
      // "--db" as the last argument has no PATH to take.
      if (i + 1 == args.size()) return Fail(UsageError("--db needs a PATH"));
      db_path = args[++i];
    } else {
      return Fail(UsageError("unknown option '" + arg + "'"));
    }
  }
  if (words.empty()) return Fail(UsageError("say list, add or delete"));
  const std::string& action = words.front();
  // The operand count for an unknown action is 0, but the action check below rejects it first. For
  // example, "add NAME" gives 2 words where 3 are needed.
  const std::size_t operands = action == "add" ? 2 : action == "delete" ? 1 : 0;
  if (action != "list" && action != "add" && action != "delete") {
    return Fail(UsageError("unknown action '" + action + "'"));
  }
  if (words.size() != operands + 1)
    return Fail(UsageError("wrong number of arguments for " + action));

  int id = 0;
  // The ID and the path are checked before the database is opened, which creates the file when
  // missing, so bad input never creates date.db.
  if (action == "delete" && !ParseNumber(words[1], &id)) {
    return Fail("'" + words[1] + "' is not a favourite ID");
  }
  if (db_path.empty()) db_path = DefaultDatabasePath();
  std::string gbk_path;
  // The database is opened with the GBK form, so a path that does not survive the conversion is
  // refused rather than opened under a different name.
  if (!ToGbk(db_path, gbk_path))
    return Fail("the database path cannot be written in GBK: " + db_path);

  Database database;
  if (!OpenFavouritesDatabase(database, gbk_path)) {
    return Fail("cannot open the favourites database " + db_path + ": " +
                GbkToUtf8(database.errorText()));
  }
  Favourites favourites(database);

  if (action == "list") {
    PrintFavourites(favourites.load(), json);
    return 0;
  }
  if (action == "delete") {
    if (!favourites.remove(id)) {
      const std::string reason = GbkToUtf8(database.errorText());
      // A failed remove with no database error text is read as an ID that does not exist.
      return Fail("no favourite was deleted: " +
                  (reason.empty() ? "there is no ID " + words[1] : reason));
    }
    if (json) {
      std::cout << "{\"deleted\": " << id << "}\n";
    } else {
      std::cout << "deleted favourite " << id << '\n';
    }
    return 0;
  }
  std::string name;
  std::string magnet;
  // Both texts are checked before anything is written, so a rejected name stores nothing.
  if (!ToGbk(words[1], name) || !ToGbk(words[2], magnet)) {
    return Fail("the name and magnet address must be text that GBK can hold");
  }
  // The id starts at 0 and is replaced by add's result. A result of 0 means the row was not
  // stored.
  Favourite added{0, name, TodayFavouriteDateText(), magnet};
  added.id = favourites.add(added.fileName, added.magnetAddress, added.dateAdded);
  if (added.id == 0) {
    return Fail("the favourite was not stored: " + GbkToUtf8(database.errorText()));
  }
  if (json) {
    std::cout << FavouriteJson(added) << '\n';
  } else {
    // Echoes the original UTF-8 argument rather than converting the stored GBK name back.
    std::cout << "added favourite " << added.id << ": " << TsvCell(words[1]) << '\n';
  }
  return 0;
}

// kUsage serves as the synopsis here and inside every usage error.
const CliCommandRegistration registration({
    "favourites",
    kUsage,
    "list, add or delete favourites in date.db beside the program (or PATH); list prints "
    "ID, name, date and magnet tab-separated",
    RunFavourites,
});

}  // namespace
}  // namespace quarn::cli
