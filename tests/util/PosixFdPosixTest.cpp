// The descriptor owner's close, with the system's close made to fail after it has released the
// descriptor, as Linux does: an interrupted close is done, any other failure is reported (a network
// file system may tell a lost write only there), and the number is never closed a second time, where
// another thread may have opened something of its own meanwhile.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

#include "util/PosixFd.h"

namespace {

// The descriptor whose close is watched, the errno its close gives after releasing it (0: none),
// and how often it was closed.
std::atomic<int> watched{-1};
std::atomic<int> failWith{0};
std::atomic<int> closesOfWatched{0};

}  // namespace

// Every close of this test program comes here and closes for real; only the watched descriptor's
// close is counted and made to fail.
extern "C" int close(int fd) {
  const auto result = static_cast<int>(::syscall(SYS_close, fd));
  if (fd != watched.load()) return result;
  ++closesOfWatched;
  if (result == 0 && failWith.load() != 0) {
    errno = failWith.load();
    return -1;
  }
  return result;
}

namespace halvecor {
namespace {

TEST(PosixFd, ClosesOnceAndTellsOnlyAFailureThatLeftTheFileInDoubt) {
  struct Case {
    const char* what;
    int closeGives;
    bool movedFirst;   // handed to a second owner before the close
    bool closedByEnd;  // closed by the owner's end, not by a call of close()
    int reported;
  };
  const Case cases[] = {
      {"a close that succeeds", 0, false, false, 0},
      {"an interrupted close has released the descriptor all the same", EINTR, false, false, 0},
      {"an interrupted close, by the owner it was handed to", EINTR, true, false, 0},
      {"a write lost at the close", EIO, false, false, EIO},
      {"no room for what the close writes back, by the owner it was handed to", ENOSPC, true, false, ENOSPC},
      {"a write lost at the owner's end", EIO, false, true, 0},
      {"an interrupted close at the end of the owner it was handed to", EINTR, true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[1]);
    watched = ends[0];
    failWith = c.closeGives;
    closesOfWatched = 0;
    int afterScope = 0;
    {
      PosixFd first(ends[0]);
      PosixFd second = c.movedFirst ? std::move(first) : PosixFd();
      PosixFd& holder = c.movedFirst ? second : first;
      if (!c.closedByEnd) {
        EXPECT_EQ(holder.close(), c.reported);
        EXPECT_FALSE(holder.valid());
        EXPECT_EQ(holder.close(), 0);
      }
      // The owners' ends leave errno as it was: a failure the caller reads after them is its own.
      errno = ENOENT;
    }
    afterScope = errno;
    watched = -1;
    EXPECT_EQ(closesOfWatched.load(), 1);
    EXPECT_EQ(afterScope, ENOENT);
  }
}

}  // namespace
}  // namespace halvecor
