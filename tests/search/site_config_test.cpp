/*
 * Tests how site bases are validated and loaded. NormalizeSiteBase accepts an http or https base
 * with a host, an optional port and an optional path, trims trailing slashes, and returns empty
 * for anything else. LoadSiteSettings reads one variable per site through a lookup function, keeps
 * the default where a variable is unset or rejected, and records the rejected variable names.
 */
#include "search/site_config.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quarn {
namespace {

TEST(SiteConfig, NormalizesUsableBasesAndRejectsTheRest) {
  // Rejected inputs: no scheme, other schemes, an empty host, a space or newline, a query, a
  // fragment, user info, an out-of-range or empty port, and a non-ASCII host. The case of the
  // scheme and host is kept as given.
  const std::map<std::string, std::string> cases = {
      {"http://127.0.0.1:8765/engine1", "http://127.0.0.1:8765/engine1"},
      {"http://127.0.0.1:8765/engine1//", "http://127.0.0.1:8765/engine1"},
      {"HTTPS://Example.com", "HTTPS://Example.com"},
      {"http://[::1]:80", "http://[::1]:80"},
      {"", ""},
      {"127.0.0.1:8765", ""},
      {"ftp://example.com", ""},
      {"javascript:alert(1)", ""},
      {"http://", ""},
      {"http:///path", ""},
      {"http://exa mple.com", ""},
      {"http://example.com\n", ""},
      {"http://example.com?q=1", ""},
      {"http://example.com#top", ""},
      {"http://user@example.com", ""},
      {"http://example.com:99999", ""},
      {"http://example.com:", ""},
      {"http://例子.com", ""},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(NormalizeSiteBase(value), expected) << "value: " << value;
  }
}

TEST(SiteConfig, VariablesOverrideDefaultsAndBadOnesAreReported) {
  const std::map<std::string, const char*> environment = {
      {"QUARN_SITE_ENGINE1", "http://127.0.0.1:9/engine1/"},
      {"QUARN_SITE_TORRENT_DETAILS", "https://127.0.0.1:9"},
      {"QUARN_SITE_MAKER", ""},
      {"QUARN_SITE_PLAY3", "not a url"},
  };
  // The lookup returns null for unset names, which keeps the default silently. An empty value
  // counts as set but invalid, so it is reported.
  const SiteSettings settings = LoadSiteSettings([&](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second;
  });
  const SiteConfig defaults = SiteConfig::Defaults();

  EXPECT_EQ(settings.config.Base(Site::kEngine1), "http://127.0.0.1:9/engine1");
  EXPECT_EQ(settings.config.Base(Site::kTorrentDetails), "https://127.0.0.1:9");
  EXPECT_EQ(settings.config.Base(Site::kMaker), defaults.Base(Site::kMaker));
  EXPECT_EQ(settings.config.Base(Site::kPlay3), defaults.Base(Site::kPlay3));
  EXPECT_EQ(settings.config.Base(Site::kEngine2), defaults.Base(Site::kEngine2));
  EXPECT_TRUE(settings.fromVariable[static_cast<std::size_t>(Site::kEngine1)]);
  EXPECT_FALSE(settings.fromVariable[static_cast<std::size_t>(Site::kMaker)]);
  // Rejections follow the order in which the sites are queried, not the map's alphabetical order:
  // PLAY3 is reported before MAKER.
  ASSERT_EQ(settings.rejected.size(), 2u);
  EXPECT_NE(settings.rejected[0].find("QUARN_SITE_PLAY3"), std::string::npos);
  EXPECT_NE(settings.rejected[1].find("QUARN_SITE_MAKER"), std::string::npos);
}

TEST(SiteConfig, EverySiteHasAUsableDefaultAndItsOwnVariable) {
  std::map<std::string, int> variables;
  for (const SiteDescription& site : SiteDescriptions()) {
    // Each default must already be in normalized form.
    EXPECT_EQ(NormalizeSiteBase(site.defaultBase), site.defaultBase) << site.name;
    ++variables[std::string(site.variable)];
  }
  // Counting distinct variable names against kSiteCount fails if two sites share a variable.
  EXPECT_EQ(variables.size(), kSiteCount);
  EXPECT_EQ(SiteConfig::EngineSite(4), Site::kEngine4);
  EXPECT_EQ(SiteConfig::PlaySite(5), Site::kPlay5);
}

}  // namespace
}  // namespace quarn
