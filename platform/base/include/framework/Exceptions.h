#pragma once

#include <stdexcept>
#include <string>

namespace zel::framework {

class CZelException : public std::runtime_error {
public:
    explicit CZelException(const std::string& what) : std::runtime_error(what) {}
};

class CZelLogicError : public CZelException {
public:
    using CZelException::CZelException;
};

class CZelBadCast : public CZelException {
public:
    using CZelException::CZelException;
};

class CZelInvalidArgument : public CZelException {
public:
    using CZelException::CZelException;
};

class CZelRunTimeError : public CZelException {
public:
    using CZelException::CZelException;
    /// With the host's second argument, kept as given.
    CZelRunTimeError(const std::string& what, bool flag) : CZelException(what), m_flag(flag) {}
    bool GetFlag() const { return m_flag; }

private:
    bool m_flag = false;
};

/// Thrown to fail a command run; the status text is set before.
class CCommandErrorException : public CZelException {
public:
    using CZelException::CZelException;
};

/// Builds the text of a failed assertion.
std::string FormatAssertion(const std::string& message, const char* expression, const char* file, int line);

} // namespace zel::framework

/// Throws CZelLogicError("Assertion Failed: msg Expression: expr File: f Line: n")
/// when expr is false.
#define ZEL_ASSERT(expr, msg)                                                                              \
    do {                                                                                                   \
        if (!(expr))                                                                                       \
            throw ::zel::framework::CZelLogicError(                                                        \
                ::zel::framework::FormatAssertion((msg), #expr, __FILE__, __LINE__));                       \
    } while (0)
