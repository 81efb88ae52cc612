// Compiled with the frame layer's include root by a test that expects the
// include below to be missing: frame sits below control.
#include "frame/PortGroup.h"
#include "control/ProtocolConfigHandler.h"
