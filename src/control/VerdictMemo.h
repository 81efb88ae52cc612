#pragma once

#include <unordered_map>

namespace zel::kelvane {

/// Verdicts kept per key. The last key is kept on its own and the table is
/// only filled once a second key shows: most notifications come from the
/// port of their configurations' routers, or from one other port.
template <class Key> class CVerdictMemo {
public:
    template <class Decide> bool Get(Key key, Decide&& decide)
    {
        if (m_hasLast && key == m_last)
            return m_lastVerdict;
        if (m_hasLast)
            m_table.try_emplace(m_last, m_lastVerdict);
        const auto known = m_table.find(key);
        m_lastVerdict = known != m_table.end() ? known->second : decide(key);
        m_last = key;
        m_hasLast = true;
        return m_lastVerdict;
    }

private:
    Key m_last{};
    bool m_hasLast = false;
    bool m_lastVerdict = false;
    std::unordered_map<Key, bool> m_table;
};

} // namespace zel::kelvane
