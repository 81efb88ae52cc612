// Builds messages from the fuzzer's bytes and hands each to every decoder.
// Two shapes of message: a free tree of members whose names come mostly from
// the records' own names, and a record notification written from its
// declaration with members dropped, retyped or resized on the way. A decoder
// may only raise the message library's exception, and when it does its
// output vector must be empty. The same message goes to the reader of the
// interface-label reply, and the raw bytes, read as a route distinguisher or
// route target text, to the route parser and packer, which must never write
// past the 8 bytes of the field.

#include "ilmsg/ResultRecords.h"
#include "ilmsg/RoutingTypes.h"
#include "ilmsg/StatsNotifications.h"

#include "mpls/InterfaceLabelReply.h"
#include "mpls/VpnRouteText.h"

#include "molbus/Exception.h"
#include "molbus/Message.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using molbus::Message;
using molbus::Tm_array;
using molbus::Tm_struct;
using molbus::Tm_type;
using molbus::Tm_value;
using namespace zel::kelvane;
namespace k = kelvane_1_bll;

// Appends every member name the record type declares, so the free-tree builder can produce names
// the decoders look up.
template <class R> void AddNames(std::vector<std::string>& names)
{
    for (const std::string& n : MemberNames<R>())
        names.push_back(n);
}

const std::vector<std::string>& Names()
{
    // Built once, on first use: five fixed message member names followed by each listed record's
    // member names. Duplicates are kept, which makes names shared by several records more likely
    // to be drawn.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{"StateNotification", "StatsNotification", "labelInfo", "status", "address"};
        AddNames<k::BgpResults_t>(n);
        AddNames<k::RoutingResult_t>(n);
        AddNames<k::RsvpLspResults_t>(n);
        AddNames<k::LacpResults_t>(n);
        AddNames<k::MstpResults_t>(n);
        AddNames<k::BfdIpv6SessionResults_t>(n);
        AddNames<k::BfdSessionResults_t>(n);
        AddNames<k::LdpLspResults_t>(n);
        AddNames<k::DeletedObject_t>(n);
        AddNames<ngc_1_bll::NgcStatsNotification_t>(n);
        AddNames<ngc_1_bll::LabelInfo_t>(n);
        AddNames<ngs_1_bll::NgsStatsNotification_t>(n);
        AddNames<BFD_1_bll::BfdStatsNotification_t>(n);
        AddNames<routingtypes_1_bll::ReconfigurationState_t>(n);
        return n;
    }();
    return names;
}

std::string Name(FuzzedDataProvider& in)
{
    // A draw of 0, one value in sixteen, gives a random string of up to 16 characters; the rest
    // pick uniformly from the known names.
    if (in.ConsumeIntegralInRange<int>(0, 15) == 0)
        return in.ConsumeRandomLengthString(16);
    return Names()[in.ConsumeIntegralInRange<std::size_t>(0, Names().size() - 1)];
}

std::string Text(FuzzedDataProvider& in)
{
    static const char* const texts[] = {"Success", "Failure", "FINISHED", "IN_PROGRESS", "IFS_PENDING", "GATED",
                                        "BFDD",    "MAX",     ""};
    // Half the draws give a random string of up to 12 characters; the rest pick a fixed text from
    // the list, which includes the empty string.
    if (in.ConsumeBool())
        return in.ConsumeRandomLengthString(12);
    return texts[in.ConsumeIntegralInRange<std::size_t>(0, std::size(texts) - 1)];
}

// Declared ahead because RandomArray and RandomValue recurse into it.
Tm_struct RandomStruct(FuzzedDataProvider& in, int depth);

Tm_array RandomArray(FuzzedDataProvider& in, int depth)
{
    static const Tm_type kinds[] = {Tm_type::U8, Tm_type::U16, Tm_type::U32, Tm_type::U64, Tm_type::STRUCT};
    // Past depth 4, arrays hold only bytes, which stops struct arrays from nesting further. Struct
    // arrays are capped at 3 elements and the others at 20.
    const Tm_type kind = depth > 4 ? Tm_type::U8 : kinds[in.ConsumeIntegralInRange<std::size_t>(0, 4)];
    Tm_array array(kind);
    const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, kind == Tm_type::STRUCT ? 3 : 20);
    // The loop also stops once the input is used up, since further draws would only yield the
    // provider's fixed minimum values.
    for (std::size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
        switch (kind) {
        case Tm_type::U8: array.add_uint8(in.ConsumeIntegral<std::uint8_t>()); break;
        case Tm_type::U16: array.add_uint16(in.ConsumeIntegral<std::uint16_t>()); break;
        case Tm_type::U32: array.add_uint32(in.ConsumeIntegral<std::uint32_t>()); break;
        case Tm_type::U64: array.add_uint64(in.ConsumeIntegral<std::uint64_t>()); break;
        default: array.add_struct(RandomStruct(in, depth + 1));
        }
    }
    return array;
}

Tm_value RandomValue(FuzzedDataProvider& in, int depth)
{
    // Past depth 4 only cases 0 to 5 are drawn, so no nested struct or array is made; together
    // with the array limit, this bounds the recursion.
    switch (in.ConsumeIntegralInRange<int>(0, depth > 4 ? 5 : 7)) {
    case 0: return in.ConsumeIntegral<std::uint8_t>();
    case 1: return in.ConsumeIntegral<std::uint16_t>();
    case 2: return in.ConsumeIntegral<std::uint32_t>();
    case 3: return in.ConsumeIntegral<std::uint64_t>();
    case 4: return in.ConsumeBool();
    case 5: return Text(in);
    case 6: return RandomStruct(in, depth + 1);
    // The array gets the same depth, not depth + 1; its struct elements add one themselves.
    default: return RandomArray(in, depth);
    }
}

Tm_struct RandomStruct(FuzzedDataProvider& in, int depth)
{
    Tm_struct s;
    const int n = in.ConsumeIntegralInRange<int>(0, 8);
    for (int i = 0; i < n && in.remaining_bytes() > 0; ++i)
        s.add_member(Name(in), RandomValue(in, depth));
    return s;
}

// These traits recognise the wire tag of a nested record or of an array of records and expose the
// record type, so WriteMangled can recurse with that record's own layout.
template <class T> struct IsStructWire : std::false_type {};
template <class R> struct IsStructWire<wire::Struct<R>> : std::true_type {
    using Record = R;
};
template <class T> struct IsArrayOfRecords : std::false_type {};
template <class R> struct IsArrayOfRecords<wire::StructArray<R>> : std::true_type {
    using Record = R;
};

/// Writes R's members from the fuzzer's bytes; each member may instead be
/// dropped, given a random value of any type, or (for an address) a byte
/// array of a random length.
template <class R> void WriteMangled(FuzzedDataProvider& in, Tm_struct& s, int depth)
{
    R record;
    R::VisitMembers(record, [&](std::string_view name, auto tag, auto& field) {
        using W = decltype(tag);
        // A draw of 0, one in 32, drops the member and 1 replaces it with a random value of any
        // type. A draw of 2 allows longer vectors, or turns a fixed byte field into an address
        // struct. Other draws write a value in the declared shape.
        const int choice = in.ConsumeIntegralInRange<int>(0, 31);
        if (choice == 0)
            return;
        // Beyond depth 6 every member becomes a random value, which ends the record recursion.
        if (choice == 1 || depth > 6) {
            s.add_member(name, RandomValue(in, depth + 1));
            return;
        }
        if constexpr (IsStructWire<W>::value) {
            Tm_struct nested;
            WriteMangled<typename IsStructWire<W>::Record>(in, nested, depth + 1);
            s.add_member(name, nested);
        } else if constexpr (IsArrayOfRecords<W>::value) {
            Tm_array array(Tm_type::STRUCT);
            const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, 3);
            for (std::size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
                Tm_struct element;
                WriteMangled<typename IsArrayOfRecords<W>::Record>(in, element, depth + 1);
                array.add_struct(std::move(element));
            }
            s.add_member(name, array);
        } else {
            using Native = std::decay_t<decltype(field)>;
            if constexpr (std::is_integral_v<Native>) {
                field = in.ConsumeIntegral<Native>();
            } else if constexpr (std::is_enum_v<Native>) {
                // Enum fields get only the underlying values 0 and 1.
                field = static_cast<Native>(in.ConsumeIntegralInRange<int>(0, 1));
            } else if constexpr (requires { field.resize(0); }) {
                // Resizable fields get up to 4 elements, or up to 20 when the draw was 2, so
                // decoders see both short and longer lengths.
                field.resize(in.ConsumeIntegralInRange<std::size_t>(0, choice == 2 ? 20 : 4));
                for (auto& e : field)
                    e = in.ConsumeIntegral<typename Native::value_type>();
            } else {
                // Any other field is filled byte by byte. With draw 2 that value is dropped, and a
                // struct holding a random-length byte array named address is written in its place.
                for (auto& b : field)
                    b = in.ConsumeIntegral<std::uint8_t>();
                if (choice == 2) {
                    Tm_struct address;
                    address.add_member("address", RandomArray(in, 5));
                    s.add_member(name, address);
                    return;
                }
            }
            // Members that reach here are written with their own wire codec, so apart from the
            // mangled members the message keeps the record's real shape.
            wire::Codec<W>::Write(s, name, field, true);
        }
    });
}

template <class R> Tm_array MangledArray(FuzzedDataProvider& in)
{
    // Top-level record arrays hold 0 to 4 elements, each mangled from depth 0.
    Tm_array array(Tm_type::STRUCT);
    const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, 4);
    for (std::size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
        Tm_struct element;
        WriteMangled<R>(in, element, 0);
        array.add_struct(std::move(element));
    }
    return array;
}

Message Build(FuzzedDataProvider& in)
{
    Message msg;
    msg.set_msg_type(in.ConsumeIntegralInRange<int>(0, 1));
    msg.set_request_name(in.ConsumeBool() ? "ngc_1.StatsNotification" : in.ConsumeRandomLengthString(24));
    // Cases 0 to 7 write a member in a layout one decoder expects; draws 8 and 9 fall to the
    // default and spread a free random tree over the top level.
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
    case 0: msg.add_member(1, "StateNotification", MangledArray<k::RoutingResult_t>(in)); break;
    case 1: msg.add_member(1, "StatsNotification", MangledArray<ngc_1_bll::NgcStatsNotification_t>(in)); break;
    case 2: msg.add_member(1, "StatsNotification", MangledArray<ngs_1_bll::NgsStatsNotification_t>(in)); break;
    case 3: msg.add_member(1, "StatsNotification", MangledArray<k::MstpResults_t>(in)); break;
    case 4: msg.add_member(1, "StatsNotification", MangledArray<k::PimResults_t>(in)); break;
    case 5: msg.add_member(1, "StatsNotification", MangledArray<BFD_1_bll::BfdStatsNotification_t>(in)); break;
    case 6: msg.add_member(1, "labelInfo", MangledArray<ngc_1_bll::LabelInfo_t>(in)); break;
    case 7: {
        Tm_struct status;
        WriteMangled<routingtypes_1_bll::ReconfigurationState_t>(in, status, 0);
        msg.add_member(1, "status", status);
        break;
    }
    default: {
        const Tm_struct body = RandomStruct(in, 0);
        // Each member of the random struct is copied to the message's top level under the same
        // name.
        for (std::size_t i = 0; i < body.member_count(); ++i)
            msg.add_member(1, body.member_name(i), body.member_value(i));
    }
    }
    return msg;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "decoder fault: %s\n", what);
    // Aborting makes the fuzzer record the current input as a crash.
    std::abort();
}

template <class V, class D> void Check(const Message& msg, D decode, const char* what)
{
    // The output starts with one element, so a decoder that throws without clearing it is caught;
    // a decoder that returns normally is not checked further.
    V out(1);
    try {
        decode(msg, out);
    } catch (const molbus::Tm_exception&) {
        if (!out.empty())
            Fail(what);
    }
}

void CheckRouteText(const std::string& text)
{
    std::vector<VpnRoutePart> parts;
    ParseVpnRouteText(parts, text);
    // A text with no digit must yield no parts.
    if (!parts.empty() && text.find_first_of("0123456789") == std::string::npos)
        Fail("route parts from a text without digits");
    std::uint8_t buffer[16];
    // The 16-byte buffer is filled with a marker. A packed route may change only the first 8
    // bytes, and an unpacked one none, so any changed byte beyond that shows a write past the
    // field.
    std::fill(std::begin(buffer), std::end(buffer), 0xEE);
    const std::uint16_t type = PackVpnRouteParts(buffer, parts);
    // Only types 0, 1 and VPN_ROUTE_TYPE_NONE pass, and NONE must appear exactly when the parts
    // list is empty.
    if (type != 0 && type != 1 && type != VPN_ROUTE_TYPE_NONE)
        Fail("route type");
    if ((type == VPN_ROUTE_TYPE_NONE) != parts.empty())
        Fail("route type and parts disagree");
    // Checking starts at byte 0 when nothing was packed, and at byte 8 otherwise.
    for (std::size_t i = type == VPN_ROUTE_TYPE_NONE ? 0 : 8; i < sizeof buffer; ++i)
        if (buffer[i] != 0xEE)
            Fail("route packed past its field");
}

void CheckLabelReply(const Message& msg, std::uint32_t interfaceId)
{
    ngc_1_bll::LabelInfo_t entry;
    try {
        // A throw ends the check. On success, each label's text must end in two question marks
        // exactly when LABEL_UNRESOLVED_BIT is set in its word.
        ReadInterfaceLabelReply(msg, interfaceId, entry);
    } catch (const molbus::Tm_exception&) {
        return;
    }
    for (const std::uint32_t word : entry.labels) {
        const std::string text = FormatLabelWord(word);
        // A text of two characters or fewer never counts as marked.
        const bool marked = text.size() > 2 && text.compare(text.size() - 2, 2, "??") == 0;
        if (marked != ((word & LABEL_UNRESOLVED_BIT) != 0))
            Fail("label word text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The raw bytes are checked as route text before the provider consumes them, so this check
    // sees the whole input.
    CheckRouteText(std::string(reinterpret_cast<const char*>(data), size));
    FuzzedDataProvider in(data, size);
    Message msg;
    // A message the library refuses to build ends the run without a fault.
    try {
        msg = Build(in);
    } catch (const molbus::Tm_exception&) {
        return 0;
    }
    // A copy must serialise to the same text as the original.
    const Message copy = msg;
    if (copy.to_string() != msg.to_string())
        Fail("copy differs");

    // Every decoder gets the same message whatever shape was built, so each one also sees the
    // other decoders' layouts and the random trees.
    Check<std::vector<k::RoutingResult_t>>(msg, k::DecodeStateNotification, "state");
    Check<std::vector<ngc_1_bll::NgcStatsNotification_t>>(
        msg, [](const Message& m, auto& v) { ngc_1_bll::DecodeStatsNotification(m, v); }, "ngc");
    Check<std::vector<ngs_1_bll::NgsStatsNotification_t>>(
        msg, [](const Message& m, auto& v) { ngs_1_bll::DecodeStatsNotification(m, v); }, "ngs");
    Check<std::vector<k::MstpResults_t>>(
        msg, [](const Message& m, auto& v) { STP_1_bll::DecodeStatsNotification(m, v); }, "stp");
    Check<std::vector<k::PimResults_t>>(
        msg, [](const Message& m, auto& v) { PIM_1_bll::DecodeStatsNotification(m, v); }, "pim");
    Check<std::vector<BFD_1_bll::BfdStatsNotification_t>>(
        msg, [](const Message& m, auto& v) { BFD_1_bll::DecodeStatsNotification(m, v); }, "bfd");
    Check<std::vector<ngc_1_bll::LabelInfo_t>>(msg, ngc_1_bll::DecodeLabelInfo, "labels");
    // The first input byte, or 0 for an empty input, is the interface id passed to the label-reply
    // reader.
    CheckLabelReply(msg, size > 0 ? data[0] : 0);
    try {
        // A decoded status code must lie between 0 and 2; throwing the library's exception is
        // allowed.
        routingtypes_1_bll::StatusCode_t status{};
        routingtypes_1_bll::DecodeStatusCode(msg, status);
        const int code = static_cast<int>(status);
        if (code < 0 || code > 2)
            Fail("status code outside the enumeration");
    } catch (const molbus::Tm_exception&) {
    }
    // The last two decoders are only required to not fail in any other way than with the library's
    // exception; their outputs are not checked.
    try {
        routingtypes_1_bll::ReconfigurationState_t state;
        routingtypes_1_bll::DecodeReconfigurationState(msg, state);
    } catch (const molbus::Tm_exception&) {
    }
    try {
        routingtypes_1_bll::EventSchedulerState_t state;
        routingtypes_1_bll::DecodeEventSchedulerState(msg, state);
    } catch (const molbus::Tm_exception&) {
    }
    return 0;
}
