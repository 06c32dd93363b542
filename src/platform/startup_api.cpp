/*
 * Public startup entry points: the backend is picked from the QUARN_BACKEND environment variable,
 * where only the exact, case-sensitive value "headless" selects Headless and anything else, or no
 * variable, gives Gtk; start, stop and backend queries are forwarded to the single PlatformCore
 * instance.
 */
#include <cstdlib>
#include <string_view>

#include "platform/platform.h"
#include "platform/platform_core.h"

namespace plat {

Backend BackendFromEnvironment() {
  const char* value = std::getenv("QUARN_BACKEND");
  return value && std::string_view(value) == "headless" ? Backend::Headless : Backend::Gtk;
}

bool Initialize(Backend backend) { return PlatformCore::Instance().Start(backend); }

void Shutdown() { PlatformCore::Instance().Stop(); }

Backend CurrentBackend() { return PlatformCore::Instance().CurrentBackend(); }

}  // namespace plat
