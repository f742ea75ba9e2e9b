#pragma once
// The program asks for keys and buttons by the virtual-key codes it was written
// with; X11 knows key codes and button numbers. This table joins them.

#include <cstdint>
#include <vector>

namespace quellwin::x11 {

struct KeySource {
  // X key syms that stand for the virtual key (both Ctrl keys for VK 17).
  std::vector<std::uint32_t> keysyms;
  // The pointer button, 0 for a key.
  int button = 0;
};

// An empty source for a code with no meaning here.
KeySource SourceForVirtualKey(int virtual_key);

}  // namespace quellwin::x11
