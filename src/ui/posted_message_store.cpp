/*
 * Holds posted element payloads in a mutex-guarded map keyed by ticket. Post stores the payload
 * under a fresh ticket and then posts only that ticket to the element's window, and the window's
 * handler calls Take to claim it once. DropWindow and Clear discard what was never claimed.
 */
#include "ui/posted_message_store.h"

#include <iterator>

#include "ui/element_registry.h"
#include "ui/toolkit_codes.h"

namespace quarn::ui {

PostedMessageStore& PostedMessageStore::Instance() {
  static PostedMessageStore store;
  return store;
}

bool PostedMessageStore::Post(const PostedElementMessage& message) {
  const plat::WindowHandle window = ElementRegistry::Instance().WindowOf(message.element);
  if (window == 0) return false;
  std::uintptr_t ticket = 0;
  {
    const std::lock_guard lock(m_mutex);
    // Pre-increment makes the first ticket 1, so 0 never names a payload.
    ticket = ++m_next_ticket;
    // Stored before posting, because the UI thread may take the ticket as soon as the message is
    // posted.
    m_pending[ticket] = Pending{message, window};
  }
  if (plat::PostMessage(window, host_msg::PostedElementMessage, message.element.value,
                        static_cast<plat::LParam>(ticket))) {
    return true;
  }
  const std::lock_guard lock(m_mutex);
  m_pending.erase(ticket);
  return false;
}

std::optional<PostedElementMessage> PostedMessageStore::Take(plat::WindowHandle window,
                                                             std::uintptr_t ticket) {
  const std::lock_guard lock(m_mutex);
  const auto found = m_pending.find(ticket);
  // A ticket that arrives at a different window finds nothing and stays stored.
  if (found == m_pending.end() || found->second.window != window) return std::nullopt;
  PostedElementMessage message = found->second.message;
  m_pending.erase(found);
  return message;
}

void PostedMessageStore::DropWindow(plat::WindowHandle window) {
  const std::lock_guard lock(m_mutex);
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    it = it->second.window == window ? m_pending.erase(it) : std::next(it);
  }
}

void PostedMessageStore::Clear() {
  const std::lock_guard lock(m_mutex);
  m_pending.clear();
}

std::size_t PostedMessageStore::PendingCount() const {
  const std::lock_guard lock(m_mutex);
  return m_pending.size();
}

}  // namespace quarn::ui
