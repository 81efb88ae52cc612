/*
 * Converts routing types between records and molbus messages. WriteControlCommand fills a prenamed
 * struct from a command record. The Decode functions read the body member "status" of a reply,
 * either as an enum parsed from its text or as a struct passed to the matching Read function,
 * which fills the record through ReadRecord.
 */
#include "ilmsg/RoutingTypes.h"

namespace zel::kelvane::routingtypes_1_bll {

molbus::Tm_prenamed_struct& WriteControlCommand(molbus::Tm_prenamed_struct& s, const ControlCommand_t& command,
                                                bool copyArrays)
{
    WritePrenamedRecord(command, s, copyArrays);
    return s;
}

StatusCode_t DecodeStatusCode(const molbus::Message& reply, StatusCode_t& status)
{
    // The status text is mapped to an enum through StatusCode_t_map. The result is both stored in
    // status and returned, so a caller can test the call directly.
    status = static_cast<StatusCode_t>(
        molbus::tms_string_to_enum(reply.get_member_string(molbus::Message::BODY, "status"), StatusCode_t_map));
    return status;
}

void DecodeReconfigurationState(const molbus::Message& reply, ReconfigurationState_t& state)
{
    ReadReconfigurationState(reply.get_member_struct(molbus::Message::BODY, "status"), state);
}

void DecodeEventSchedulerState(const molbus::Message& reply, EventSchedulerState_t& state)
{
    ReadEventSchedulerState(reply.get_member_struct(molbus::Message::BODY, "status"), state);
}

void ReadReconfigurationState(const molbus::Tm_struct& s, ReconfigurationState_t& state) { ReadRecord(s, state); }

void ReadEventSchedulerState(const molbus::Tm_struct& s, EventSchedulerState_t& state) { ReadRecord(s, state); }

} // namespace zel::kelvane::routingtypes_1_bll
