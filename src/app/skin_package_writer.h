#pragma once
// Building skin packages (the format is described in skin_package.h). The build runs this
// through tools/skin-pack to make skin.dll from the artwork under assets/skin/.

#include <string>

#include "app/skin_package.h"

namespace quarn {

// The package holding `resources` in order, with a delimiter chosen so that the file splits
// back into exactly the signature, the checksum and these resources. Empty only when no such
// delimiter was found among the candidates tried, which real image data does not cause.
std::string BuildSkinPackage(const SkinImages& resources);

}  // namespace quarn
