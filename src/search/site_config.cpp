/*
 * Describes every outside site with its name, environment variable and default base, and builds
 * the SiteConfig the engines use. Defaults fills every base from the table. LoadSiteSettings
 * starts from those defaults and lets each variable the lookup reports as set replace its site's
 * base once NormalizeSiteBase accepts it, keeping a message for each one it rejects.
 * EnvironmentSiteSettings runs that load once against the process environment and returns the same
 * result afterwards.
 */
#include "search/site_config.h"

#include <cstdlib>
#include <string>

#include "search/text_cutters.h"

namespace quarn {
namespace {

// The program knows no real addresses of the outside services; the defaults lie under the
// reserved ".invalid" domain, so an unconfigured site fails at once instead of reaching a
// stranger. Real bases are given through the variables.
constexpr std::array<SiteDescription, kSiteCount> kSites{{
    {Site::kEngine1, "engine1", "QUARN_SITE_ENGINE1", "http://engine1.quarn.invalid"},
    {Site::kEngine2, "engine2", "QUARN_SITE_ENGINE2", "http://engine2.quarn.invalid"},
    {Site::kEngine3, "engine3", "QUARN_SITE_ENGINE3", "http://engine3.quarn.invalid"},
    {Site::kEngine4, "engine4", "QUARN_SITE_ENGINE4", "http://engine4.quarn.invalid"},
    {Site::kEngine5, "engine5", "QUARN_SITE_ENGINE5", "http://engine5.quarn.invalid"},
    {Site::kTorrentDetails, "torrent-details", "QUARN_SITE_TORRENT_DETAILS",
     "http://torrent-details.quarn.invalid"},
    {Site::kTorrentFile, "torrent-file", "QUARN_SITE_TORRENT_FILE",
     "http://torrent-file.quarn.invalid"},
    {Site::kPlay1, "play1", "QUARN_SITE_PLAY1", "http://play1.quarn.invalid"},
    {Site::kPlay2, "play2", "QUARN_SITE_PLAY2", "http://play2.quarn.invalid"},
    {Site::kPlay3, "play3", "QUARN_SITE_PLAY3", "http://play3.quarn.invalid"},
    {Site::kPlay4, "play4", "QUARN_SITE_PLAY4", "http://play4.quarn.invalid"},
    {Site::kPlay5, "play5", "QUARN_SITE_PLAY5", "http://play5.quarn.invalid"},
    {Site::kMaker, "maker", "QUARN_SITE_MAKER", "http://maker.quarn.invalid"},
}};

// Beside letters, digits, "-", "." and "_", it admits "[", "]" and ":" so that a bracketed IPv6
// host and a ":port" pass; the port is checked separately.
bool IsHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '[' || c == ']' || c == ':';
}

}  // namespace

const std::array<SiteDescription, kSiteCount>& SiteDescriptions() { return kSites; }

Site SiteConfig::EngineSite(int engine) {
  // Relies on kEngine1 to kEngine5 being consecutive in Site: engine 3 gives kEngine1 + 2, which
  // is kEngine3. The caller keeps engine within 1 to 5.
  return static_cast<Site>(static_cast<std::size_t>(Site::kEngine1) + static_cast<std::size_t>(engine - 1));
}

Site SiteConfig::PlaySite(int engine) {
  return static_cast<Site>(static_cast<std::size_t>(Site::kPlay1) + static_cast<std::size_t>(engine - 1));
}

SiteConfig SiteConfig::Defaults() {
  SiteConfig config;
  for (const SiteDescription& site : kSites) {
    config.SetBase(site.site, std::string(site.defaultBase));
  }
  return config;
}

std::string NormalizeSiteBase(std::string_view value) {
  std::size_t scheme_length = 0;
  if (StartsWithIgnoringCase(value, "http://")) {
    scheme_length = 7;
  } else if (StartsWithIgnoringCase(value, "https://")) {
    scheme_length = 8;
  } else {
    return {};
  }
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    // Spaces, control bytes, DEL and every byte above 0x7F reject the whole value, as do "?", "#"
    // and "\".
    if (byte <= ' ' || byte >= 0x7F || c == '?' || c == '#' || c == '\\') {
      return {};
    }
  }
  while (value.size() > scheme_length && value.back() == '/') {
    value.remove_suffix(1);
  }
  const std::string_view rest = value.substr(scheme_length);
  const std::string_view authority = rest.substr(0, rest.find('/'));
  // An "@" would put user information before the host.
  if (authority.empty() || authority.find('@') != std::string_view::npos) {
    return {};
  }
  for (const char c : authority) {
    if (!IsHostCharacter(c)) {
      return {};
    }
  }
  // A port, when given, is 1 to 5 digits after the last ":" (outside an IPv6 literal).
  const std::size_t colon = authority.rfind(':');
  // "h:" (empty port), ":80" (no host) and "h:70000" are rejected. With at most five digits, stoi
  // cannot overflow.
  if (colon != std::string_view::npos && authority.back() != ']') {
    const std::string_view port = authority.substr(colon + 1);
    if (colon == 0 || port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string_view::npos || std::stoi(std::string(port)) > 65535) {
      return {};
    }
  }
  return std::string(value);
}

SiteSettings LoadSiteSettings(const std::function<const char*(const char*)>& lookup) {
  SiteSettings settings{SiteConfig::Defaults(), {}, {}};
  for (const SiteDescription& site : kSites) {
    // Copied into a std::string so that c_str gives the terminated name the lookup takes.
    const char* value = lookup(std::string(site.variable).c_str());
    // An unset variable keeps the default without a message; only a set one can be rejected.
    if (value == nullptr) {
      continue;
    }
    std::string base = NormalizeSiteBase(value);
    // An empty value also normalizes to empty, so it is reported, not taken.
    if (base.empty()) {
      settings.rejected.push_back(std::string(site.variable) + "=\"" + value +
                                  "\" is not an http:// or https:// site base; the default is kept");
      continue;
    }
    settings.config.SetBase(site.site, std::move(base));
    settings.fromVariable[static_cast<std::size_t>(site.site)] = true;
  }
  return settings;
}

// The function-local static is built once even when several threads call; environment changes made
// after that are not seen.
const SiteSettings& EnvironmentSiteSettings() {
  static const SiteSettings settings =
      LoadSiteSettings([](const char* name) { return std::getenv(name); });
  return settings;
}

}  // namespace quarn
