/*
 * Implements the window's dialogs with system calls. Each message box is an application-modal
 * MessageBoxW with the program's title and the UTF-8 text widened. The two listings go to the
 * preview dialog, and the folder picker drives the shell's file-open dialog in folder mode. A
 * small owner class releases each COM interface when its scope ends, so every early return in
 * browseFolder frees what was created.
 */
#include "win32app/Dialogs.h"

#include <shobjidl.h>

#include "util/WinText.h"
#include "win32app/PreviewDialog.h"

namespace halvecor::win32app {

namespace {

constexpr const wchar_t* kTitle = L"Halvecor";

int box(HWND owner, std::string_view text, UINT kind) {
  return MessageBoxW(owner, win::toWide(text).c_str(), kTitle, kind | MB_APPLMODAL);
}

// Releases a COM interface once.
template <class I>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  // Gives a creating call the slot to fill; it does not release a held interface, so it is used
  // only on an empty pointer.
  I** put() { return &p_; }
  I* operator->() const { return p_; }
  I* get() const { return p_; }

 private:
  I* p_ = nullptr;
};

}  // namespace

bool SystemDialogs::askWarningYesNo(HWND owner, std::string_view text) {
  // MB_DEFBUTTON2 makes No the default, so pressing Enter does not confirm the warning.
  return box(owner, text, MB_ICONWARNING | MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

void SystemDialogs::showError(HWND owner, std::string_view text) {
  box(owner, text, MB_ICONERROR | MB_OK);
}

void SystemDialogs::showWarning(HWND owner, std::string_view text) {
  box(owner, text, MB_ICONWARNING | MB_OK);
}

void SystemDialogs::showMessage(HWND owner, std::string_view text) {
  box(owner, text, MB_OK);
}

void SystemDialogs::showPlanPreview(HWND owner, const std::vector<std::string>& lines) {
  showPreviewDialog(owner, lines);
}

void SystemDialogs::showVerifyResult(HWND owner, const std::vector<std::string>& lines) {
  showVerifyDialog(owner, lines);
}

std::optional<Path> SystemDialogs::browseFolder(HWND owner, std::string_view title, std::string_view label,
                                                const Path& startFolder) {
  ComPtr<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                              reinterpret_cast<void**>(dialog.put()))))
    return std::nullopt;
  FILEOPENDIALOGOPTIONS options = 0;
  // Keeps the dialog's present options and adds folder picking, file-system paths only and an
  // existing path.
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(win::toWide(title).c_str());
  dialog->SetFileNameLabel(win::toWide(label).c_str());
  if (!startFolder.empty()) {
    ComPtr<IShellItem> start;
    if (SUCCEEDED(SHCreateItemFromParsingName(startFolder.c_str(), nullptr, IID_IShellItem,
                                              reinterpret_cast<void**>(start.put()))))
      dialog->SetFolder(start.get());
  }
  // Anything but S_OK, including the operator's cancel, is taken as no choice.
  if (dialog->Show(owner) != S_OK) return std::nullopt;
  ComPtr<IShellItem> chosen;
  if (FAILED(dialog->GetResult(chosen.put()))) return std::nullopt;
  wchar_t* name = nullptr;
  if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &name)) || !name) return std::nullopt;
  Path folder(name);
  // The shell allocates the path with the COM allocator; it is copied into folder before it is
  // freed.
  CoTaskMemFree(name);
  return folder;
}

}  // namespace halvecor::win32app
