#pragma once
// Which addresses the layer hands to the system's opener.

#include <string_view>

namespace plat {

// True for http:, https: and magnet: addresses (scheme compared case-insensitively) with
// something after the scheme and no control characters anywhere; everything else
// (file:, javascript:, a bare path, a leading blank) is refused.
bool IsOpenableUrl(std::string_view url);
// True for http: and https: addresses (as above) and about:blank: what a web view loads.
bool IsWebViewUrl(std::string_view url);

}  // namespace plat
