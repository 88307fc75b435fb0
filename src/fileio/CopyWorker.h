#pragma once

#include <atomic>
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
  // watchForNext: the thread watches for the next task a few tens of microseconds after this one
  // before it goes to sleep. The caller hands a next file over within microseconds of seeing the last
  // one end, where a thread gone to sleep costs a wake-up across cores, which an idle core answers
  // only after tens of microseconds. Not for a caller whose other threads want the cores meanwhile.
  void run(std::function<void()> task, bool watchForNext = false);

 private:
  void loop();
  void watchForNextTask();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::function<void()> task_;
  std::atomic<bool> taskGiven_{false};  // task_ is set: read without the lock while the thread watches
  bool watchForNext_ = false;           // the task given asked for a watch after it
  bool stopping_ = false;
  std::thread thread_;  // last: started once the members above exist
};

}  // namespace halvecor
