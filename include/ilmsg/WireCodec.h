#pragma once

// One declaration per daemon record: a record lists its members once, as an
// X-macro of (name, wire type) in wire order, and KELVANE_RECORD turns that
// list into the plain struct and into a member visitor. Reading and writing
// are generic over the visitor, so no record has a hand-written decoder or
// encoder:
//
//   #define KELVANE_MEMBERS_Foo_t(M) M(Handle, wire::U32) M(States, wire::Array<std::uint16_t>)
//   KELVANE_RECORD(Foo_t, KELVANE_MEMBERS_Foo_t)
//
//   ReadRecord(tmStruct, foo);        // by member name, in declaration order
//   WriteRecord(foo, tmStruct);       // adds the members in declaration order
//   MemberNames<Foo_t>();             // names for Tm_prenamed_struct::clear
//   WritePrenamedRecord(foo, prenamed); // clear with those names, members by index

#include "molbus/Array.h"
#include "molbus/EnumMap.h"
#include "molbus/Exception.h"
#include "molbus/Message.h"
#include "molbus/Struct.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace zel::kelvane {

namespace wire {

/// Wire types of record members. Native is the field type in memory.
struct U8 { using Native = std::uint8_t; };
struct U16 { using Native = std::uint16_t; };
struct U32 { using Native = std::uint32_t; };
struct U64 { using Native = std::uint64_t; };
struct Bool { using Native = bool; };
/// An enumeration that travels as its name through a tm_enum_map.
template <class E, const auto& Map> struct Enum { using Native = E; };
/// A nested record.
template <class R> struct Struct { using Native = R; };
/// An array of u8, u16 or u32 numbers.
template <class T> struct Array { using Native = std::vector<T>; };
/// A struct with one u8 array member "address" of exactly N bytes.
template <std::size_t N> struct Address { using Native = std::array<std::uint8_t, N>; };
/// An array of nested records.
template <class R> struct StructArray { using Native = std::vector<R>; };

template <class W> struct Codec;

} // namespace wire

#define KELVANE_RECORD_FIELD(name, W) W::Native name{};
#define KELVANE_RECORD_VISIT(name, W) visit(std::string_view(#name), W{}, self.name);
#define KELVANE_RECORD_COUNT(name, W) +1

/// Declares struct Record with the fields of MEMBERS (an X-macro of
/// (name, wire type) pairs) and the visitor that the generic codec uses.
#define KELVANE_RECORD(Record, MEMBERS)                                                                      \
    struct Record {                                                                                          \
        MEMBERS(KELVANE_RECORD_FIELD)                                                                        \
        static constexpr std::size_t MEMBER_COUNT = 0 MEMBERS(KELVANE_RECORD_COUNT);                         \
        bool operator==(const Record&) const = default;                                                      \
        template <class Self, class Visitor> static void VisitMembers(Self& self, Visitor&& visit)          \
        {                                                                                                    \
            MEMBERS(KELVANE_RECORD_VISIT)                                                                    \
        }                                                                                                    \
    };

namespace detail {

template <class T> T NumberAt(const molbus::Tm_array& array, std::size_t i)
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return array.get_uint8(i);
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return array.get_uint16(i);
    else
        return array.get_uint32(i);
}

template <class T> constexpr molbus::Tm_type TypeOf()
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return molbus::Tm_type::U8;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return molbus::Tm_type::U16;
    else
        return molbus::Tm_type::U32;
}

/// Reads each declared member of record by name from s, in declaration
/// order. If this throws, record is read in part and the caller discards it.
template <class R> void ReadMembers(const molbus::Tm_struct& s, R& record)
{
    R::VisitMembers(record, [&s](std::string_view name, auto tag, auto& field) {
        wire::Codec<decltype(tag)>::Read(s, name, field);
    });
}

/// The records of an array of structs, one per element, in order.
template <class R> std::vector<R> ReadRecordArray(const molbus::Tm_array& array)
{
    const std::size_t n = array.size();
    std::vector<R> records;
    records.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        ReadMembers(array.get_struct(i), records.emplace_back());
    return records;
}

} // namespace detail

/// Reads every declared member of record by name from s. A missing member or
/// one of another type raises the message library's exception, and record is
/// then left as it was. Members s holds beyond the declaration are ignored.
template <class R> void ReadRecord(const molbus::Tm_struct& s, R& record)
{
    R read;
    detail::ReadMembers(s, read);
    record = std::move(read);
}

namespace detail {

/// Hands the values the codecs write to the next slot of a prenamed struct,
/// by index, as add_member(name, ...) would hand them over by name.
class SlotWriter {
public:
    explicit SlotWriter(molbus::Tm_prenamed_struct& s) : m_s(s) {}
    void add_member(std::string_view, molbus::Tm_value value)
    {
        m_s.add_member(m_next++, std::move(value));
    }
    template <class T> void add_member_and_own(std::string_view, std::unique_ptr<T> value)
    {
        m_s.add_member_and_own(m_next++, std::move(value));
    }

private:
    molbus::Tm_prenamed_struct& m_s;
    std::size_t m_next = 0;
};

template <class R, class S> void WriteMembers(const R& record, S& s, bool copyArrays)
{
    R::VisitMembers(record, [&s, copyArrays](std::string_view name, auto tag, const auto& field) {
        wire::Codec<decltype(tag)>::Write(s, name, field, copyArrays);
    });
}

} // namespace detail

/// Adds record's members to s in declaration order. copyArrays false makes
/// u32 arrays Tm_backed_array over record's vectors, which must then outlive s.
template <class R> void WriteRecord(const R& record, molbus::Tm_struct& s, bool copyArrays = true)
{
    detail::WriteMembers(record, s, copyArrays);
}

/// The record's member names in declaration order, made once per record type.
template <class R> const std::vector<std::string>& MemberNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        R record;
        R::VisitMembers(record, [&out](std::string_view name, auto, const auto&) { out.emplace_back(name); });
        return out;
    }();
    return names;
}

/// A prenamed struct named for R, ready to be filled by index or name.
template <class R> void ClearForRecord(molbus::Tm_prenamed_struct& s) { s.clear(MemberNames<R>()); }

/// Names s for R with clear, then adds record's members by index, in
/// declaration order; copyArrays as for WriteRecord.
template <class R> void WritePrenamedRecord(const R& record, molbus::Tm_prenamed_struct& s, bool copyArrays = true)
{
    ClearForRecord<R>(s);
    detail::SlotWriter slots(s);
    detail::WriteMembers(record, slots, copyArrays);
}

/// Builds the array WriteRecordArray makes one record at a time, so that a
/// writer need not gather its records in a vector first.
template <class R> class RecordArrayWriter {
public:
    /// Room for `expected` records without growing; more may be added.
    explicit RecordArrayWriter(std::size_t expected)
        : m_array(std::make_unique<molbus::Tm_array>(molbus::Tm_type::STRUCT))
    {
        m_array->reserve(expected);
    }
    /// Adds a struct with record's members; the record may be reused at once.
    void Add(const R& record)
    {
        WritePrenamedRecord(record, m_element);
        m_array->add_struct(std::move(m_element));
    }
    std::unique_ptr<molbus::Tm_array> Release() { return std::move(m_array); }

private:
    std::unique_ptr<molbus::Tm_array> m_array;
    /// Named anew for each record; the array takes its members.
    molbus::Tm_prenamed_struct m_element;
};

/// An array of structs, one per record, in order.
template <class R> std::unique_ptr<molbus::Tm_array> WriteRecordArray(const std::vector<R>& records)
{
    RecordArrayWriter<R> writer(records.size());
    for (const R& record : records)
        writer.Add(record);
    return writer.Release();
}

/// Refills out from the body (group 1) array member, one record per element
/// in order. On any error out is left empty.
template <class R> void DecodeRecordArray(const molbus::Message& msg, std::string_view member, std::vector<R>& out)
{
    out.clear();
    out = detail::ReadRecordArray<R>(msg.get_member_array(molbus::Message::BODY, member));
}

/// Builds a notification (or reply) whose body is one array of records, in
/// the form DecodeRecordArray reads.
template <class R>
void EncodeRecordArray(molbus::Message& msg, const std::string& requestName, int msgType, const std::string& member,
                       const std::vector<R>& records)
{
    msg.clear(molbus::Message::BODY);
    msg.set_msg_type(msgType);
    msg.set_request_name(requestName);
    msg.add_member_and_own(molbus::Message::BODY, member, WriteRecordArray(records));
}

namespace kelvane_1_bll {

/// Copies the exactly N bytes of the address struct's "address" array into
/// field. An array of another length raises Tm_out_of_range_exception and
/// leaves field untouched.
template <std::size_t N> void ReadAddress(const molbus::Tm_struct& s, std::array<std::uint8_t, N>& field)
{
    const molbus::Tm_array& bytes = s.get_member_array("address");
    if (bytes.size() != N)
        throw molbus::Tm_out_of_range_exception("address of " + std::to_string(bytes.size()) + " bytes where " +
                                                std::to_string(N) + " are expected");
    std::array<std::uint8_t, N> read{};
    for (std::size_t i = 0; i < N; ++i)
        read[i] = bytes.get_uint8(i);
    field = read;
}

} // namespace kelvane_1_bll

namespace wire {

template <class W> struct NumberCodec {
    using Native = typename W::Native;
    static void Read(const molbus::Tm_struct& s, std::string_view name, Native& field)
    {
        if constexpr (std::is_same_v<W, U8>)
            field = s.get_member_uint8(name);
        else if constexpr (std::is_same_v<W, U16>)
            field = s.get_member_uint16(name);
        else if constexpr (std::is_same_v<W, U32>)
            field = s.get_member_uint32(name);
        else if constexpr (std::is_same_v<W, U64>)
            field = s.get_member_uint64(name);
        else
            field = s.get_member_bool(name);
    }
    template <class S> static void Write(S& s, std::string_view name, Native field, bool)
    {
        s.add_member(name, molbus::Tm_value(field));
    }
};

template <> struct Codec<U8> : NumberCodec<U8> {};
template <> struct Codec<U16> : NumberCodec<U16> {};
template <> struct Codec<U32> : NumberCodec<U32> {};
template <> struct Codec<U64> : NumberCodec<U64> {};
template <> struct Codec<Bool> : NumberCodec<Bool> {};

template <class E, const auto& Map> struct Codec<Enum<E, Map>> {
    /// A name outside the map reads as the map's end value, none of the named ones.
    static void Read(const molbus::Tm_struct& s, std::string_view name, E& field)
    {
        field = static_cast<E>(molbus::tms_string_to_enum(s.get_member_string(name), Map));
    }
    template <class S> static void Write(S& s, std::string_view name, E field, bool)
    {
        s.add_member(name, molbus::tms_enum_to_string(static_cast<int>(field), Map));
    }
};

template <class R> struct Codec<Struct<R>> {
    static void Read(const molbus::Tm_struct& s, std::string_view name, R& field)
    {
        detail::ReadMembers(s.get_member_struct(name), field);
    }
    template <class S> static void Write(S& s, std::string_view name, const R& field, bool copyArrays)
    {
        // Named first, so that its slots are made at once, then held as the
        // plain struct a nested record is.
        molbus::Tm_prenamed_struct named;
        WritePrenamedRecord(field, named, copyArrays);
        s.add_member_and_own(name, std::make_unique<molbus::Tm_struct>(std::move(named)));
    }
};

template <class T> struct Codec<Array<T>> {
    static void Read(const molbus::Tm_struct& s, std::string_view name, std::vector<T>& field)
    {
        const molbus::Tm_array& array = s.get_member_array(name);
        const std::size_t n = array.size();
        std::vector<T> numbers;
        numbers.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            numbers.push_back(detail::NumberAt<T>(array, i));
        field = std::move(numbers);
    }
    template <class S>
    static void Write(S& s, std::string_view name, const std::vector<T>& field, bool copyArrays)
    {
        if constexpr (std::is_same_v<T, std::uint32_t>) {
            if (copyArrays)
                s.add_member_and_own(name, std::make_unique<molbus::Tm_copy_backed_array>(field));
            else
                s.add_member_and_own(name, std::make_unique<molbus::Tm_backed_array>(field));
        } else {
            auto array = std::make_unique<molbus::Tm_array>(detail::TypeOf<T>());
            for (T v : field) {
                if constexpr (std::is_same_v<T, std::uint8_t>)
                    array->add_uint8(v);
                else
                    array->add_uint16(v);
            }
            s.add_member_and_own(name, std::move(array));
        }
    }
};

template <std::size_t N> struct Codec<Address<N>> {
    static void Read(const molbus::Tm_struct& s, std::string_view name, std::array<std::uint8_t, N>& field)
    {
        kelvane_1_bll::ReadAddress(s.get_member_struct(name), field);
    }
    template <class S>
    static void Write(S& s, std::string_view name, const std::array<std::uint8_t, N>& field, bool)
    {
        auto bytes = std::make_unique<molbus::Tm_array>(molbus::Tm_type::U8);
        for (std::uint8_t b : field)
            bytes->add_uint8(b);
        auto address = std::make_unique<molbus::Tm_struct>();
        address->add_member_and_own("address", std::move(bytes));
        s.add_member_and_own(name, std::move(address));
    }
};

template <class R> struct Codec<StructArray<R>> {
    static void Read(const molbus::Tm_struct& s, std::string_view name, std::vector<R>& field)
    {
        field = detail::ReadRecordArray<R>(s.get_member_array(name));
    }
    template <class S> static void Write(S& s, std::string_view name, const std::vector<R>& field, bool)
    {
        s.add_member_and_own(name, WriteRecordArray(field));
    }
};

} // namespace wire

} // namespace zel::kelvane
