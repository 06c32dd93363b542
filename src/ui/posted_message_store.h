#pragma once
// PostedMessageStore: the payloads of element messages posted from any thread. The posted
// window message carries only a ticket; the code and the two values wait here until the UI
// thread takes them. A ticket that is never taken (its window went away) is dropped with the
// window, so no payload outlives its host, and a forged ticket finds nothing.

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/platform.h"
#include "ui/element_handle.h"

namespace quarn::ui {

struct PostedElementMessage {
  ElementHandle element;
  unsigned code = 0;
  plat::WParam wparam = 0;
  plat::LParam lparam = 0;
};

class PostedMessageStore {
 public:
  static PostedMessageStore& Instance();

  // Any thread. False (and nothing kept) when the element is gone or the post failed.
  bool Post(const PostedElementMessage& message);
  // UI thread: the payload of a ticket that arrived at `window`, removed from the store.
  std::optional<PostedElementMessage> Take(plat::WindowHandle window, std::uintptr_t ticket);
  // Drops every payload still waiting for the window (it is being destroyed).
  void DropWindow(plat::WindowHandle window);
  void Clear();
  std::size_t PendingCount() const;

 private:
  struct Pending {
    PostedElementMessage message;
    plat::WindowHandle window = 0;
  };

  mutable std::mutex m_mutex;
  std::unordered_map<std::uintptr_t, Pending> m_pending;
  std::uintptr_t m_next_ticket = 0;
};

}  // namespace quarn::ui
