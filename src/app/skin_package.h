#pragma once
// The skin package "skin.dll": the images of the main window's chrome in one flat file.
//
// Layout: the 12-byte signature ("Skin_res" + 330388837 little-endian), a 7-byte delimiter D,
// the MD5 of the content as 32 lower-case hex digits, D, then every resource followed by D.
// The reader knows D only as the last 7 bytes of the file and splits at every occurrence of
// it. The content hashed is the concatenation of the resources without delimiters. The
// package holds no names: the program addresses its images by 0-based position.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// Encoded image files (PNG, JPEG, ...) by position; each entry holds raw bytes.
using SkinImages = std::vector<std::string>;

// The status texts of LoadSkinPackage, in GBK.
inline constexpr std::string_view kSkinStatusMalformed = "\xB8\xF1\xCA\xBD\xB2\xBB\xB9\xE6\xB7\xB6";  // 格式不规范
inline constexpr std::string_view kSkinStatusBadHeader =
    "\xD0\xA3\xD1\xE9\xCD\xB7\xB2\xBF\xCE\xB4\xB3\xC9\xB9\xA6";  // 校验头部未成功
inline constexpr std::string_view kSkinStatusBadChecksum =
    "\xD0\xA3\xD1\xE9\xCA\xFD\xBE\xDD\xCA\xA7\xB0\xDC";  // 校验数据失败
inline constexpr std::string_view kSkinStatusUnpacked = "\xBD\xE2\xB0\xFC\xB3\xC9\xB9\xA6";  // 解包成功

inline constexpr std::size_t kSkinDelimiterSize = 7;

// The 12 bytes every package starts with.
std::string_view SkinPackageSignature();

// Splits a whole package file at its delimiter (its last 7 bytes, or all of it when shorter).
// A trailing delimiter yields no empty final part; two delimiters in a row yield an empty one.
// The views point into `package`.
std::vector<std::string_view> SplitSkinPackage(std::string_view package);

// Reads the package at `file_path`. On success `destination` is replaced by the resources in
// file order and the result is true; on any failure `destination` is left exactly as it was.
// `status` always receives one of the four status texts above.
bool LoadSkinPackage(const std::filesystem::path& file_path, SkinImages& destination,
                     std::string& status);

// The MD5 digest of `bytes` as 32 lower-case hexadecimal digits (empty if libcrypto fails).
std::string Md5Hex(std::string_view bytes);

}  // namespace quarn
