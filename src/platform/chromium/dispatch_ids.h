#pragma once
// Identities of dispatch objects (windows and their frames), unique in the process.

#include "browser/browser_api.h"

namespace quellwin::chromium {

DispatchId NextDispatchId();

}  // namespace quellwin::chromium
