#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/IBinder.h"
#include "framework/Types.h"

namespace zel::framework {
class CScriptable;
} // namespace zel::framework

namespace zel::core {

/// The binders of interfaces, by resolver name and interface class. An
/// interface selects its binder by the resolver name that its selector
/// property holds (for MPLS interfaces, the label resolver).
class CIfManager {
public:
    struct Registration {
        std::string resolverName;
        CIBinder* binder;
        framework::ClassId classId;
        framework::PropId selector;
    };

    static CIfManager& Instance();

    /// The binder is not owned. False, with nothing changed, when the name
    /// already has a binder for the class or the binder is null.
    bool RegisterBinder(const std::string& resolverName, CIBinder* binder, framework::ClassId classId,
                        framework::PropId selector);
    /// False when the binder is not registered under the name.
    bool UnregisterBinder(const std::string& resolverName, CIBinder* binder);
    /// The binder for the interface's class under the name its selector holds, or null.
    CIBinder* FindBinder(const framework::CScriptable& interface) const;
    /// Binds the request through its encapsulator's binder; false when it has none.
    bool Bind(CIBinder::BindInfo& request) const;
    /// Unbinds the interface: passes its handle to the UnBind of its binder;
    /// false when it has none. The binder may free what it gave the
    /// interface (its information helper, for one).
    bool UnBind(const CNetworkInterface& interface) const;

    const std::vector<Registration>& GetRegistrations() const { return m_registrations; }

private:
    std::vector<Registration> m_registrations;
};

} // namespace zel::core
