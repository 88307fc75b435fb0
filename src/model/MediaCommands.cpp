#include <algorithm>
#include <charconv>

#include "model/MainModel.h"
#include "util/Formats.h"

namespace halvecor {

namespace {

// Holds the count within what the free space takes, then shows the space the job needs. The rule
// only lowers the count. A capacity that reads as 0 (a lone 0 typed on the way to 0.8) fits any
// number of images, so the count is left alone rather than divided by zero.
void applyCountRule(MainModel& m, ByteCount freeBytes) {
  const ByteCount perImage = bytesPerImage(m.params.GbPerImage);
  if (perImage > 0) {
    const ByteCount fit = freeBytes / perImage;
    if (m.params.ImagesToMake > fit)
      m.setImagesToMake(static_cast<int>(std::clamp<ByteCount>(fit, 0, kMaxImages)));
  }
  m.UpdateImageSpace();
}

// The free space the count rule goes by: a target that names no drive (a network path) has none it
// can read, whatever the share itself says to the space check.
ByteCount countRuleFree(const DiskFigures& disk) {
  return disk.NamesDrive ? disk.TargetDiskFree : -1;
}

}  // namespace

void MainModel::UpdateDiskSpace() {
  Disk = s_.diskFigures(params.TargetPath);
}

void MainModel::UpdateImageSpace() {
  s_.view.setImageSpace(format::gigabytes(static_cast<double>(params.ImagesToMake) * params.GbPerImage));
}

void MainModel::SEdtNumberChange() {
  if (!StartupDone) return;
  applyCountRule(*this, countRuleFree(Disk));
}

void MainModel::EdtMaxGBChange() {
  applyCountRule(*this, countRuleFree(Disk));
}

void MainModel::setImagesToMake(int count) {
  const int held = std::clamp(count, kMinImages, kMaxImages);
  if (held == params.ImagesToMake) return;
  params.ImagesToMake = held;
  s_.view.parametersChanged();
  SEdtNumberChange();
}

void MainModel::setGbPerImage(double gb) {
  const double held = std::clamp(gb, kMinGbPerImage, kMaxGbPerImage);
  if (held == params.GbPerImage) return;
  params.GbPerImage = held;
  s_.view.parametersChanged();
  EdtMaxGBChange();
}

std::string MainModel::GbPerImageText() const {
  return format::general(params.GbPerImage, s_.locale);
}

double MainModel::heldGbPerImage(std::string_view typed) const {
  return std::clamp(format::parseReal(typed, s_.locale).value_or(kMinGbPerImage), kMinGbPerImage,
                    kMaxGbPerImage);
}

double MainModel::typedGbPerImage(std::string_view typed) const {
  return format::parseReal(typed, s_.locale).value_or(kMinGbPerImage);
}

int MainModel::heldImagesToMake(std::string_view typed) {
  while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
  while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
  long long value = kMinImages;
  const auto r = std::from_chars(typed.data(), typed.data() + typed.size(), value);
  if (r.ec == std::errc::result_out_of_range)
    value = typed.front() == '-' ? kMinImages : kMaxImages;
  else if (r.ec != std::errc{} || r.ptr != typed.data() + typed.size())
    value = kMinImages;
  return static_cast<int>(std::clamp<long long>(value, kMinImages, kMaxImages));
}

int MainModel::typedImagesToMake(std::string_view typed) {
  if (typed.empty() || typed.size() > 9 || typed.find_first_not_of("0123456789") != std::string_view::npos)
    return kMinImages;
  int value = 0;
  std::from_chars(typed.data(), typed.data() + typed.size(), value);
  return value;
}

void MainModel::DvdDefaultClick() {
  setGbPerImage(format::parseReal(params.DefaultDvdSize, s_.locale).value_or(kDvdGigabytes));
}

void MainModel::BluRayDefaultClick() {
  setGbPerImage(format::parseReal(params.DefaultBluRaySize, s_.locale).value_or(kBluRayGigabytes));
}

void MainModel::SetDefaultDVDClick() {
  params.DefaultDvdSize = format::general(params.GbPerImage, s_.locale);
  SaveDefaultSizes();
}

void MainModel::SetDefaultBluRayClick() {
  params.DefaultBluRaySize = format::general(params.GbPerImage, s_.locale);
  SaveDefaultSizes();
}

void MainModel::ResetTodefaultDVDClick() {
  setGbPerImage(kDvdGigabytes);
  params.DefaultDvdSize = format::oneDecimal(params.GbPerImage, s_.locale);
  SaveDefaultSizes();
}

void MainModel::ResetToDefaultBluRayClick() {
  setGbPerImage(kBluRayGigabytes);
  params.DefaultBluRaySize = format::oneDecimal(params.GbPerImage, s_.locale);
  SaveDefaultSizes();
}

void MainModel::CbxDeleteClick() {
  UpdateDiskSpace();
  s_.view.pump();
}

void MainModel::setDeletePrior(bool checked) {
  if (checked == params.DeletePrior) return;
  params.DeletePrior = checked;
  s_.view.parametersChanged();
  CbxDeleteClick();
}

}  // namespace halvecor
