#include "app/skin_package.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <system_error>
#include <utility>

namespace quarn {
namespace {

// A package holds a few dozen small images. Anything larger is not a package, and reading it
// whole would only exhaust memory.
constexpr std::uintmax_t kLargestPackage = 64u << 20;

// The whole file, or empty when it is missing, not a regular file (a FIFO or device would
// block or never end), too large or unreadable.
std::string ReadPackageFile(const std::filesystem::path& file_path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file_path, error)) {
    return {};
  }
  const std::uintmax_t size = std::filesystem::file_size(file_path, error);
  if (error || size > kLargestPackage) {
    return {};
  }
  std::ifstream file(file_path, std::ios::binary);
  if (!file) {
    return {};
  }
  // istream::read turns a failed read into badbit; reading through istreambuf_iterator would
  // let the library's exception escape instead.
  std::string bytes(static_cast<std::size_t>(size), '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (file.bad()) {
    return {};
  }
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return bytes;
}

// The checksum part is text: it ends at its first NUL byte.
std::string_view TextUpToNul(std::string_view part) {
  return part.substr(0, part.find('\0'));
}

struct DigestContextDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

std::string_view SkinPackageSignature() {
  // "Skin_res" followed by 330388837 (0x13B15565) in little-endian byte order.
  static constexpr std::array<char, 12> signature = {'S', 'k', 'i', 'n', '_', 'r', 'e', 's',
                                                     '\x65', '\x55', '\xB1', '\x13'};
  return {signature.data(), signature.size()};
}

std::vector<std::string_view> SplitSkinPackage(std::string_view package) {
  std::vector<std::string_view> parts;
  if (package.empty()) {
    return parts;
  }
  const std::size_t delimiter_size = std::min(kSkinDelimiterSize, package.size());
  const std::string_view delimiter = package.substr(package.size() - delimiter_size);
  std::size_t cut = 0;
  for (std::size_t found = package.find(delimiter); found != std::string_view::npos;
       found = package.find(delimiter, cut)) {
    parts.push_back(package.substr(cut, found - cut));
    cut = found + delimiter.size();
  }
  if (cut < package.size()) {
    parts.push_back(package.substr(cut));
  }
  return parts;
}

bool LoadSkinPackage(const std::filesystem::path& file_path, SkinImages& destination,
                     std::string& status) {
  const std::string package = ReadPackageFile(file_path);
  const std::vector<std::string_view> parts = SplitSkinPackage(package);
  if (parts.empty()) {
    status = kSkinStatusMalformed;
    return false;
  }
  if (parts.front() != SkinPackageSignature()) {
    status = kSkinStatusBadHeader;
    return false;
  }
  // Without a checksum part there is nothing the content could be checked against.
  if (parts.size() < 2) {
    status = kSkinStatusBadChecksum;
    return false;
  }
  const auto resources_begin = parts.begin() + 2;
  std::string content;
  for (auto part = resources_begin; part != parts.end(); ++part) {
    content.append(*part);
  }
  const std::string digest = Md5Hex(content);
  if (digest.empty() || TextUpToNul(parts[1]) != digest) {
    status = kSkinStatusBadChecksum;
    return false;
  }
  SkinImages loaded(resources_begin, parts.end());
  destination = std::move(loaded);
  status = kSkinStatusUnpacked;
  return true;
}

std::string Md5Hex(std::string_view bytes) {
  const std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context(EVP_MD_CTX_new());
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int digest_size = 0;
  if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(context.get(), digest.data(), &digest_size) != 1) {
    return {};
  }
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(digest_size * 2);
  for (unsigned int i = 0; i < digest_size; ++i) {
    hex.push_back(kHexDigits[digest[i] >> 4]);
    hex.push_back(kHexDigits[digest[i] & 0x0F]);
  }
  return hex;
}

}  // namespace quarn
