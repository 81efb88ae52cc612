#pragma once

#include <string>

namespace zel::host {

/// A plug-in library loaded as the test application loads one: dlopen with
/// RTLD_NOW | RTLD_LOCAL, static initialisation, then its plain entry points.
/// Libraries stay loaded for the life of the process.
class CPluginLibrary {
public:
    /// False, with the loader's text in error, when the library cannot be loaded.
    bool Open(const std::string& path, std::string& error);
    const std::string& GetPath() const { return m_path; }

    /// The entry point of that name, or null.
    template <class F>
    F Symbol(const char* name) const
    {
        return reinterpret_cast<F>(Find(name));
    }

private:
    void* Find(const char* name) const;

    void* m_handle = nullptr;
    std::string m_path;
};

} // namespace zel::host
