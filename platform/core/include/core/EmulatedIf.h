#pragma once

// CEmulatedIf is declared beside its base.
#include "core/NetworkInterface.h"
