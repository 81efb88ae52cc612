#pragma once

#include <stdexcept>
#include <string>

namespace molbus {

/// Base of every error the message library raises.
class Tm_exception : public std::runtime_error {
public:
    explicit Tm_exception(const std::string& what);
};

/// A member, array element or value read as another type than it holds.
class Tm_type_mismatch_exception : public Tm_exception {
public:
    explicit Tm_type_mismatch_exception(const std::string& what);
};

/// A member that is missing, a member group or index outside its range, or
/// an array whose length does not fit where it is read.
class Tm_out_of_range_exception : public Tm_exception {
public:
    explicit Tm_out_of_range_exception(const std::string& what);
};

} // namespace molbus
