#include "discs/DiscSurvey.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "discs/Autorun.h"
#include "discs/DiscMark.h"
#include "discs/Manifest.h"

namespace halvecor {

namespace {

using Kind = VerifyFinding::Kind;

// Far more than the label file's two lines: anything longer is not one.
constexpr std::size_t kMaxAutorunBytes = 4096;

struct Present {
  Path relative;
  DiscEntry::Kind kind = DiscEntry::Kind::Other;
  ByteCount size = 0;
};

// What a disc holds below its folders, by name key.
using PresentMap = std::unordered_map<std::string, Present>;

VerifyFinding unlistedFinding(const Present& entry) {
  return {entry.kind == DiscEntry::Kind::Link ? Kind::Link : Kind::NotListed,
          manifest::relativeName(entry.relative),
          {}};
}

// Every entry under disc but its folders, which are walked; links are kept as links. Folders that
// cannot be listed become findings.
void addEntries(const Path& disc, const Path& relative, const DiscListing& listing, const DiscFiles& files,
                const NameRules& rules, PresentMap& present, DiscSurvey& survey) {
  if (!listing.failure.empty())
    survey.general.push_back(
        {Kind::Unlistable, pathText(relative.empty() ? disc : disc / relative), listing.failure});
  for (const auto& entry : listing.entries) {
    const Path name = relative / entry.name;
    if (entry.kind == DiscEntry::Kind::Folder) {
      addEntries(disc, name, files.list(disc / name), files, rules, present, survey);
      continue;
    }
    const Present here{name, entry.kind, entry.size};
    // Two names of one key cannot both be on a file system that makes them one.
    if (!present.try_emplace(nameKey(manifest::relativeName(name), rules), here).second)
      survey.unlisted.push_back(unlistedFinding(here));
  }
}

// A small file read whole, or why it was not.
struct SmallFile {
  ReadOnlyFile::State state = ReadOnlyFile::State::Open;
  std::string reason;
  std::string text;
  bool tooLarge = false;  // past the limit: text holds its start only
};

SmallFile readSmall(const Path& file, const DiscFiles& files, ByteCount limit) {
  SmallFile small;
  const auto in = files.open(file);
  small.state = in->state();
  if (small.state != ReadOnlyFile::State::Open) {
    small.reason = in->reason();
    return small;
  }
  if (in->size() > limit) {
    small.tooLarge = true;
    return small;
  }
  std::vector<char> chunk(std::size_t{1} << 16);
  for (;;) {
    const auto n = in->read(chunk.data(), chunk.size());
    if (n < 0) {
      small.state = ReadOnlyFile::State::Failed;
      small.reason = in->reason();
      return small;
    }
    if (n == 0) return small;
    small.text.append(chunk.data(), static_cast<std::size_t>(n));
    if (small.text.size() > static_cast<std::size_t>(limit)) {
      small.tooLarge = true;
      return small;
    }
  }
}

std::optional<std::string> readManifest(const Path& file, const DiscFiles& files,
                                        std::vector<VerifyFinding>& findings) {
  const std::string name(manifest::kFileName);
  auto small = readSmall(file, files, manifest::kMaxBytes);
  switch (small.state) {
    case ReadOnlyFile::State::Open:
      if (!small.tooLarge) return std::move(small.text);
      findings.push_back(
          {Kind::BadManifest, name,
           "larger than " + std::to_string(manifest::kMaxBytes >> 20) + " MB: not a manifest"});
      break;
    case ReadOnlyFile::State::Missing:  // gone since the listing
      findings.push_back({Kind::NoManifest, {}, {}});
      break;
    case ReadOnlyFile::State::Link:
      findings.push_back({Kind::Link, name, {}});
      break;
    case ReadOnlyFile::State::Failed:
      findings.push_back({Kind::BadManifest, name, small.reason});
      break;
  }
  return std::nullopt;
}

// The label line's value when text is a label file in the form the label writer writes: its section
// and the label line alone, each ended by CR LF.
std::optional<std::string_view> labelOf(std::string_view text) {
  constexpr std::string_view head = "[autorun]\r\nlabel=";
  if (!text.starts_with(head) || !text.ends_with("\r\n")) return std::nullopt;
  const auto value = text.substr(head.size(), text.size() - head.size() - 2);
  if (value.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  return value;
}

// autorun.inf holds exactly what the label writer writes for this disc: the range of the folder's
// name where it has a disc's name, else (a mounted disc) a label in that form.
void checkAutorun(const Path& disc, const DiscEntry& entry, const DiscFiles& files,
                  std::vector<VerifyFinding>& findings) {
  const std::string name(autorun::kFileName);
  const std::string notLabel = "not the label file Halvecor writes";
  if (entry.kind != DiscEntry::Kind::File) {
    findings.push_back({Kind::BadAutorun, name, notLabel});
    return;
  }
  const auto small = readSmall(disc / entry.name, files, kMaxAutorunBytes);
  if (small.state == ReadOnlyFile::State::Link) {
    findings.push_back({Kind::Link, name, {}});
    return;
  }
  if (small.state == ReadOnlyFile::State::Failed) {
    findings.push_back({Kind::Unreadable, name, small.reason});
    return;
  }
  if (small.state == ReadOnlyFile::State::Missing) return;  // gone since the listing: no label is fine
  const auto label = small.tooLarge ? std::nullopt : labelOf(small.text);
  if (!label) {
    findings.push_back({Kind::BadAutorun, name, notLabel});
    return;
  }
  const std::string discName = pathText(lastName(disc));
  if (!isDiscName(discName) || *label == autorun::label(discName)) return;
  findings.push_back(
      {Kind::BadAutorun, name,
       "label=" + std::string(*label) + ", where the disc's name gives label=" + autorun::label(discName)});
}

}  // namespace

bool isDiscName(std::string_view name) {
  const auto digits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return name.size() == 20 && name.substr(8, 4) == " to " && digits(name.substr(0, 8)) &&
         digits(name.substr(12));
}

Path lastName(const Path& path) {
  return path.has_filename() ? path.filename() : path.parent_path().filename();
}

DiscSurvey surveyDisc(const Path& disc, const DiscFiles& files) {
  DiscSurvey survey;
  auto& general = survey.general;
  const DiscListing root = files.list(disc);
  if (!root.failure.empty()) {
    general.push_back({Kind::Unlistable, pathText(disc), root.failure});
    return survey;
  }
  const NameRules rules = files.nameRules(disc);
  const auto atRoot = [&](std::string_view special) -> const DiscEntry* {
    const auto key = nameKey(special, rules);
    for (const auto& entry : root.entries)
      if (nameKey(pathText(entry.name), rules) == key) return &entry;
    return nullptr;
  };
  if (atRoot(kBeingMadeName)) {
    // Cut short, or being made now: a manifest there may be an old one its new files replace.
    general.push_back({Kind::Unfinished, {}, {}});
    return survey;
  }
  const DiscEntry* manifestEntry = atRoot(manifest::kFileName);
  if (!manifestEntry) {
    general.push_back({Kind::NoManifest, {}, {}});
    return survey;
  }
  if (manifestEntry->kind == DiscEntry::Kind::Link) {
    general.push_back({Kind::Link, std::string(manifest::kFileName), {}});
    return survey;
  }
  const auto text = readManifest(disc / manifestEntry->name, files, general);
  if (!text) return survey;
  const auto parsed = manifest::parse(*text);
  for (const auto& e : parsed.errors)
    general.push_back({Kind::BadLine, std::to_string(e.lineNumber), e.reason});
  if (parsed.entries.empty()) general.push_back({Kind::EmptyManifest, std::string(manifest::kFileName), {}});

  PresentMap present;
  addEntries(disc, {}, root, files, rules, present, survey);
  const DiscEntry* autorunEntry = atRoot(autorun::kFileName);
  if (autorunEntry && autorunEntry->kind != DiscEntry::Kind::Link)
    checkAutorun(disc, *autorunEntry, files, general);

  for (const auto& entry : parsed.entries) {
    const auto found = present.find(nameKey(entry.name, rules));
    if (found == present.end()) {
      survey.byLine.push_back({entry.lineNumber, {Kind::Missing, entry.name, {}}});
      continue;
    }
    if (found->second.kind == DiscEntry::Kind::Link) {
      survey.byLine.push_back({entry.lineNumber, {Kind::Link, entry.name, {}}});
    } else {
      HashJob job;
      job.name = entry.name;
      job.line = entry.lineNumber;
      job.digest = entry.digest;
      job.path = disc / found->second.relative;
      job.size = found->second.size;
      survey.bytes += job.size;
      survey.jobs.push_back(std::move(job));
    }
    present.erase(found);
  }

  // The manifest itself and the label file (checked above) belong there unlisted.
  const auto manifestKey = nameKey(manifest::kFileName, rules);
  const auto autorunKey = nameKey(autorun::kFileName, rules);
  for (const auto& [key, entry] : present) {
    if (key == manifestKey && entry.kind == DiscEntry::Kind::File) continue;
    if (key == autorunKey && entry.kind != DiscEntry::Kind::Link) continue;
    survey.unlisted.push_back(unlistedFinding(entry));
  }
  std::sort(survey.unlisted.begin(), survey.unlisted.end(),
            [](const VerifyFinding& a, const VerifyFinding& b) { return a.subject < b.subject; });
  return survey;
}

}  // namespace halvecor
