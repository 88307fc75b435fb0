#include <gtest/gtest.h>

#include "inventory/DayFolderWalk.h"

namespace halvecor {
namespace {

struct FilterCase {
  const char* name;
  const char* extension;
  bool qualifies;
};

const FilterCase kCases[] = {
    // The recording extension, the name and the extension in any letter case.
    {"a.au", ".au", true},
    {"b.AU", ".au", true},
    {"c.wav", ".au", false},
    {"c.WAV", ".wav", true},
    {"a.au", ".wav", false},
    {"a.au", ".AU", true},
    {"a.AU", ".AU", true},
    {"c.wav", ".WAV", true},
    {"c.Wav", ".wAV", true},
    {"a.au", ".WAV", false},
    {"a.aux", ".au", false},
    {"a.au.bak", ".au", false},
    {"a.au ", ".au", false},
    // Companion files, whatever the recording extension.
    {"x.XML", ".au", true},
    {"x.xml", ".AU", true},
    {"x.xmlx", ".au", false},
    {"CallNotes.DAT", ".au", true},
    {"notes.dat", ".wav", true},
    {"index.dat", ".au", false},
    {"Notes.txt", ".au", false},
    {"NOTES", ".au", false},
    {"notes.dat.tmp", ".au", false},
    // Names shorter than the endings are compared whole.
    {"au", ".au", false},
    {".au", ".au", true},
    {".wav", ".wav", true},
    {".xml", ".au", true},
    {"xml", ".au", false},
    {"", ".au", false},
    // Other characters than ASCII pass through the lowering untouched.
    {"Zürich Anruf.AU", ".au", true},
    {"Ärger-NOTES.Dat", ".au", true},
    {"Ä.wav", ".au", false},
};

TEST(FileFilter, DecidesByTheNameEnding) {
  for (const auto& c : kCases) {
    EXPECT_EQ(qualifiesForImage(c.name, c.extension), c.qualifies) << c.name << " with " << c.extension;
  }
}

}  // namespace
}  // namespace halvecor
