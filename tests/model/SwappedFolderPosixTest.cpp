// A folder of the disc swapped for a symbolic link mid-run (model/SwappedFolder.h).
#include <filesystem>
#include <system_error>

#include "model/SwappedFolder.h"

namespace halvecor::test {
namespace {

TEST(SwappedFolderPosix, NoCopyGoesWhereAFolderSwappedForALinkLeads) {
  for (const auto& c : kSwapCases)
    runSwapCase(c, [](const Path& folder, const Path& movedTo, const Path& linkTo) {
      std::error_code ec;
      std::filesystem::rename(folder, movedTo, ec);
      if (!ec) std::filesystem::create_directory_symlink(linkTo, folder, ec);
      return !ec;
    });
}

}  // namespace
}  // namespace halvecor::test
