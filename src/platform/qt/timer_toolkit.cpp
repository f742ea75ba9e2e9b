#include "platform/qt/timer_toolkit.h"

#include "core/movie.h"
#include "core/tray_icon.h"
#include "platform/qt/qt_timer.h"

namespace quellwin::qt {

std::unique_ptr<Timer> RealTimerToolkit::CreateTimer(Window&, const std::string& name,
                                                     std::int32_t interval_ms, bool enabled) {
  return std::make_unique<QtTimer>(gate_, name, interval_ms, enabled);
}

}  // namespace quellwin::qt
