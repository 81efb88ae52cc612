#pragma once

namespace zel::sample {

/// Uses, from outside the library, what a protocol plug-in takes of the
/// control layer beside the handlers: the protocol commands' class ids and
/// meta classes (found through the installed class list), and the entry
/// points of the exported start/stop helper. False when one of them does not answer as it should.
bool CheckControlApi();

} // namespace zel::sample
