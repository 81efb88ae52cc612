#pragma once

#include <vector>

#include "core/Validator.h"

namespace zel::core {

class ValidatorRegistryForTest;

/// The validators run before an apply, in registration order. Holds them by address.
class ValidatorRegistry {
public:
    static ValidatorRegistry& Instance();

    /// False when the validator is already registered.
    bool RegisterValidator(Validator* validator);
    void UnregisterValidator(Validator* validator);
    const std::vector<Validator*>& GetValidators() const { return m_validators; }

    /// Runs every validator for each object of its class in the tree of
    /// `root` (root first, then depth first); objects marked deleted meanwhile
    /// are passed over. True when the context holds no error afterwards.
    bool Validate(framework::CScriptable& root, ValidationContext& context) const;


private:
    friend class ValidatorRegistryForTest;

    ValidatorRegistry() = default;
    std::vector<Validator*> m_validators;
};

} // namespace zel::core
