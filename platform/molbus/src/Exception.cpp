/*
 * Each library error gets the prefix "molbus: " once, in the base constructor, so every subclass
 * shares it.
 */
#include "molbus/Exception.h"

namespace molbus {

Tm_exception::Tm_exception(const std::string& what) : std::runtime_error("molbus: " + what) {}

Tm_type_mismatch_exception::Tm_type_mismatch_exception(const std::string& what) : Tm_exception(what) {}

Tm_out_of_range_exception::Tm_out_of_range_exception(const std::string& what) : Tm_exception(what) {}

} // namespace molbus
