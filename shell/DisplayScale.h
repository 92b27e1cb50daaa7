// The shell's sizes are designed at 96 DPI and scaled to the phone's screen the way the
// program scales its own: by the screen's logical DPI / 96, truncated toward zero.
#pragma once

#include <windows.h>

namespace shell {

// Screen pixels per 96-DPI pixel, read from the screen once.
double DisplayScale();
// A size designed at 96 DPI, on this screen.
int Scaled(int pixels);
// The shell's text font: `pixels` high at 96 DPI (scaled here), in `weight`. The caller owns it.
HFONT CreateShellFont(int pixels, int weight);

}  // namespace shell
