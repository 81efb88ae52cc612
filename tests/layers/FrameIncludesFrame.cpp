// Compiled with the frame layer's include root: frame sees its own public and
// private headers and the platform's.
#include "frame/FileLogger.h"
#include "frame/MetaClassBuilder.h"
#include "frame/PortGroup.h"
