#pragma once

#include <exception>
#include <new>
#include <string>
#include <vector>

#include "framework/Types.h"

namespace zel::framework {
class CCommand;
class CMetaClass;
} // namespace zel::framework

namespace zel::host {

/// The meta class of the name; throws std::runtime_error when none is registered.
const framework::CMetaClass& RequireClass(const char* metaName);
/// The id of the class's property of the name; throws std::runtime_error when it has none.
framework::PropId PropertyId(const framework::CMetaClass& meta, const char* name);
/// What one of the sample plug-in's entry points returned; throws
/// std::bad_alloc when it ran out of memory (SAMPLE_OUT_OF_MEMORY), as the
/// road's own steps do.
int SampleResult(int result);

/// Runs the part of a step that can fail: true when it returns; false, with
/// "failed: " and the exception's text in `failure`, when it throws.
/// std::bad_alloc goes through: running out of memory ends the road.
template <typename Part>
bool Attempt(Part&& part, std::string& failure)
{
    try {
        part();
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        failure = std::string("failed: ") + e.what();
        return false;
    }
}

/// The commands the road runs, created through the framework by meta name
/// (so their OnInit runs) and marked deleted with this object.
class CRoadCommands {
public:
    CRoadCommands() = default;
    ~CRoadCommands();
    CRoadCommands(const CRoadCommands&) = delete;
    CRoadCommands& operator=(const CRoadCommands&) = delete;

    /// Throws std::runtime_error when the class is not a command.
    framework::CCommand& Create(const char* metaName);
    /// Executes it; the outcome is "completed: status" or "failed: reason".
    /// std::bad_alloc goes through: running out of memory ends the road.
    static bool Execute(framework::CCommand& command, std::string& outcome);
    /// Marks every command made so far deleted.
    void DeleteAll();

private:
    std::vector<framework::CCommand*> m_commands;
};

} // namespace zel::host
