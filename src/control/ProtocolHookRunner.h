#pragma once

#include <cstdint>

#include "core/ProtocolConfig.h"
#include "framework/Command.h"

namespace zel::kelvane {

/// The run of the establish and advertise commands: marks the flap's begin,
/// resolves the handles to protocol configurations and calls the hook of
/// each, in order. An object that is not a protocol configuration ends the
/// run with CZelLogicError(errorText); the hook's answer is not read.
void RunProtocolHook(framework::CCommand& command, const framework::CollectionProperty<uint32_t>& protocolList,
                     const char* flapName, bool (core::CProtocolConfig::*hook)(), const char* errorText);

} // namespace zel::kelvane
