/*
 * Keeps a list of validators with no duplicates. Validate groups the objects under a root per
 * validator, then runs each validator's delegate once for every live object of its class, with
 * that object set as the context's current object.
 */
#include "core/ValidatorRegistry.h"

#include <algorithm>

#include "ObjectTree.h"

namespace zel::core {

ValidatorRegistry& ValidatorRegistry::Instance()
{
    static ValidatorRegistry* instance = new ValidatorRegistry();
    return *instance;
}

bool ValidatorRegistry::RegisterValidator(Validator* validator)
{
    // A null pointer, or one already listed, is refused with false.
    if (!validator || std::find(m_validators.begin(), m_validators.end(), validator) != m_validators.end())
        return false;
    m_validators.push_back(validator);
    return true;
}

void ValidatorRegistry::UnregisterValidator(Validator* validator)
{
    std::erase(m_validators, validator);
}

bool ValidatorRegistry::Validate(framework::CScriptable& root, ValidationContext& context) const
{
    // Runs on a copy, so a delegate that registers or unregisters validators does not disturb the
    // loop.
    const std::vector<Validator*> validators = m_validators;
    const detail::CObjectsByClass objects(root, validators);
    for (size_t v = 0; v < validators.size(); ++v) {
        Validator* validator = validators[v];
        if (validator->GetValidateDelegate().empty())
            continue;
        for (framework::CScriptable* object : objects.Of(v)) {
            if (object->IsDeleted())
                continue;
            context.SetCurrentObject(object);
            validator->GetValidateDelegate()(context);
        }
    }
    // Leaves the context pointing at the root. The result is true only if no delegate recorded an
    // error.
    context.SetCurrentObject(&root);
    return !context.HasErrors();
}

} // namespace zel::core
