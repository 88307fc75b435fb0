#include "fileio/CopyWorker.h"

#include <utility>

namespace halvecor {

CopyWorker::CopyWorker() : thread_([this] { loop(); }) {}

CopyWorker::~CopyWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void CopyWorker::run(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    task_ = std::move(task);
  }
  wake_.notify_one();
}

void CopyWorker::loop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || task_; });
      if (!task_) return;
      task = std::move(task_);
      task_ = nullptr;
    }
    task();
  }
}

}  // namespace halvecor
