/*
 * Constructs the model and gives its file copier the model's file-system calls.
 */
#include "model/MainModel.h"

#include <utility>

namespace halvecor {

MainModel::MainModel(Services services) : s_(std::move(services)) {
  VrCopyFile.setFileSystem(files_);
}

}  // namespace halvecor
