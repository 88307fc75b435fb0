/*
 * Drives iso::ImageWriter against a small layout and checks each refusal it makes. smallLayout
 * builds the layout: SHA256SUMS at the root planned at 5 bytes, and call.au (10 bytes) and
 * empty.au (0 bytes) in Line01. It returns their ids in Files. Each Misuse case runs its own
 * sequence of calls on a writer over a MemoryImage and gives the text the ImageError message must
 * contain. A second test gives the writer a sink that throws once writes pass byte 40000.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ImageDiscs.h"
#include "iso/ImageWriter.h"

namespace halvecor::test {
namespace {

// Every entry and the volume get this one time, so no case depends on the clock.
const iso::IsoTime kTime{1331806830, 0};

// Ids returned by addFile, so the cases can name a file without searching the tree.
struct Files {
  iso::EntryId sums, call, empty;
};

iso::ImageLayout smallLayout(Files& files) {
  iso::ImageTree tree;
  files.sums = tree.addFile(iso::ImageTree::kRoot, "SHA256SUMS", 5, kTime);
  const auto line = tree.addFolder(iso::ImageTree::kRoot, "Line01", kTime);
  files.call = tree.addFile(line, "call.au", 10, kTime);
  files.empty = tree.addFile(line, "empty.au", 0, kTime);
  return iso::ImageLayout(std::move(tree), iso::volumeForDisc("20120315 to 20120315", kTime));
}

// The whole begin, write, end sequence for a file, handing over exactly size bytes in one write.
void put(iso::ImageWriter& writer, iso::EntryId file, std::size_t size) {
  const std::vector<std::uint8_t> bytes(size, 'x');
  writer.beginFile(file);
  writer.write(bytes.data(), bytes.size());
  writer.endFile();
}

// label also names the test instance through the generator passed to INSTANTIATE_TEST_SUITE_P.
struct Misuse {
  std::string label;
  std::function<void(iso::ImageWriter&, const Files&)> steps;
  std::string says;
};

class WriterRefuses : public ::testing::TestWithParam<Misuse> {};

// A file handed over with more or fewer bytes than planned, twice, or never ends the image with an
// error that names it: an image whose layout no longer holds is never finished as if whole.
TEST_P(WriterRefuses, NamingTheFile) {
  Files files;
  const auto layout = smallLayout(files);
  MemoryImage image;
  iso::ImageWriter writer(layout, image);
  try {
    GetParam().steps(writer, files);
    // FAIL() returns from the test, so a writer that accepts the steps never reaches the size
    // check below.
    FAIL() << "the writer took it";
  } catch (const iso::ImageError& error) {
    // A substring match, so the message may add more around the expected words.
    EXPECT_NE(std::string(error.what()).find(GetParam().says), std::string::npos) << error.what();
  }
  // Even after a refusal, the sink holds nothing past the planned image size.
  EXPECT_LE(image.bytes.size(), static_cast<std::size_t>(layout.imageBytes()));
}

INSTANTIATE_TEST_SUITE_P(
    Misuses, WriterRefuses,
    ::testing::Values(
        Misuse{"MoreBytes",
               [](auto& w, const Files& f) {
                 w.writeStructures();
                 w.beginFile(f.call);
                 const char bytes[11] = {};
                 // The first write leaves 6 of 10, and the second write brings the total to 11.
                 // The excess shows only across calls.
                 w.write(bytes, 6);
                 w.write(bytes + 6, 5);
               },
               "\"Line01/call.au\" has more than the 10 bytes planned"},
        Misuse{"FewerBytes",
               [](auto& w, const Files& f) {
                 w.writeStructures();
                 w.beginFile(f.call);
                 // 10 planned minus 9 written gives the 1 byte short that the message reports.
                 w.write("123456789", 9);
                 w.endFile();
               },
               "\"Line01/call.au\" ended 1 bytes short of the 10 bytes"},
        Misuse{"NeverWritten",
               [](auto& w, const Files& f) {
                 // call.au and empty.au are written whole, but SHA256SUMS never begins, so finish
                 // is what objects.
                 w.writeStructures();
                 put(w, f.call, 10);
                 put(w, f.empty, 0);
                 w.finish();
               },
               "\"SHA256SUMS\" was never written"},
        Misuse{"Twice", [](auto& w, const Files& f) { put(w, f.call, 10), put(w, f.call, 10); },
               "\"Line01/call.au\" was written to the image already"},
        Misuse{"Interleaved",
               [](auto& w, const Files& f) {
                 // call.au is still open when SHA256SUMS begins.
                 w.beginFile(f.call);
                 w.beginFile(f.sums);
               },
               "\"SHA256SUMS\" was begun while \"Line01/call.au\""},
        Misuse{"NoDirectories",
               [](auto& w, const Files& f) {
                 // Every file is handed over whole, but writeStructures is never called.
                 put(w, f.call, 10), put(w, f.empty, 0), put(w, f.sums, 5);
                 w.finish();
               },
               "directories were never written"},
        Misuse{"AFolder", [](auto& w, const Files& f) { w.beginFile(f.call - 1); }, "is not a file of the image"}),
    [](const auto& info) { return info.param.label; });

// A failed write of the caller's file reaches the caller as its own error.
TEST(Writer, PassesTheSinksErrorOn) {
  // Drops writes ending at or below byte 40000 and throws for any write ending past it.
  struct FullDisk : iso::ImageSink {
    void writeAt(std::uint64_t offset, const void*, std::size_t size) override {
      if (offset + size > 40000) throw std::runtime_error("image.iso.part: No space left on device");
    }
  } sink;
  Files files;
  const auto layout = smallLayout(files);
  iso::ImageWriter writer(layout, sink);
  EXPECT_THROW(writer.writeStructures(), std::runtime_error);
}

}  // namespace
}  // namespace halvecor::test
