// skin-pack: builds a skin package from an ordered list of image files.
//
//   skin-pack LIST OUTPUT
//
// LIST names one image file per line, relative to the list's folder; empty lines and lines
// starting with '#' are skipped. The n-th named file (from 0) becomes resource n. OUTPUT is
// written whole or not at all.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "app/skin_package_writer.h"

namespace {

// The whole regular file; nothing for a missing file, a folder or a read error (istream::read
// reports those as badbit, where istreambuf_iterator would throw).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || !std::filesystem::is_regular_file(path, error)) {
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    return std::nullopt;
  }
  return bytes;
}

std::string Trimmed(const std::string& line) {
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) {
    return {};
  }
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

int Fail(const std::string& message) {
  std::cerr << "skin-pack: " << message << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: skin-pack LIST OUTPUT\n";
    return 2;
  }
  const std::filesystem::path list_path = argv[1];
  const std::filesystem::path output_path = argv[2];
  std::error_code error;
  std::ifstream list(list_path);
  if (!std::filesystem::is_regular_file(list_path, error) || !list) {
    return Fail("cannot read the list " + list_path.string());
  }
  quarn::SkinImages resources;
  for (std::string line; std::getline(list, line);) {
    const std::string name = Trimmed(line);
    if (name.empty() || name.front() == '#') {
      continue;
    }
    const std::filesystem::path image_path = list_path.parent_path() / name;
    std::optional<std::string> image = ReadWholeFile(image_path);
    if (!image) {
      return Fail("cannot read " + image_path.string());
    }
    resources.push_back(std::move(*image));
  }
  if (list.bad()) {
    return Fail("cannot read the list " + list_path.string());
  }
  const std::string package = quarn::BuildSkinPackage(resources);
  if (package.empty()) {
    return Fail("found no delimiter that occurs nowhere in the images");
  }
  // Write beside the target and rename, so a failed write never leaves half a package.
  std::filesystem::path temporary = output_path;
  temporary += ".tmp";
  {
    std::ofstream output(temporary, std::ios::binary | std::ios::trunc);
    output.write(package.data(), static_cast<std::streamsize>(package.size()));
    if (!output.flush()) {
      std::filesystem::remove(temporary);
      return Fail("cannot write " + temporary.string());
    }
  }
  std::filesystem::rename(temporary, output_path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return Fail("cannot write " + output_path.string());
  }
  return 0;
}
