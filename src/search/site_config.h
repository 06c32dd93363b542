#pragma once
// The outside sites the program talks to. Every site base (scheme, host, optional port and
// path prefix, no trailing "/") has a compiled-in default and can be overridden by one
// environment variable, so tests and the offline demo point the program at a local fixture.
// The engines and readers take a SiteConfig as an argument and never read the environment.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

enum class Site : std::size_t {
  kEngine1,
  kEngine2,
  kEngine3,
  kEngine4,  // engine 4's JSON endpoint
  kEngine5,
  kTorrentDetails,  // details pages of engine 4's results
  kTorrentFile,     // the .torrent files of "保存种子"
  kPlay1,
  kPlay2,
  kPlay3,
  kPlay4,
  kPlay5,
  kMaker,  // update file, article pages, the player's home page
};

inline constexpr std::size_t kSiteCount = static_cast<std::size_t>(Site::kMaker) + 1;

struct SiteDescription {
  Site site;
  std::string_view name;      // e.g. "engine1"
  std::string_view variable;  // e.g. "QUARN_SITE_ENGINE1"
  std::string_view defaultBase;
};

// Every site, in the order of Site.
const std::array<SiteDescription, kSiteCount>& SiteDescriptions();

struct SiteConfig {
  std::array<std::string, kSiteCount> bases;

  const std::string& Base(Site site) const { return bases[static_cast<std::size_t>(site)]; }
  void SetBase(Site site, std::string base) { bases[static_cast<std::size_t>(site)] = std::move(base); }
  // Site of search engine `engine` (1 to 5).
  static Site EngineSite(int engine);
  // Site of play engine `engine` (1 to 5).
  static Site PlaySite(int engine);
  // Every site at its compiled-in default.
  static SiteConfig Defaults();
};

// A site base as the program uses it: "http://" or "https://", a host, an optional port of
// digits and an optional path, with no white space, query or fragment. Trailing "/" are
// dropped. Empty when `value` is no such base.
std::string NormalizeSiteBase(std::string_view value);

// A configuration and where each value came from.
struct SiteSettings {
  SiteConfig config;
  std::array<bool, kSiteCount> fromVariable{};  // true: taken from the site's variable
  std::vector<std::string> rejected;            // one line per variable that was set but unusable
};

// Builds the configuration from `lookup` (a variable name to its value, or nullptr when
// unset): every usable variable overrides its default; an empty or malformed one is reported
// in `rejected` and the default kept.
SiteSettings LoadSiteSettings(const std::function<const char*(const char*)>& lookup);

// The process environment, read once on first use (thread-safe).
const SiteSettings& EnvironmentSiteSettings();

}  // namespace quarn
