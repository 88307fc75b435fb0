/*
 * Shows a run's lines and its progress. On a terminal, the file and disc percentages share one
 * line with the current activity. redraw writes that line over in place with a carriage return,
 * and erase blanks it before any lasting line is written, so the two never mix. Elsewhere,
 * progress becomes a plain line each time the disc passes another tenth. Percentages are whole
 * numbers, an unchanged one draws nothing, and a disc total of 0 starts a new disc.
 */
#include "cli/ProgressDisplay.h"

#include <algorithm>
#include <cmath>

namespace halvecor::tools {

namespace {

constexpr std::size_t kWidth = 79;  // a terminal of unknown width: never wrap

// Floors and clamps into 0..100: 99.9 gives 99, -3 gives 0, 120 gives 100.
int wholePercent(double percent) {
  return static_cast<int>(std::clamp(std::floor(percent), 0.0, 100.0));
}

std::string padded(int percent) {
  std::string text = std::to_string(percent) + "%";
  // Right-aligns to four characters: 7 gives "  7%", 100 gives "100%".
  return std::string(text.size() < 4 ? 4 - text.size() : 0, ' ') + text;
}

}  // namespace

void ProgressDisplay::line(std::string_view text) {
  erase();
  out_ << text << '\n';
  if (shown_) redraw();
  out_.flush();
}

void ProgressDisplay::activity(std::string_view text) {
  if (!terminal_) return;
  activity_ = text;
  redraw();
}

void ProgressDisplay::fileProgress(double percent) {
  const int now = wholePercent(percent);
  if (now == file_) return;
  file_ = now;
  if (shown_) redraw();
}

void ProgressDisplay::totalProgress(double percent) {
  const int now = wholePercent(percent);
  if (terminal_) {
    if (now == 0) {
      // A new disc: the line comes back with its first file.
      erase();
      shown_ = false;
      file_ = total_ = 0;
      activity_.clear();
    } else if (now != total_) {
      total_ = now;
      if (shown_) redraw();
    }
    return;
  }
  total_ = now;
  if (now == 0) {
    plainStep_ = 0;  // a new disc
  } else if (now / 10 > plainStep_) {
    plainStep_ = now / 10;
    line("Total Progress (currrent image): " + std::to_string(now) + "%");
  }
}

void ProgressDisplay::finish() {
  if (terminal_ && drawn_ > 0) {
    out_ << '\n';
    out_.flush();
  }
  drawn_ = 0;
  shown_ = false;
}

void ProgressDisplay::redraw() {
  std::string text = "File " + padded(file_) + "  Disc " + padded(total_);
  if (!activity_.empty()) {
    // Two characters go to the gap before the activity; "File   5%  Disc  40%" is 20 characters,
    // so the activity has 57.
    const std::size_t room = kWidth > text.size() + 2 ? kWidth - text.size() - 2 : 0;
    std::string_view shown = activity_;
    std::string cut;
    if (shown.size() > room && room > 3) {
      // The end of a path says most; the cut never splits a UTF-8 character.
      std::size_t from = shown.size() - (room - 3);
      while (from < shown.size() && (static_cast<unsigned char>(shown[from]) & 0xC0u) == 0x80u) ++from;
      cut = "..." + std::string(shown.substr(from));
      shown = cut;
    }
    text += "  " + std::string(shown.substr(0, room));
  }
  out_ << '\r' << text;
  // A line shorter than the last one is padded with spaces over the leftover and written again, so
  // no old characters stay visible.
  if (text.size() < drawn_) out_ << std::string(drawn_ - text.size(), ' ') << '\r' << text;
  drawn_ = text.size();
  shown_ = true;
  out_.flush();
}

void ProgressDisplay::erase() {
  if (!terminal_ || drawn_ == 0) return;
  out_ << '\r' << std::string(drawn_, ' ') << '\r';
  drawn_ = 0;
}

}  // namespace halvecor::tools
