#pragma once
// GDK key events to the layer's virtual key codes.

#include <gdk/gdk.h>

namespace plat::gtk {

// The virtual key of a key event, read from the key's unshifted symbol so that Shift+1 is
// still key '1'; 0 for keys the layer has no code for.
unsigned VirtualKeyOf(const GdkEventKey& event);

}  // namespace plat::gtk
