// The host's label daemons on the RPC manager's stand-in: what the ports'
// ngc_1 daemons answer and notify of their MPLS interfaces' labels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "LabelDaemon.h"
#include "ProjectFixture.h"
#include "core/MplsBindInfo.h"
#include "core/MplsIf.h"
#include "framework/PlatformMeta.h"

namespace zel::host {
namespace {

using molbus::Message;

/// A bind info of a run of FECs, as the routing plug-in's IPv4 ones name their count.
class CTestPrefixBindInfo : public core::CMplsBindInfo {
public:
    static constexpr framework::ClassId CLASS_ID = 0x0FF02000;
    static constexpr framework::PropId PROP_NETWORK_COUNT = CLASS_ID + 1;

    static const framework::CMetaClass& GetMetaClassStatic()
    {
        static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
            CLASS_ID, "TestPrefixBindInfo", &core::CMplsBindInfo::GetMetaClassStatic(),
            &framework::CreatePlatformObject<CTestPrefixBindInfo>, &framework::DestroyPlatformObject,
            {framework::PlatformProp::Value<uint32_t>(PROP_NETWORK_COUNT, "NetworkCount", framework::TYPE_U32, 1)});
        return meta;
    }
    const framework::CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }

protected:
    ZEL_PLATFORM_CREATABLE;
    CTestPrefixBindInfo() = default;
};

/// One record of a "labelInfo" array.
struct Record {
    uint32_t interfaceId = 0;
    uint32_t total = 0;
    uint32_t unresolved = 0;
    bool bound = false;
    std::vector<uint32_t> labels;
    bool operator==(const Record&) const = default;
};

std::vector<Record> Records(const Message& msg)
{
    std::vector<Record> records;
    const molbus::Tm_array& array = msg.get_member_array(Message::BODY, "labelInfo");
    for (size_t i = 0; i < array.size(); ++i) {
        const molbus::Tm_struct& s = array.get_struct(i);
        Record& r = records.emplace_back();
        r.interfaceId = s.get_member("interfaceId").as_uint32();
        r.total = s.get_member("totalNumLabels").as_uint32();
        r.unresolved = s.get_member("numUnresolvedLabels").as_uint32();
        r.bound = s.get_member_bool("interfaceBound");
        const molbus::Tm_array& labels = s.get_member_array("labels");
        for (size_t k = 0; k < labels.size(); ++k)
            r.labels.push_back(labels.get_uint32(k));
    }
    return records;
}

/// What reached the notification registration of one port.
struct Notifications {
    void OnMessage(unsigned short, Message* msg, void*) { received.push_back(Records(*msg)); }
    std::vector<std::vector<Record>> received;
};

class LabelDaemonTest : public ::testing::Test {
protected:
    LabelDaemonTest()
    {
        CTestPrefixBindInfo::GetMetaClassStatic();
        m_daemon.Start();
        for (size_t p = 0; p < 2; ++p) {
            int id = 0;
            core::CRpcManager::Instance().RegisterForNotification(
                *m_fx.Port(p), CLabelDaemon::LABEL_NOTIFICATION,
                core::CRpcManager::NotificationDelegate(fastdelegate::MakeDelegate(&m_seen[p], &Notifications::OnMessage)),
                nullptr, &id);
        }
    }

    /// An interface of the router that a protocol resolves for `fecs` FECs, labels from `first` on.
    core::CMplsIf* Resolved(core::CRouter* router, uint32_t fecs, uint32_t first, int32_t step = 1)
    {
        core::CMplsIf* mplsIf = Static(router);
        mplsIf->SetLabelResolver("Bgp");
        mplsIf->SetLabel(first);
        mplsIf->SetLabelStep(step);
        auto* bindInfo = framework::CScriptableCreator().CreateT<CTestPrefixBindInfo>(mplsIf);
        bindInfo->Set(CTestPrefixBindInfo::PROP_NETWORK_COUNT, fecs);
        return mplsIf;
    }
    core::CMplsIf* Static(core::CRouter* router)
    {
        return framework::CScriptableCreator().CreateT<core::CMplsIf>(router);
    }
    void Subscribe(size_t port, uint16_t intervalMs)
    {
        Message request;
        request.set_request_name(CLabelDaemon::REQUEST_NOTIFICATION);
        request.add_member(Message::BODY, "id", molbus::Tm_value(uint16_t{1}));
        request.add_member(Message::BODY, "interval", molbus::Tm_value(intervalMs));
        EXPECT_EQ(core::CRpcManager::Instance().SendAsyncMessage(*m_fx.Port(port), request), 0);
    }
    std::vector<Record> Labels(size_t port, const std::vector<uint32_t>& handles)
    {
        Message request;
        request.set_request_name(CLabelDaemon::GET_INTERFACE_LABELS);
        auto list = std::make_unique<molbus::Tm_array>(molbus::Tm_type::U32);
        for (uint32_t handle : handles)
            list->add_uint32(handle);
        request.add_member_and_own(Message::BODY, "interfaceList", std::move(list));
        Message reply;
        EXPECT_EQ(core::CRpcManager::Instance().SendSyncMessage(*m_fx.Port(port), request, reply, 0), 0);
        EXPECT_EQ(reply.get_msg_type(), Message::REPLY);
        return Records(reply);
    }
    static void Yield(uint32_t ms) { framework::CTaskManager::Instance().CtmYield(ms); }

    zel::test::ProjectFixture m_fx;
    CLabelDaemon m_daemon;
    Notifications m_seen[2];
};

constexpr uint32_t MARK = CLabelDaemon::UNRESOLVED_BIT;

// Catches a daemon that reports before its interval, reports another port's
// interfaces or static ones, resolves at once, or keeps reporting what did
// not change; and one that misses a change of an interface's labels.
TEST_F(LabelDaemonTest, ReportsItsPortsInterfacesUnresolvedThenResolvedOnceEach)
{
    core::CMplsIf* a = Resolved(m_fx.Router(0), 2, 16);
    Static(m_fx.Router(0));
    Resolved(m_fx.Router(1), 1, 16);
    const uint32_t h = a->GetObjectHandle();
    Subscribe(0, 5000);

    Yield(4999);
    EXPECT_TRUE(m_seen[0].received.empty());
    Yield(1);
    ASSERT_EQ(m_seen[0].received.size(), 1u);
    EXPECT_EQ(m_seen[0].received[0], (std::vector<Record>{{h, 2, 2, false, {16 | MARK, 17 | MARK}}}));
    Yield(5000);
    ASSERT_EQ(m_seen[0].received.size(), 2u);
    EXPECT_EQ(m_seen[0].received[1], (std::vector<Record>{{h, 2, 0, true, {16, 17}}}));
    Yield(10000);
    EXPECT_EQ(m_seen[0].received.size(), 2u);
    EXPECT_TRUE(m_seen[1].received.empty()) << "port 2 never asked";

    a->SetLabel(100);
    a->SetLabelStep(-2);
    Yield(5000);
    ASSERT_EQ(m_seen[0].received.size(), 3u);
    EXPECT_EQ(m_seen[0].received[2], (std::vector<Record>{{h, 2, 2, false, {100 | MARK, 98 | MARK}}}));
    EXPECT_EQ(m_daemon.GetSubscribedPortCount(), 1u);
}

// Catches labels answered for an interface of another port's daemon or for
// a static one, or labels that do not follow the interface's configuration
// and resolution.
TEST_F(LabelDaemonTest, AnswersTheLabelsOfItsPortsResolvedInterfaces)
{
    core::CMplsIf* a = Resolved(m_fx.Router(0), 3, 1048575);
    const uint32_t h = a->GetObjectHandle();
    const uint32_t other = Resolved(m_fx.Router(1), 1, 16)->GetObjectHandle();
    const uint32_t bare = Static(m_fx.Router(0))->GetObjectHandle();
    // Labels are 20 bits: the block wraps past 1048575.
    EXPECT_EQ(Labels(0, {h, other, bare, 0}), (std::vector<Record>{{h, 3, 3, false, {1048575 | MARK, MARK, 1 | MARK}}}));
    Subscribe(0, 1000);
    Yield(2000);
    EXPECT_EQ(Labels(0, {h}), (std::vector<Record>{{h, 3, 0, true, {1048575, 0, 1}}}));
    EXPECT_EQ(Labels(1, {other}), (std::vector<Record>{{other, 1, 1, false, {16 | MARK}}}));
    EXPECT_TRUE(Labels(1, {}).empty());
}

// Catches a daemon that sizes its labels by the FECs asked (NetworkCount
// takes the whole u32 range: 4,294,967,295 FECs asked 16 GiB inside a clock
// task), or by interface only (48 interfaces asking that many took 1.1 GB);
// one that counts the FECs beyond a port's label space resolved or reports
// such an interface bound; one that cuts a port short of the label space or
// lets one port's interfaces take another's; one that answers an interface
// named twice twice; and one that misses a share that changed.
TEST_F(LabelDaemonTest, GivesAPortAtMostTheLabelSpaceInAllAndCountsTheRestUnresolved)
{
    constexpr uint32_t SPACE = CLabelDaemon::LABEL_SPACE;
    constexpr uint32_t MOST = 4294967295u;
    constexpr size_t LARGE = 48;
    struct Row {
        size_t port;
        uint32_t fecs;
        uint32_t first;
        /// Its share of its port's label space.
        uint32_t given;
        uint32_t handle = 0;
    };
    // Port 1's interfaces share its space in order; port 2 has its own.
    std::vector<Row> rows{{0, 2, 16, 2}, {0, MOST, 0, SPACE - 2}};
    for (size_t i = 1; i < LARGE; ++i)
        rows.push_back({0, MOST, 0, 0});
    rows.push_back({1, SPACE, 5, SPACE});
    std::vector<uint32_t> handles[2];
    for (Row& row : rows) {
        row.handle = Resolved(m_fx.Router(row.port), row.fecs, row.first)->GetObjectHandle();
        handles[row.port].push_back(row.handle);
    }
    Subscribe(0, 1000);
    Subscribe(1, 1000);
    Yield(3000);
    for (size_t port = 0; port < 2; ++port) {
        ASSERT_EQ(m_seen[port].received.size(), 2u) << "reported once unresolved, once resolved, then nothing";
        for (size_t report = 0; report < 2; ++report) {
            const bool resolved = report == 1;
            const std::vector<Record>& records = m_seen[port].received[report];
            ASSERT_EQ(records.size(), handles[port].size());
            size_t words = 0;
            size_t wrong = 0;
            for (size_t i = 0, r = 0; r < rows.size(); ++r) {
                if (rows[r].port != port)
                    continue;
                const Row& row = rows[r];
                const Record& record = records[i++];
                EXPECT_EQ(record.interfaceId, row.handle);
                EXPECT_EQ(record.total, row.fecs);
                EXPECT_EQ(record.unresolved, resolved ? row.fecs - row.given : row.fecs) << r;
                EXPECT_EQ(record.bound, resolved && row.given == row.fecs) << r;
                ASSERT_EQ(record.labels.size(), row.given) << r;
                words += record.labels.size();
                // From its Label on, one apart, 20 bits each.
                for (uint32_t k = 0; k < row.given; ++k)
                    wrong += record.labels[k] != (((row.first + k) & 0xFFFFF) | (resolved ? 0 : MARK));
            }
            EXPECT_EQ(words, SPACE) << "port " << port;
            EXPECT_EQ(wrong, 0u) << "port " << port;
        }
    }
    // Asked for every interface twice, the daemon answers each once.
    std::vector<uint32_t> twice = handles[0];
    twice.insert(twice.end(), handles[0].begin(), handles[0].end());
    EXPECT_EQ(Labels(0, twice), m_seen[0].received[1]);

    // One FEC less on the first interface leaves one label more for the next.
    framework::CHandleRegistry::Instance().Find(rows[0].handle)->GetObject(CTestPrefixBindInfo::CLASS_ID)->Set(
        CTestPrefixBindInfo::PROP_NETWORK_COUNT, uint32_t{1});
    Yield(1000);
    ASSERT_EQ(m_seen[0].received.size(), 3u);
    const std::vector<Record>& changed = m_seen[0].received[2];
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0], (Record{rows[0].handle, 1, 1, false, {16 | MARK}}));
    EXPECT_EQ(changed[1].interfaceId, rows[1].handle);
    EXPECT_EQ(changed[1].labels.size(), SPACE - 1);
}

// Catches a daemon that keeps answering or notifying after it stopped.
TEST_F(LabelDaemonTest, StopEndsTheAnswersAndTheNotifications)
{
    const uint32_t h = Resolved(m_fx.Router(0), 1, 16)->GetObjectHandle();
    Subscribe(0, 1000);
    m_daemon.Stop();
    Yield(5000);
    EXPECT_TRUE(m_seen[0].received.empty());
    EXPECT_FALSE(core::CRpcSimulator::Instance()->HasResponseDelegate(CLabelDaemon::GET_INTERFACE_LABELS));
    Message request;
    request.set_request_name(CLabelDaemon::GET_INTERFACE_LABELS);
    request.add_member_and_own(Message::BODY, "interfaceList",
                               std::make_unique<molbus::Tm_copy_backed_array>(std::vector<uint32_t>{h}));
    Message reply;
    core::CRpcManager::Instance().SendSyncMessage(*m_fx.Port(0), request, reply, 0);
    EXPECT_EQ(reply.find_member(Message::BODY, "labelInfo"), nullptr);
}

} // namespace
} // namespace zel::host
