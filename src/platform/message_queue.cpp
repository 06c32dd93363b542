/*
 * A mutex-guarded deque of messages that any thread may fill. Push appends, wakes every thread
 * blocked in WaitForMessage and calls the optional waker. Pop, Empty, WaitForMessage and Clear
 * read or change the deque under the same lock.
 */
#include "platform/message_queue.h"

#include <utility>

namespace plat {

void MessageQueue::Push(const Message& message) {
  std::lock_guard lock(m_mutex);
  m_messages.push_back(message);
  m_posted.notify_all();
  // The waker runs while m_mutex is held, so it must not call back into this queue: the mutex is
  // not recursive and such a call would deadlock.
  if (m_waker) m_waker();
}

bool MessageQueue::Pop(Message& message, bool remove) {
  std::lock_guard lock(m_mutex);
  if (m_messages.empty()) return false;
  message = m_messages.front();
  if (remove) m_messages.pop_front();
  return true;
}

bool MessageQueue::Empty() const {
  std::lock_guard lock(m_mutex);
  return m_messages.empty();
}

bool MessageQueue::WaitForMessage(std::optional<std::chrono::milliseconds> timeout) {
  std::unique_lock lock(m_mutex);
  auto has_message = [this] { return !m_messages.empty(); };
  if (!timeout) {
    m_posted.wait(lock, has_message);
    return true;
  }
  // wait_for with a predicate returns the predicate's final value, so a message that arrives right
  // at the timeout still gives true.
  return m_posted.wait_for(lock, *timeout, has_message);
}

void MessageQueue::Clear() {
  std::lock_guard lock(m_mutex);
  m_messages.clear();
}

void MessageQueue::SetWaker(std::function<void()> waker) {
  std::lock_guard lock(m_mutex);
  m_waker = std::move(waker);
}

}  // namespace plat
