#pragma once

#include <deque>
#include <initializer_list>
#include <utility>

namespace halvecor::test {

// The answers a fake gives to the boxes and dialogs it is asked, in order; once they run out, each
// further question gets the answer the fake names as its usual one (Yes, Cancel).
template <class T>
class QueuedAnswers {
 public:
  QueuedAnswers& operator=(std::initializer_list<T> answers) {
    queue_.assign(answers);
    return *this;
  }
  void push_back(T answer) { queue_.push_back(std::move(answer)); }
  bool empty() const { return queue_.empty(); }

  // The first answer still queued, taken off the queue; whenEmpty once none is left.
  T next(T whenEmpty) {
    if (queue_.empty()) return whenEmpty;
    T answer = std::move(queue_.front());
    queue_.pop_front();
    return answer;
  }

 private:
  std::deque<T> queue_;
};

}  // namespace halvecor::test
