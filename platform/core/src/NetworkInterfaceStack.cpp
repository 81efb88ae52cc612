#include "core/NetworkInterface.h"

#include <algorithm>

namespace zel::core {

void CNetworkInterface::GetNetworkInterfaceStack(std::vector<CNetworkInterface*>& stack, const void*,
                                                 const framework::ClassId*) const
{
    // A loop of stacked-on relations ends the walk instead of running forever.
    // Stacks are a few interfaces deep: the ones met are searched in the part
    // of the stack this walk added.
    const auto first = static_cast<std::ptrdiff_t>(stack.size());
    for (auto* i = const_cast<CNetworkInterface*>(this);
         i && std::find(stack.begin() + first, stack.end(), i) == stack.end(); i = i->GetStackedOnInterface())
        stack.push_back(i);
}

} // namespace zel::core
