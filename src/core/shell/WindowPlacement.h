#pragma once

namespace veldra {

// A rectangle in screen pixels.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The frame the window system draws around a window's client area.
struct FrameMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Where the main window goes at start: its client area takes the design size
// or what the screen's available area leaves, whichever is smaller, and the
// window with its frame is centred in that area and lies inside it. Returns
// the client area's rectangle. See docs/decisions.md, "The window fits the
// screen".
ScreenRect PlaceMainWindow(const ScreenRect& available, int designWidth, int designHeight,
                           const FrameMargins& frame);

}  // namespace veldra
