// quarn-cli skin [PATH]: loads a skin package the way start-up does and lists its images.
// Prints the status text, then per image its 0-based position, byte size and decoded size.

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <system_error>

#include "app/cli/cli_command.h"
#include "app/skin_package.h"
#include "gfx/image_decoder.h"

namespace quarn::cli {
namespace {

// skin.dll in the folder of the running program, where the build places it.
std::filesystem::path PackageBesideProgram() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::path() : program.parent_path()) / "skin.dll";
}

// "WIDTHxHEIGHT" of the decoded image, or "-" when the bytes are no image.
std::string DecodedSize(const std::string& bytes) {
  const gfx::Bitmap image = gfx::DecodeImage(bytes);
  if (image.IsEmpty()) {
    return "-";
  }
  return std::to_string(image.Width()) + "x" + std::to_string(image.Height());
}

int RunSkin(const Arguments& args) {
  if (args.size() > 1) {
    return Fail("usage: quarn-cli skin [PATH]");
  }
  const std::filesystem::path path =
      args.empty() ? PackageBesideProgram() : std::filesystem::path(args.front());
  SkinImages images;
  std::string status;
  const bool loaded = LoadSkinPackage(path, images, status);
  PrintGbk(status);
  std::cout << '\n';
  if (!loaded) {
    return Fail("the skin package " + path.string() + " did not load");
  }
  for (std::size_t i = 0; i < images.size(); ++i) {
    std::cout << i << '\t' << images[i].size() << '\t' << DecodedSize(images[i]) << '\n';
  }
  return 0;
}

const CliCommandRegistration registration({
    "skin",
    "[PATH]",
    "load a skin package (default: skin.dll beside quarn-cli) and list its images",
    RunSkin,
});

}  // namespace
}  // namespace quarn::cli
