#pragma once

// The plug-in is built with hidden visibility; what per-protocol plug-ins use
// carries KELVANE_EXPORT.
#define KELVANE_EXPORT __attribute__((visibility("default")))
#define KELVANE_LOCAL __attribute__((visibility("hidden")))
