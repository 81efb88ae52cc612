/*
 * Writes into a fixed buffer that the stream may own; an owned buffer is freed when the stream is
 * destroyed.
 */
#include "framework/MemoryStream.h"

#include <cstring>

namespace zel::framework {

CMemoryStream::CMemoryStream(uint8_t* buffer, std::size_t size, bool ownsBuffer)
    : m_buffer(buffer), m_size(buffer ? size : 0), m_ownsBuffer(ownsBuffer)
{
}

CMemoryStream::~CMemoryStream()
{
    if (m_ownsBuffer)
        delete[] m_buffer;
}

bool CMemoryStream::Write(const void* data, std::size_t length)
{
    // A write is all or nothing: when the data does not fit in the room left, nothing is copied
    // and the position stays where it was.
    if (length > m_size - m_position)
        return false;
    // Skipping a zero-length copy avoids passing a possibly null buffer to memcpy.
    if (length != 0)
        std::memcpy(m_buffer + m_position, data, length);
    m_position += length;
    return true;
}

} // namespace zel::framework
