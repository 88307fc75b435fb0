#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace halvecor {

// One helper thread that runs the tasks given to it, one at a time, and sleeps in between. Kept for
// the life of its owner: a thread that wakes from sleep is scheduled at once, where a new thread on a
// busy machine waits for its turn, and that wait would be paid once per file.
class CopyWorker {
 public:
  CopyWorker();
  // Waits for the task in hand, if any, and ends the thread.
  ~CopyWorker();
  CopyWorker(const CopyWorker&) = delete;
  CopyWorker& operator=(const CopyWorker&) = delete;

  // Hands task over; the caller learns of its end through the task itself. One task at a time.
  void run(std::function<void()> task);

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::function<void()> task_;
  bool stopping_ = false;
  std::thread thread_;  // last: started once the members above exist
};

}  // namespace halvecor
