#pragma once

// The installed routing plug-in and the sample built against it, loaded into
// the test program as the host loads them (dlopen, then their register entry
// points), once for the program.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace zel::host {

/// The routing plug-in and the sample, loaded and registered once for the
/// program: a library's static initialisers run once. Never unloaded, as a
/// plug-in leaves no registry at process exit.
class CLoadedSample {
public:
    static CLoadedSample& Instance()
    {
        static CLoadedSample loaded;
        return loaded;
    }

    int (*createMplsInterfaces)(uint32_t) = nullptr;
    int (*simulatorStart)(uint32_t) = nullptr;
    int (*simulatorStop)() = nullptr;
    int (*simulatorSendStats)() = nullptr;
    int (*simulatorEntries)(size_t*, size_t*) = nullptr;
    /// The sample's own register and unregister, for what outlives them.
    int (*sampleRegister)() = nullptr;
    int (*sampleUnregister)() = nullptr;

private:
    CLoadedSample()
    {
        const std::string work = KELVANE_SAMPLE_WORK_DIR;
        // The plug-in library of the package the sample was built against.
        std::ifstream in(work + "/sample/kelvane-plugin-library.txt");
        std::string plugin;
        std::getline(in, plugin);
        void* kelvane = Open(plugin);
        void* sample = Open(work + "/sample/libkelvane_sample.so");
        if (Symbol<int (*)()>(kelvane, "PluginRegister")() != 0 || Symbol<int (*)()>(sample, "SamplePluginRegister")() != 0)
            throw std::runtime_error("a plug-in did not register");
        createMplsInterfaces = Symbol<int (*)(uint32_t)>(sample, "SampleCreateMplsInterfaces");
        simulatorStart = Symbol<int (*)(uint32_t)>(sample, "SampleSimulatorStart");
        simulatorStop = Symbol<int (*)()>(sample, "SampleSimulatorStop");
        simulatorSendStats = Symbol<int (*)()>(sample, "SampleSimulatorSendStats");
        simulatorEntries = Symbol<int (*)(size_t*, size_t*)>(sample, "SampleSimulatorEntries");
        sampleRegister = Symbol<int (*)()>(sample, "SamplePluginRegister");
        sampleUnregister = Symbol<int (*)()>(sample, "SamplePluginUnregister");
    }

    static void* Open(const std::string& path)
    {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            throw std::runtime_error(dlerror());
        return handle;
    }
    template <class T>
    static T Symbol(void* library, const char* name)
    {
        void* symbol = dlsym(library, name);
        if (!symbol)
            throw std::runtime_error(std::string("no symbol ") + name);
        return reinterpret_cast<T>(symbol);
    }
};

} // namespace zel::host
