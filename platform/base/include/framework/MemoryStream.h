#pragma once

#include <cstddef>
#include <cstdint>

namespace zel::framework {

/// Writes into a fixed buffer, front to back. A write that would pass the
/// end of the buffer is refused whole: nothing of it is written.
class CMemoryStream {
public:
    /// Over `size` bytes at `buffer`; with ownsBuffer the stream deletes[] the buffer when it is destroyed.
    CMemoryStream(uint8_t* buffer, std::size_t size, bool ownsBuffer);
    ~CMemoryStream();
    CMemoryStream(const CMemoryStream&) = delete;
    CMemoryStream& operator=(const CMemoryStream&) = delete;

    /// False, writing nothing, when the bytes do not fit behind the position.
    bool Write(const void* data, std::size_t length);
    std::size_t GetPosition() const { return m_position; }
    std::size_t GetSize() const { return m_size; }

private:
    uint8_t* m_buffer;
    std::size_t m_size;
    std::size_t m_position = 0;
    bool m_ownsBuffer;
};

} // namespace zel::framework
