#include "app/skin_package_writer.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace quarn {
namespace {

constexpr int kDelimiterCandidates = 4096;

// Candidate delimiters come from a fixed pseudo-random sequence (splitmix64), so the same
// images always give the same package bytes and builds are reproducible.
std::string CandidateDelimiter(std::uint64_t index) {
  std::uint64_t value = (index + 1) * 0x9E3779B97F4A7C15ull;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  value ^= value >> 31;
  std::string delimiter;
  for (std::size_t i = 0; i < kSkinDelimiterSize; ++i) {
    delimiter.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  return delimiter;
}

std::string Assemble(std::string_view checksum, const SkinImages& resources,
                     std::string_view delimiter) {
  std::string package;
  package.append(SkinPackageSignature()).append(delimiter);
  package.append(checksum).append(delimiter);
  for (const std::string& resource : resources) {
    package.append(resource).append(delimiter);
  }
  return package;
}

// The reader's split is the judge: it also catches a delimiter formed across a part
// boundary, which a search inside each part alone would miss.
bool SplitsBackExactly(std::string_view package, std::string_view checksum,
                       const SkinImages& resources) {
  const std::vector<std::string_view> parts = SplitSkinPackage(package);
  if (parts.size() != resources.size() + 2 || parts[0] != SkinPackageSignature() ||
      parts[1] != checksum) {
    return false;
  }
  for (std::size_t i = 0; i < resources.size(); ++i) {
    if (parts[i + 2] != resources[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string BuildSkinPackage(const SkinImages& resources) {
  std::string content;
  for (const std::string& resource : resources) {
    content.append(resource);
  }
  const std::string checksum = Md5Hex(content);
  if (checksum.empty()) {
    return {};
  }
  for (int index = 0; index < kDelimiterCandidates; ++index) {
    std::string package = Assemble(checksum, resources, CandidateDelimiter(index));
    if (SplitsBackExactly(package, checksum, resources)) {
      return package;
    }
  }
  return {};
}

}  // namespace quarn
