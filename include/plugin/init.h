#pragma once

#include "frame/Export.h"

/// The host calls PluginRegister once after loading the library; both return 0.
extern "C" {
KELVANE_EXPORT int PluginRegister();
KELVANE_EXPORT int PluginUnregister();
}
