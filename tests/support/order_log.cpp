#include "support/order_log.h"

namespace quellwin::testing {

OrderLog MainWindowOrder(const std::vector<Effect>& effects, std::size_t from) {
  OrderLog log;
  for (std::size_t i = from; i < effects.size(); ++i) {
    const Effect& e = effects[i];
    if (e.window == "frmMain" &&
        (e.control == "lblStatus" || e.control == "shkMain" || e.control == "frmMain")) {
      log.push_back(e.what);
    }
  }
  return log;
}

}  // namespace quellwin::testing
