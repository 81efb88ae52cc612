#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>

#include "routegen/AddressText.h"

namespace zel::kelvane {

class CWizardLinkStateRouter;
class CWizardLinkStateRouterIfc;
class CWizardLinkStateTopology;

/// Writes a link-state topology as a Graphviz digraph. The text is formatted
/// in memory and written to the stream a piece of CAPACITY bytes at a time:
/// few enough writes that the file system's cost per write stays small, in
/// pieces that stay in the cache. Each record first makes room for its
/// longest form (RECORD_MAX); its pieces then go in without a check of their
/// own, and may store past their text inside that room.
class CTopologyFileWriter {
public:
    /// The room of one record: more than the longest, a transit network's
    /// opening lines and a member's line with node numbers and transit counts
    /// of ten digits, together with what its pieces store past their text.
    static constexpr std::size_t RECORD_MAX = 512;
    static constexpr std::size_t CAPACITY = 1024 * 1024;
    /// The longest interface text: both addresses and " and " between them.
    static constexpr std::size_t IFC_TEXT_MAX = IPV4_TEXT_MAX + 5 + IPV6_TEXT_MAX;
    /// A link's far end takes the near end's text, all but its last group,
    /// in copies of this many characters: the last copy stores up to
    /// COPY_PIECE - 1 characters past the part it keeps.
    static constexpr std::size_t COPY_PIECE = 16;

    /// The buffer comes from the topology block cache.
    explicit CTopologyFileWriter(std::ostream& file);
    ~CTopologyFileWriter();
    CTopologyFileWriter(const CTopologyFileWriter&) = delete;
    CTopologyFileWriter& operator=(const CTopologyFileWriter&) = delete;

    /// Writes the whole file to the stream, whose state then tells whether
    /// all of it went.
    void Write(const CWizardLinkStateTopology& topology, bool withLabels);

    /// Writes the interface's text for the address families (IfcToString)
    /// at `out`, which has room for IFC_TEXT_MAX characters; returns the end.
    static char* WriteIfcText(char* out, uint32_t families, const CWizardLinkStateRouterIfc& ifc);
    /// Writes the texts of a link's two ends at `out`, `between` between
    /// them, in the room that ends at `roomEnd`: twice IFC_TEXT_MAX
    /// characters, `between`, and COPY_PIECE more. Returns the end.
    static char* WriteLinkEndsText(char* out, const char* roomEnd, uint32_t families,
                                   const CWizardLinkStateRouterIfc& nearEnd, std::string_view between,
                                   const CWizardLinkStateRouterIfc& farEnd);

private:
    struct LinkEnds;

    /// Ends the record written since the last call, which must have kept to
    /// RECORD_MAX, and makes room for the next one.
    void Room();
    /// Writes what the buffer holds to the stream.
    void Flush();
    void CheckRecord() const;

    /// A literal: its length is known where it is written.
    template <std::size_t N> CTopologyFileWriter& operator<<(const char (&text)[N]);
    CTopologyFileWriter& operator<<(std::string_view text);
    CTopologyFileWriter& operator<<(uint32_t number);
    CTopologyFileWriter& operator<<(const CWizardLinkStateRouter& node);
    CTopologyFileWriter& operator<<(const common::CIpAddress& address);
    CTopologyFileWriter& operator<<(const common::CIpv6Address& address);
    CTopologyFileWriter& operator<<(const LinkEnds& ends);
    /// The interface's text, as IfcToString gives it.
    CTopologyFileWriter& Ifc(uint32_t families, const CWizardLinkStateRouterIfc& ifc);

    std::size_t Size() const { return static_cast<std::size_t>(m_end - m_text); }

    std::ostream& m_file;
    char* m_text;
    char* m_end;
    /// Where the record that Room made room for begins.
    char* m_record;
};

} // namespace zel::kelvane
