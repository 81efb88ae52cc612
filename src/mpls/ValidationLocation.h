#pragma once

#include <string>

/// Where a validation failure was found: this source file (by its name: the
/// build maps the layer's directory away) followed directly by the line.
#define KELVANE_VALIDATION_LOCATION() (std::string(__FILE__) + std::to_string(__LINE__))
