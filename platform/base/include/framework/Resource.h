#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace zel::framework {

class CResourceManagerForTest;

/// The registered message texts by 64-bit id.
class CResourceManager {
public:
    static CResourceManager& Instance();

    void AddStringResource(uint64_t id, const std::string& text);
    /// The text of an id, or nullptr when none is registered.
    const std::string* FindStringResource(uint64_t id) const;
    const std::map<uint64_t, std::string>& GetStringResources() const { return m_texts; }

private:
    friend class CResourceManagerForTest;

    std::map<uint64_t, std::string> m_texts;
};

/// Formats a registered text: streamed arguments fill {1}, {2} ... in the
/// order they are streamed. A placeholder with no argument stays as it is.
class ResourceFormatter {
public:
    explicit ResourceFormatter(uint64_t id) : m_id(id) {}

    template <class T>
    ResourceFormatter& operator<<(const T& arg)
    {
        std::ostringstream os;
        os << arg;
        m_args.push_back(os.str());
        return *this;
    }

    std::string ToString() const;
    operator std::string() const { return ToString(); }
    friend std::ostream& operator<<(std::ostream& os, const ResourceFormatter& f) { return os << f.ToString(); }

private:
    uint64_t m_id;
    std::vector<std::string> m_args;
};

} // namespace zel::framework
