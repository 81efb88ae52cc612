#pragma once

#include <string>
#include <vector>

namespace zel::framework {

class CScriptable;
class CEventMessageManagerForTest;

/// An event message type by name ("WaitForRoutingEventsCommand.RoutingFlapEvent").
class EventMessageType {
public:
    EventMessageType() = default;
    explicit EventMessageType(std::string name) : m_name(std::move(name)) {}
    const std::string& GetName() const { return m_name; }
    bool CopyFromString(const std::string& name)
    {
        m_name = name;
        return true;
    }
    friend bool operator==(const EventMessageType&, const EventMessageType&) = default;

private:
    std::string m_name;
};

/// A list of event message types.
class EventMessageTypeVec : public std::vector<EventMessageType> {
public:
    /// Appends the type named by the text.
    bool CopyFromString(const std::string& name)
    {
        emplace_back(name);
        return true;
    }
};

struct EventMessageRecord {
    uint32_t objectHandle = 0;
    std::string type;
    std::string text;
    int level = 0;
};

/// The event log: messages written on objects.
class CEventMessageManager {
public:
    static CEventMessageManager& Instance();

    void Write(CScriptable* object, const EventMessageType& type, const std::string& text, int level);

    /// The messages written so far, oldest first (what the application's event view shows).
    const std::vector<EventMessageRecord>& GetMessages() const { return m_messages; }

private:
    friend class CEventMessageManagerForTest;

    std::vector<EventMessageRecord> m_messages;
};

} // namespace zel::framework
