// A program that only waits to be ended: the process check's tests copy it under the recorder's
// executable name and start it.
#include <windows.h>

int main() {
  Sleep(INFINITE);
  return 0;
}
