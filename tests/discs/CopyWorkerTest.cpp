#include "fileio/CopyWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace halvecor::test {
namespace {

using namespace std::chrono_literals;

// Each task is handed over once the one before has ended, as the copier does: at once (while the
// thread still watches for it), a little later, and after the thread has gone to sleep.
TEST(CopyWorker, RunsEveryTaskInTurnWhetherItCameWhileTheThreadWatchedOrSlept) {
  for (const bool watch : {false, true}) {
    SCOPED_TRACE(watch ? "watching for the next task" : "sleeping between tasks");
    std::mutex mutex;
    std::condition_variable ended;
    std::vector<int> ran;
    {
      CopyWorker worker;
      const std::chrono::microseconds gaps[] = {0us, 0us, 20us, 0us, 5ms, 0us, 200us, 0us};
      int task = 0;
      for (const auto gap : gaps) {
        std::this_thread::sleep_for(gap);
        worker.run(
            [&, task] {
              const std::lock_guard lock(mutex);
              ran.push_back(task);
              ended.notify_one();
            },
            watch);
        std::unique_lock lock(mutex);
        ASSERT_TRUE(
            ended.wait_for(lock, 10s, [&] { return ran.size() == static_cast<std::size_t>(task) + 1; }))
            << "task " << task << " did not run";
        ++task;
      }
      // The last task asked for a watch: the worker ends all the same.
    }
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  }
}

}  // namespace
}  // namespace halvecor::test
