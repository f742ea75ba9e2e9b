#include "panel/dispatcher.h"

// FIXME: placeholder until the dispatcher lands.
namespace quellwin {

void shkMain_FSCommand(Application&, const std::string&, const std::string&) {}

}  // namespace quellwin
