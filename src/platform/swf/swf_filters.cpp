#include "swf_filters.h"

namespace quellwin::swf {

void SkipFilterList(ByteReader& in) {
  unsigned count = in.U8();
  for (unsigned i = 0; i < count; ++i) {
    switch (in.U8()) {
      case 0:  // drop shadow
        in.Skip(23);
        break;
      case 1:  // blur
        in.Skip(9);
        break;
      case 2:  // glow
        in.Skip(15);
        break;
      case 3:  // bevel
        in.Skip(27);
        break;
      case 4:    // gradient glow
      case 7: {  // gradient bevel
        unsigned colors = in.U8();
        in.Skip(colors * 5 + 19);
        break;
      }
      case 5: {  // convolution
        unsigned x = in.U8();
        unsigned y = in.U8();
        in.Skip(8 + 4 * x * y + 5);
        break;
      }
      case 6:  // colour matrix
        in.Skip(80);
        break;
      default:
        throw SwfFormatError("unknown filter type");
    }
  }
}

}  // namespace quellwin::swf
