#include "core/shell/WindowPlacement.h"

#include <algorithm>

namespace veldra {

ScreenRect PlaceMainWindow(const ScreenRect& available, int designWidth, int designHeight,
                           const FrameMargins& frame) {
  const int frameWidth = frame.left + frame.right;
  const int frameHeight = frame.top + frame.bottom;
  ScreenRect client;
  client.width = std::max(1, std::min(designWidth, available.width - frameWidth));
  client.height = std::max(1, std::min(designHeight, available.height - frameHeight));
  // Centre the framed window, then keep its top-left corner inside the area
  // (the menu bar must stay reachable even when the window is larger).
  const int outerX = available.x + (available.width - client.width - frameWidth) / 2;
  const int outerY = available.y + (available.height - client.height - frameHeight) / 2;
  client.x = std::max(available.x, outerX) + frame.left;
  client.y = std::max(available.y, outerY) + frame.top;
  return client;
}

}  // namespace veldra
