/*
 * Wraps dlopen and dlsym. Open keeps the path even when loading fails, for error messages, and
 * Find returns null until a load has succeeded.
 */
#include "PluginLibrary.h"

#include <dlfcn.h>

namespace zel::host {

bool CPluginLibrary::Open(const std::string& path, std::string& error)
{
    m_path = path;
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle)
        return true;
    const char* text = dlerror();
    error = text ? text : "unknown error";
    return false;
}

void* CPluginLibrary::Find(const char* name) const
{
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

} // namespace zel::host
