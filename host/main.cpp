// The host: loads the plug-in as the test application does (dlopen, static
// initialisation, PluginRegister), reports what it registered, and
// unregisters it.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "framework/Command.h"
#include "framework/Resource.h"
#include "framework/Scriptable.h"

namespace {

using namespace zel::framework;

std::string Hex(uint64_t v)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%08llX", static_cast<unsigned long long>(v));
    return buf;
}

std::string PluginPath(const char* argv0)
{
    if (const char* dir = std::getenv("KELVANE_LIB_DIR"))
        return std::string(dir) + "/libkelvane.so";
    (void)argv0;
    return std::string(KELVANE_PLUGIN_DIR) + "/libkelvane.so";
}

void ListRegistrations()
{
    std::cout << "Meta classes of the plug-in:\n";
    for (const CMetaClass* c : CMetaClassManager::Instance().GetClasses()) {
        if ((c->GetClassId() >> 24) != 0x06)
            continue;
        const std::string base = c->GetParent() ? c->GetParent()->GetName() : "-";
        std::cout << "  " << Hex(c->GetClassId()) << "  " << c->GetName() << " : " << base << '\n';
    }
    std::cout << "String resources:\n";
    for (const auto& [id, text] : CResourceManager::Instance().GetStringResourcesForTest())
        if ((id >> 24) == 0x06)
            std::cout << "  " << Hex(id) << "  " << text << '\n';
    std::cout << "Relation types:\n";
    for (const auto& r : CRelationManager::Instance().GetRelationTypes())
        std::cout << "  " << Hex(r.id) << "  " << r.name << '\n';
    std::cout << "Command pairs (object class, command class, flag):\n";
    for (const auto& p : CCommandStatusManager::Instance().GetRegistrations())
        std::cout << "  " << Hex(p.objectClass) << "  " << Hex(p.commandClass) << "  " << (p.flag ? "true" : "false")
                  << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::cout << "usage: kelvane_host\n  Loads libkelvane.so, registers it and lists its registrations.\n";
            return 0;
        }
    }
    const std::string path = PluginPath(argv[0]);
    void* plugin = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin) {
        std::cerr << "cannot load " << path << ": " << dlerror() << '\n';
        return 1;
    }
    using EntryPoint = int (*)();
    auto pluginRegister = reinterpret_cast<EntryPoint>(dlsym(plugin, "PluginRegister"));
    auto pluginUnregister = reinterpret_cast<EntryPoint>(dlsym(plugin, "PluginUnregister"));
    if (!pluginRegister || !pluginUnregister) {
        std::cerr << "libkelvane.so lacks its entry points\n";
        return 1;
    }
    std::cout << "Loaded " << path << '\n';
    const int registered = pluginRegister();
    std::cout << "PluginRegister returned " << registered << '\n';
    ListRegistrations();
    const int unregistered = pluginUnregister();
    std::cout << "PluginUnregister returned " << unregistered << '\n';
    return registered == 0 && unregistered == 0 ? 0 : 1;
}
