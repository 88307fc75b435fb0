#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace halvecor::app {

class TFrmMain;

// "--screenshot=FILE": the window saves a picture of itself once started, then the program ends.
// Used to make the README's picture under the offscreen platform. The option is removed from args.
std::optional<QString> takeScreenshotOption(std::vector<std::string>& args);
void saveScreenshotWhenStarted(TFrmMain& window, const QString& file);

}  // namespace halvecor::app
