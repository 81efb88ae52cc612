#include "routegen/ReplacingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace zel::kelvane {
namespace {

/// Names tried for the temporary file before the file is written in place:
/// each next one is taken only when a file of the name exists.
constexpr unsigned TEMPORARY_NAMES = 100;

constexpr mode_t MODE_BITS = 07777;

} // namespace

CReplacingFile::CBuffer::CBuffer(CReplacingFile& file) : m_file(file)
{
    setp(m_data.data(), m_data.data() + m_data.size());
}

CReplacingFile::CBuffer::int_type CReplacingFile::CBuffer::overflow(int_type c)
{
    if (sync() != 0)
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int CReplacingFile::CBuffer::sync()
{
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    setp(m_data.data(), m_data.data() + m_data.size());
    // After a failed write nothing more reaches the file.
    if (m_file.m_error != 0)
        return -1;
    return m_file.WriteAll(m_data.data(), size) ? 0 : -1;
}

CReplacingFile::CReplacingFile(std::string path) : m_path(std::move(path)) {}

CReplacingFile::~CReplacingFile()
{
    Discard();
}

bool CReplacingFile::Open()
{
    struct ::stat earlier {};
    const bool exists = ::stat(m_path.c_str(), &earlier) == 0;
    struct ::stat entry {};
    const bool link = ::lstat(m_path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
    if ((exists && !S_ISREG(earlier.st_mode)) || (link && !exists))
        return OpenInPlace(exists);
    if (exists && (earlier.st_nlink > 1 || ::faccessat(AT_FDCWD, m_path.c_str(), W_OK, AT_EACCESS) != 0))
        return OpenInPlace(exists);
    m_target = m_path;
    if (link) {
        std::error_code error;
        m_target = std::filesystem::canonical(m_path, error).string();
        if (error)
            return OpenInPlace(exists);
    }

    const std::string prefix = m_target + ".part." + std::to_string(::getpid()) + ".";
    for (unsigned attempt = 0; attempt < TEMPORARY_NAMES; ++attempt) {
        std::string name = prefix + std::to_string(attempt);
        // O_EXCL: never a file or a link that is there already. Over an
        // earlier file it is made for the owner alone until it has the earlier
        // file's owner and mode; a new file gets the process's default mode.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            break;
        m_fd = fd;
        m_temporary = std::move(name);
        if (!exists || TakeAttributes(earlier))
            return true;
        Discard();
        break;
    }
    return OpenInPlace(exists);
}

bool CReplacingFile::OpenInPlace(bool exists)
{
    // An existing file is opened without O_CREAT, which a sticky directory
    // may refuse for another user's file even when the file is writable.
    const int flags = O_WRONLY | O_TRUNC | O_CLOEXEC;
    int fd = ::open(m_path.c_str(), exists ? flags : flags | O_CREAT, 0666);
    // Gone since it was looked at: made anew.
    if (fd < 0 && exists && errno == ENOENT)
        fd = ::open(m_path.c_str(), flags | O_CREAT, 0666);
    if (fd < 0)
        return FailOpen(errno);
    m_fd = fd;
    return true;
}

bool CReplacingFile::TakeAttributes(const struct ::stat& earlier)
{
    struct ::stat made {};
    if (::fstat(m_fd, &made) != 0)
        return false;
    if ((made.st_uid != earlier.st_uid || made.st_gid != earlier.st_gid) &&
        ::fchown(m_fd, earlier.st_uid, earlier.st_gid) != 0)
        return false;
    // After the owner: a change of owner clears the setuid and setgid bits.
    if (::fchmod(m_fd, earlier.st_mode & MODE_BITS) != 0 || ::fstat(m_fd, &made) != 0)
        return false;
    // The system drops a setgid bit that the process may not set, silently.
    if ((made.st_mode & MODE_BITS) != (earlier.st_mode & MODE_BITS) || made.st_uid != earlier.st_uid ||
        made.st_gid != earlier.st_gid)
        return false;
    m_mode = earlier.st_mode & MODE_BITS;
    return true;
}

bool CReplacingFile::WriteAll(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return FailWrite(written < 0 ? errno : EIO);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool CReplacingFile::Commit()
{
    m_stream.flush();
    if (m_error != 0 || !m_stream) {
        if (m_error == 0)
            FailWrite(EIO);
        Discard();
        return false;
    }
    // A write by a process without the right to keep them clears the setuid
    // and setgid bits: they are set again once the text is in.
    if ((m_mode & (S_ISUID | S_ISGID)) != 0 && ::fchmod(m_fd, m_mode) != 0) {
        FailWrite(errno);
        Discard();
        return false;
    }
    const int fd = std::exchange(m_fd, -1);
    // Some file systems report a failed write only at the close.
    if (::close(fd) != 0) {
        FailWrite(errno);
        Discard();
        return false;
    }
    if (m_temporary.empty())
        return true;
    if (std::rename(m_temporary.c_str(), m_target.c_str()) == 0) {
        m_temporary.clear();
        return true;
    }
    const bool copied = CopyInPlace();
    Discard();
    return copied;
}

bool CReplacingFile::CopyInPlace()
{
    const int from = ::open(m_temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return FailOpen(errno);
    m_path = m_target;
    bool copied = OpenInPlace(true);
    std::array<char, 8192> data;
    while (copied) {
        const ssize_t got = ::read(from, data.data(), data.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            copied = FailWrite(errno);
        if (got <= 0)
            break;
        copied = WriteAll(data.data(), static_cast<std::size_t>(got));
    }
    ::close(from);
    if (!copied)
        return false;
    const int fd = std::exchange(m_fd, -1);
    return ::close(fd) == 0 || FailWrite(errno);
}

bool CReplacingFile::FailOpen(int error)
{
    m_error = error;
    m_openFailed = true;
    return false;
}

bool CReplacingFile::FailWrite(int error)
{
    if (m_error == 0)
        m_error = error;
    return false;
}

void CReplacingFile::Discard()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (m_temporary.empty())
        return;
    ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

} // namespace zel::kelvane
