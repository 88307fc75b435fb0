#pragma once

#include <windows.h>

namespace halvecor::win32app {

// Owns one GDI or USER object and frees it once with Free; moving hands it on, copying is not allowed.
template <class H, auto Free>
class GuiHandle {
 public:
  GuiHandle() = default;
  explicit GuiHandle(H h) : h_(h) {}
  ~GuiHandle() { reset(); }
  GuiHandle(const GuiHandle&) = delete;
  GuiHandle& operator=(const GuiHandle&) = delete;
  GuiHandle(GuiHandle&& other) noexcept : h_(other.h_) { other.h_ = nullptr; }
  GuiHandle& operator=(GuiHandle&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = other.h_;
      other.h_ = nullptr;
    }
    return *this;
  }

  H get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  void reset(H h = nullptr) {
    if (h_) Free(h_);
    h_ = h;
  }

 private:
  H h_ = nullptr;
};

inline void freeFont(HFONT f) {
  DeleteObject(f);
}
inline void freeMenu(HMENU m) {
  DestroyMenu(m);
}
inline void freeIcon(HICON i) {
  DestroyIcon(i);
}
inline void freeBitmap(HBITMAP b) {
  DeleteObject(b);
}

using FontHandle = GuiHandle<HFONT, freeFont>;
using MenuHandle = GuiHandle<HMENU, freeMenu>;
using IconHandle = GuiHandle<HICON, freeIcon>;
using BitmapHandle = GuiHandle<HBITMAP, freeBitmap>;

// A window's device context from GetDC, given back to the window when the scope ends.
class WindowDC {
 public:
  explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// An object selected into a device context for a scope: what it replaced is selected again when the
// scope ends, so neither the context nor the object is freed while the other still holds it. Declared
// after the context it selects into, so it ends first.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (old_) SelectObject(dc_, old_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace halvecor::win32app
