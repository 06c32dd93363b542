/*
 * Routes messages to elements by handle. Sending resolves the element and runs its class
 * procedure, then its event handling. Posting hands the message to the posted-message store for
 * later delivery.
 */
#include "ui/element_messages.h"

#include "ui/element_registry.h"
#include "ui/posted_message_store.h"
#include "ui/ui_element.h"

namespace quarn::ui {

plat::LResult SendElementMessage(ElementHandle element, unsigned code, plat::WParam wparam,
                                 plat::LParam lparam) {
  const ElementRegistry& registry = ElementRegistry::Instance();
  UiElement* target = registry.Resolve(element);
  // A handle whose element is gone yields 0, and no procedure runs.
  if (target == nullptr) return 0;
  const plat::LResult result = target->ClassProcedure(code, wparam, lparam);
  // The class procedure may have destroyed the element: look it up again.
  target = registry.Resolve(element);
  // The event fires only if the element still exists after its own procedure.
  if (target != nullptr) target->FireEvent(code, wparam, lparam);
  return result;
}

bool PostElementMessage(ElementHandle element, unsigned code, plat::WParam wparam,
                        plat::LParam lparam) {
  return PostedMessageStore::Instance().Post(PostedElementMessage{element, code, wparam, lparam});
}

}  // namespace quarn::ui
