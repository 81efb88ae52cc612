#include "core/NetworkInterface.h"

#include <set>

namespace zel::core {

void CNetworkInterface::GetNetworkInterfaceStack(std::vector<CNetworkInterface*>& stack, const void*,
                                                 const framework::ClassId*) const
{
    // A loop of stacked-on relations ends the walk instead of running forever.
    std::set<const CNetworkInterface*> seen;
    for (auto* i = const_cast<CNetworkInterface*>(this); i && seen.insert(i).second; i = i->GetStackedOnInterface())
        stack.push_back(i);
}

} // namespace zel::core
