#include "routegen/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace zel::kelvane {
namespace {

/// Names tried for the temporary file before the open gives up: each next
/// one is taken only when a file of the name exists.
constexpr unsigned TEMPORARY_NAMES = 100;

/// The errno of the failure just seen; EIO when the call left none.
int LastError()
{
    return errno != 0 ? errno : EIO;
}

} // namespace

CReplacingFile::CReplacingFile(std::string path) : m_path(std::move(path)) {}

CReplacingFile::~CReplacingFile()
{
    Discard();
}

bool CReplacingFile::Open()
{
    struct stat earlier {};
    const bool exists = ::stat(m_path.c_str(), &earlier) == 0;
    struct stat entry {};
    const bool link = ::lstat(m_path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
    if ((exists && !S_ISREG(earlier.st_mode)) || (link && !exists)) {
        // A device, a pipe or a link to nothing: there is no earlier file to keep.
        m_stream.open(m_path, std::ios::out | std::ios::trunc | std::ios::binary);
        if (m_stream)
            return true;
        m_error = LastError();
        return false;
    }
    m_target = m_path;
    if (link) {
        std::error_code error;
        m_target = std::filesystem::canonical(m_path, error).string();
        if (error) {
            m_error = error.value();
            return false;
        }
    }

    const std::string prefix = m_target + ".part." + std::to_string(::getpid()) + ".";
    for (unsigned attempt = 0; attempt < TEMPORARY_NAMES; ++attempt) {
        std::string name = prefix + std::to_string(attempt);
        // O_EXCL: never a file or a link that is there already. The mode is
        // the process's default for a new file, or the earlier file's.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            m_error = LastError();
            return false;
        }
        if (exists)
            static_cast<void>(::fchmod(fd, earlier.st_mode & 0777));
        ::close(fd);
        m_temporary = std::move(name);
        m_stream.open(m_temporary, std::ios::out | std::ios::binary);
        if (m_stream)
            return true;
        m_error = LastError();
        Discard();
        return false;
    }
    m_error = EEXIST;
    return false;
}

bool CReplacingFile::Commit()
{
    // A write that failed keeps its data in the stream's buffer, so the close
    // writes again and leaves that write's errno.
    m_stream.close();
    if (m_stream.fail()) {
        m_error = LastError();
        Discard();
        return false;
    }
    if (m_temporary.empty())
        return true;
    if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        m_error = LastError();
        Discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

void CReplacingFile::Discard()
{
    if (m_stream.is_open())
        m_stream.close();
    if (m_temporary.empty())
        return;
    std::remove(m_temporary.c_str());
    m_temporary.clear();
}

} // namespace zel::kelvane
