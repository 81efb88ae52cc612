/*
 * Answers the two label requests that it registers with the RPC simulator, and sends a label
 * notification for each subscribed port at that port's interval. Start registers the two response
 * handlers. A notification request creates the port's Subscription and schedules a task-manager
 * task; the task calls Report and schedules itself again while the port stays subscribed. Both
 * Report and the labels request walk the port's interfaces through ShareLabelSpace, which hands
 * out the port's label space in order, and build each interface's record with AddRecord. m_ports,
 * keyed by port handle, holds each port's interval, its pending task and the last reported state
 * of each interface; Stop cancels the tasks and clears it.
 */
#include "LabelDaemon.h"

#include "CleanUp.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/CoreTypes.h"
#include "core/MplsBindInfo.h"
#include "core/MplsIf.h"
#include "core/Port.h"
#include "core/Router.h"
#include "core/RpcSimulator.h"
#include "core/RpcSimulatorHost.h"
#include "framework/MetaClass.h"
#include "framework/Scriptable.h"
#include "framework/TaskManager.h"
#include "molbus/Array.h"
#include "molbus/Struct.h"

namespace zel::host {
namespace {

constexpr int BODY = molbus::Message::BODY;
// Keeps the low 20 bits, the width of one label.
constexpr uint32_t LABEL_MASK = 0xFFFFF;
/// What an interval of 0 ms stands for: the daemon never reports faster.
constexpr uint32_t SHORTEST_INTERVAL_MS = 1000;

/// The bind info of an interface that a protocol resolves, or null.
const framework::CScriptable* BindInfoOf(const core::CMplsIf& mplsIf)
{
    return mplsIf.GetObject(core::CMplsBindInfo::CLASS_ID);
}

/// The FECs of the bind info: its NetworkCount or VcIdCount, else one.
uint32_t FecCount(const framework::CScriptable& bindInfo)
{
    // The first of the two properties that the bind info's class has is used, even when its value
    // is 0; a class with neither counts as one FEC.
    for (const char* name : {"NetworkCount", "VcIdCount"})
        if (const framework::CMetaProperty* property = bindInfo.GetMetaClass().FindProperty(name))
            return bindInfo.GetU32(property->GetPropertyId());
    return 1;
}

/// What the port's daemon gives one interface it resolves.
struct Share {
    uint32_t fecs = 0;
    /// Labels, at most the FECs: what the port's label space has left.
    uint32_t given = 0;
};

/// Calls visit(mplsIf, share) for each interface the port's daemon resolves,
/// in the port's order, as the port's label space is shared out.
template <class Visit>
void ShareLabelSpace(const core::CPort& port, Visit visit)
{
    framework::ScriptableVec routers;
    port.GetObjects(routers, core::CRouter::CLASS_ID,
                    framework::RelationType(core::REL_AFFILIATED_PORT, framework::RelationType::BACKWARD));
    // One budget for every interface of every router of the port, so an interface's share depends
    // on all the interfaces visited before it.
    uint32_t left = CLabelDaemon::LABEL_SPACE;
    framework::ScriptableVec interfaces;
    for (const framework::CScriptable* router : routers) {
        // Reused for each router and cleared, so each pass holds only that router's interfaces.
        interfaces.clear();
        router->GetObjects(interfaces, core::CMplsIf::CLASS_ID);
        for (const framework::CScriptable* object : interfaces) {
            const auto& mplsIf = static_cast<const core::CMplsIf&>(*object);
            const framework::CScriptable* bindInfo = BindInfoOf(mplsIf);
            // An interface without a bind info gets no share and uses none of the space.
            if (!bindInfo)
                continue;
            const uint32_t fecs = FecCount(*bindInfo);
            // With LABEL_SPACE 1048576 and two interfaces of 600000 FECs each, the first gets
            // 600000 (left 448576) and the second gets 448576 (left 0); every later interface gets
            // 0 but is still visited.
            const Share share{fecs, std::min(fecs, left)};
            // given is never more than left, so this subtraction cannot go below zero.
            left -= share.given;
            visit(mplsIf, share);
        }
    }
}

/// Appends the interface's "labelInfo" element: its share of labels, each
/// marked while unresolved; the FECs beyond its share are counted unresolved.
void AddRecord(molbus::Tm_array& labelInfo, const core::CMplsIf& mplsIf, const Share& share, bool resolved)
{
    auto words = std::make_unique<molbus::Tm_array>(molbus::Tm_type::U32);
    words->reserve(share.given);
    const uint32_t first = mplsIf.GetLabel();
    // A negative step becomes its two's complement; because 2^20 divides 2^32, the mask below
    // still gives the label that many steps down, mod 2^20.
    const auto step = static_cast<uint32_t>(mplsIf.GetLabelStep());
    for (uint32_t i = 0; i < share.given; ++i) {
        // Unsigned arithmetic wraps and the mask keeps 20 bits: a first label of 1048575 with step
        // 1 gives 1048575, then 0, then 1.
        const uint32_t label = (first + i * step) & LABEL_MASK;
        words->add_uint32(resolved ? label : label | CLabelDaemon::UNRESOLVED_BIT);
    }
    const uint32_t fecs = share.fecs;
    // With 5 FECs and 3 labels given, a resolved record counts 2 unresolved and an unresolved
    // record counts all 5.
    const uint32_t unresolved = resolved ? fecs - share.given : fecs;
    molbus::Tm_struct record;
    record.add_member("interfaceId", molbus::Tm_value(mplsIf.GetObjectHandle()));
    record.add_member("totalNumLabels", molbus::Tm_value(fecs));
    record.add_member("numUnresolvedLabels", molbus::Tm_value(unresolved));
    // Bound only when the record is resolved and every FEC got a label.
    record.add_member("interfaceBound", molbus::Tm_value(resolved && unresolved == 0));
    record.add_member_and_own("labels", std::move(words));
    labelInfo.add_struct(std::move(record));
}

} // namespace

CLabelDaemon::~CLabelDaemon()
{
    // CleanUp keeps anything that Stop throws from leaving the destructor.
    CleanUp("stopping a label daemon", [this] { Stop(); });
}

void CLabelDaemon::Start()
{
    // The flag makes a repeated Start do nothing, so the handlers are never registered twice.
    if (m_started)
        return;
    core::CRpcSimulator* simulator = core::CRpcSimulator::Instance(true);
    simulator->AddResponseDelegate(
        REQUEST_NOTIFICATION,
        core::RpcMessageDelegate(fastdelegate::MakeDelegate(this, &CLabelDaemon::OnRequestNotification)), nullptr);
    simulator->AddResponseDelegate(
        GET_INTERFACE_LABELS,
        core::RpcMessageDelegate(fastdelegate::MakeDelegate(this, &CLabelDaemon::OnGetInterfaceLabels)), nullptr);
    // Set only after both handlers are registered.
    m_started = true;
}

void CLabelDaemon::Stop()
{
    if (!m_started)
        return;
    // Cleared first, so a second Stop returns at once.
    m_started = false;
    core::CRpcSimulator* simulator = core::CRpcSimulator::Instance(true);
    simulator->RemoveResponseDelegate(REQUEST_NOTIFICATION);
    simulator->RemoveResponseDelegate(GET_INTERFACE_LABELS);
    // Only pending tasks are cancelled; while a task's Report runs, its entry's task field is
    // already 0.
    for (auto& [port, subscription] : m_ports)
        if (subscription.task != 0)
            framework::CTaskManager::Instance().Cancel(subscription.task);
    // Any task that still runs afterwards finds no entry and returns without reporting.
    m_ports.clear();
}

void CLabelDaemon::OnRequestNotification(unsigned short, molbus::Message* msg, void*)
{
    const core::CPort* port = core::CRpcSimulatorHost::GetAnsweringPort();
    uint32_t intervalMs = 0;
    // A missing interval, or one that is not U16, stays 0 and so means the shortest interval.
    if (const molbus::Tm_value* interval = msg->find_member(BODY, "interval");
        interval && interval->type() == molbus::Tm_type::U16)
        intervalMs = interval->as_uint16();
    // The reply carries only the request's name and the REPLY type, and it replaces the request
    // even when no port answers.
    molbus::Message reply;
    reply.set_request_name(msg->get_request_name());
    reply.set_msg_type(molbus::Message::REPLY);
    *msg = std::move(reply);
    // Without an answering port there is nothing to subscribe.
    if (!port)
        return;
    // The first request creates the port's subscription; later requests update it.
    Subscription& subscription = m_ports[port->GetObjectHandle()];
    // An interval of 0 becomes 1000 ms; an interval of 250 stays 250.
    subscription.intervalMs = intervalMs == 0 ? SHORTEST_INTERVAL_MS : intervalMs;
    // A pending task is kept, so one port never has two report loops; a new interval takes effect
    // when the task is next scheduled.
    if (subscription.task == 0)
        Schedule(port->GetObjectHandle(), subscription);
}

void CLabelDaemon::OnGetInterfaceLabels(unsigned short, molbus::Message* msg, void*)
{
    const core::CPort* port = core::CRpcSimulatorHost::GetAnsweringPort();
    // Each interface named once, in the request's order, with its share and
    // the interface once found.
    std::vector<framework::ObjectHandle> handles;
    // try_emplace keeps only the first occurrence of a handle, so the list [7, 3, 7] gives the
    // handles 7, 3.
    std::unordered_map<framework::ObjectHandle, std::pair<Share, const core::CMplsIf*>> asked;
    // If the list is missing or of another type, handles stays empty and the reply's labelInfo is
    // empty.
    if (const molbus::Tm_value* list = msg->find_member(BODY, "interfaceList");
        list && list->type() == molbus::Tm_type::ARRAY && list->as_array().element_type() == molbus::Tm_type::U32) {
        const molbus::Tm_array& array = list->as_array();
        for (size_t i = 0; i < array.size(); ++i)
            if (asked.try_emplace(array.get_uint32(i)).second)
                handles.push_back(array.get_uint32(i));
    }
    auto labelInfo = std::make_unique<molbus::Tm_array>(molbus::Tm_type::STRUCT);
    // Only the interfaces that this port's daemon resolves are answered for.
    if (port && !handles.empty()) {
        // The whole port is walked, not only the asked interfaces, because each share depends on
        // the interfaces before it.
        ShareLabelSpace(*port, [&asked](const core::CMplsIf& mplsIf, const Share& share) {
            if (const auto it = asked.find(mplsIf.GetObjectHandle()); it != asked.end())
                it->second = {share, &mplsIf};
        });
        const auto subscription = m_ports.find(port->GetObjectHandle());
        for (framework::ObjectHandle handle : handles) {
            // Every handle has an entry from try_emplace; its interface stays null when the port's
            // daemon does not resolve it.
            const auto& [share, mplsIf] = asked[handle];
            if (!mplsIf)
                continue;
            bool resolved = false;
            // With no subscription nothing has been reported, so the labels are sent marked
            // unresolved.
            if (subscription != m_ports.end()) {
                const auto reported = subscription->second.interfaces.find(handle);
                resolved = reported != subscription->second.interfaces.end() && reported->second.resolved;
            }
            AddRecord(*labelInfo, *mplsIf, share, resolved);
        }
    }
    molbus::Message reply;
    reply.set_request_name(msg->get_request_name());
    reply.set_msg_type(molbus::Message::REPLY);
    reply.add_member_and_own(BODY, "labelInfo", std::move(labelInfo));
    *msg = std::move(reply);
}

void CLabelDaemon::Schedule(framework::ObjectHandle port, Subscription& subscription)
{
    // The task captures the port's handle, not the subscription, and looks the entry up again when
    // it runs, because Report or Stop may have erased it.
    subscription.task = framework::CTaskManager::Instance().Schedule(subscription.intervalMs, [this, port] {
        const auto it = m_ports.find(port);
        if (it == m_ports.end())
            return;
        // Zeroed before Report, so a notification request that arrives during Report schedules a
        // new task instead of seeing this spent one.
        it->second.task = 0;
        Report(port);
        // Looked up again: the notification's receivers run in between.
        const auto after = m_ports.find(port);
        // Scheduled again only if the port is still subscribed and no task was scheduled
        // meanwhile; Report erases a port that is gone, which ends the loop.
        if (after != m_ports.end() && after->second.task == 0)
            Schedule(port, after->second);
    });
}

CLabelDaemon::LabelCounts CLabelDaemon::CountReportedLabels() const
{
    LabelCounts counts;
    for (const auto& [port, subscription] : m_ports) {
        for (const auto& [mplsIf, reported] : subscription.interfaces) {
            // total counts every FEC reported; resolved counts only the labels given to resolved
            // interfaces.
            counts.total += reported.count;
            if (reported.resolved)
                counts.resolved += reported.given;
        }
    }
    return counts;
}

void CLabelDaemon::Report(framework::ObjectHandle portHandle)
{
    const framework::CScriptable* object = framework::CHandleRegistry::Instance().Find(portHandle);
    // A handle that no longer names a live port ends that port's subscription.
    if (!object || !object->IsTypeOf(core::CPort::CLASS_ID) || object->IsDeleted()) {
        m_ports.erase(portHandle);
        return;
    }
    const auto& port = static_cast<const core::CPort&>(*object);
    Subscription& subscription = m_ports[portHandle];
    auto labelInfo = std::make_unique<molbus::Tm_array>(molbus::Tm_type::STRUCT);
    ShareLabelSpace(port, [this, &subscription, &labelInfo](const core::CMplsIf& mplsIf, const Share& share) {
        // Each visit starts from the interface's current configuration and share, marked not
        // resolved.
        const Reported now{mplsIf.GetLabel(), mplsIf.GetLabelStep(), share.fecs, share.given, false};
        const auto [it, added] = subscription.interfaces.try_emplace(mplsIf.GetObjectHandle(), now);
        Reported& reported = it->second;
        // A change in the first label, the step, the FEC count or the share counts as changed.
        const bool changed = !added && (reported.first != now.first || reported.step != now.step ||
                                        reported.count != now.count || reported.given != now.given);
        // A new interface is reported unresolved; a changed one is reset to unresolved and
        // reported again; an unchanged, unresolved one becomes resolved and is reported; an
        // unchanged, resolved one is skipped. So a stable interface is reported at two intervals
        // in a row and then no more.
        if (changed)
            reported = now;
        else if (!added && !reported.resolved)
            reported.resolved = true;
        else if (!added)
            return;
        AddRecord(*labelInfo, mplsIf, share, reported.resolved);
        // Counts records, not notifications.
        ++m_reported;
    });
    // With no changes, no notification is sent.
    if (labelInfo->size() == 0)
        return;
    molbus::Message notification;
    notification.set_request_name(LABEL_NOTIFICATION);
    notification.set_msg_type(molbus::Message::REQUEST);
    notification.add_member_and_own(BODY, "labelInfo", std::move(labelInfo));
    core::CRpcSimulator::Instance(true)->SendNotification(port, std::move(notification));
}

} // namespace zel::host
