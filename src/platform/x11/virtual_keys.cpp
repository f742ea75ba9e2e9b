#include "platform/x11/virtual_keys.h"

#include <X11/keysym.h>

namespace quellwin::x11 {

KeySource SourceForVirtualKey(int vk) {
  switch (vk) {
    case 1:  // left button
      return {{}, 1};
    case 2:  // right button
      return {{}, 3};
    case 4:  // middle button
      return {{}, 2};
    case 8:
      return {{XK_BackSpace}};
    case 9:
      return {{XK_Tab}};
    case 13:
      return {{XK_Return, XK_KP_Enter}};
    case 16:
      return {{XK_Shift_L, XK_Shift_R}};
    case 17:
      return {{XK_Control_L, XK_Control_R}};
    case 18:
      return {{XK_Alt_L, XK_Alt_R}};
    case 27:
      return {{XK_Escape}};
    case 32:
      return {{XK_space}};
    default:
      break;
  }
  if (vk >= 112 && vk <= 123) {  // F1 to F12
    return {{static_cast<std::uint32_t>(XK_F1 + (vk - 112))}};
  }
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
    // Letters by their lower-case key sym, which is what the key map holds.
    const int sym = vk >= 'A' ? vk - 'A' + XK_a : vk - '0' + XK_0;
    return {{static_cast<std::uint32_t>(sym)}};
  }
  return {};
}

}  // namespace quellwin::x11
