#pragma once
// The UI thread's queue of posted messages. Any thread may push; a push wakes whoever waits
// (the headless backend waits on the queue itself, the GTK backend installs a waker that
// wakes the GLib main context).

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/platform.h"

namespace plat {

class MessageQueue {
 public:
  void Push(const Message& message);
  // Takes (or, with remove false, copies) the oldest message.
  bool Pop(Message& message, bool remove);
  bool Empty() const;
  // Blocks until a message is queued or the timeout passes; true when the queue is not empty.
  bool WaitForMessage(std::optional<std::chrono::milliseconds> timeout);
  // Drops every message.
  void Clear();
  void SetWaker(std::function<void()> waker);

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_posted;
  std::deque<Message> m_messages;
  std::function<void()> m_waker;
};

}  // namespace plat
