#include "DisplayScale.h"

namespace shell {

double DisplayScale() {
  static double const scale = [] {
    HDC screen = GetDC(nullptr);
    int const dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi / 96.0 : 1.0;
  }();
  return scale;
}

int Scaled(int pixels) { return static_cast<int>(pixels * DisplayScale()); }

HFONT CreateShellFont(int pixels, int weight) {
  // A negative height asks for the characters' height, as the phone's own fonts are given.
  return CreateFontW(-Scaled(pixels), 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
}

}  // namespace shell
