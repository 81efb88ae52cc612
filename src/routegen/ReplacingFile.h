#pragma once

#include <sys/stat.h>

#include <array>
#include <ostream>
#include <streambuf>
#include <string>

namespace zel::kelvane {

/// A file written beside the file it replaces, in the same directory, and
/// renamed over it once whole: a write that fails part way (a full disk, a
/// file-size limit) leaves the earlier file as it was and no partial one. The
/// new file takes the earlier one's owner, group and mode bits; a path through
/// a symbolic link replaces the link's target.
///
/// Where a rename cannot stand for an open for writing, the file is written in
/// place as such an open would: a path that names something other than a
/// regular file (a device, a pipe) or a link to nothing; a file with other
/// hard links; one the process may not write (the open is refused); one whose
/// owner, group or mode bits the new file cannot take; a temporary file that
/// cannot be made (a directory the process cannot write, a name too long, a
/// read-only mount, no free inode); and a rename that is refused (a sticky
/// directory, a file that is a mount point), where the whole text is copied
/// into the file.
///
/// A failure gives the errno of the system call that failed, read as it
/// returned (a write's at that write, whatever runs after it).
class CReplacingFile {
public:
    explicit CReplacingFile(std::string path);
    /// Removes the temporary file unless Commit succeeded.
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    /// Creates the temporary file (or opens the file written in place);
    /// false, with Error() set, when it cannot.
    bool Open();
    /// The stream to write to, after Open. It fails at the first write that
    /// fails and takes nothing after it.
    std::ostream& Stream() { return m_stream; }
    /// Writes out what the stream holds and puts the file in place of the
    /// earlier one; false, with Error() set and the temporary removed, when a
    /// write, the close or the copy in place fails.
    bool Commit();
    /// The errno of the failure.
    int Error() const { return m_error; }
    /// Whether the failure was the file's open, not a write.
    bool OpenFailed() const { return m_openFailed; }

private:
    /// The stream's buffer, written to the file descriptor when full.
    class CBuffer : public std::streambuf {
    public:
        explicit CBuffer(CReplacingFile& file);

    protected:
        int_type overflow(int_type c) override;
        int sync() override;

    private:
        CReplacingFile& m_file;
        std::array<char, 8192> m_data{};
    };

    /// Opens m_path for writing in place, truncated, created when it does not exist.
    bool OpenInPlace(bool exists);
    /// Gives the temporary the earlier file's owner, group and mode bits;
    /// false when the system refuses one of them.
    bool TakeAttributes(const struct ::stat& earlier);
    /// Writes every byte to m_fd, or records the errno of the write that failed.
    bool WriteAll(const char* data, std::size_t size);
    /// The temporary's text written over the target in place.
    bool CopyInPlace();
    bool FailOpen(int error);
    bool FailWrite(int error);
    /// Closes the descriptor and removes the temporary file, if there is one.
    void Discard();

    std::string m_path;
    /// The file the rename replaces: m_path, or the target of its link.
    std::string m_target;
    /// Empty when the file is written in place.
    std::string m_temporary;
    int m_fd = -1;
    /// The earlier file's mode bits that the temporary took.
    mode_t m_mode = 0;
    int m_error = 0;
    bool m_openFailed = false;
    CBuffer m_buffer{*this};
    std::ostream m_stream{&m_buffer};
};

} // namespace zel::kelvane
