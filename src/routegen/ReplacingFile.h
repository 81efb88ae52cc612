#pragma once

#include <fstream>
#include <string>

namespace zel::kelvane {

/// A file written beside the file it replaces, in the same directory, and
/// renamed over it once whole: a write that fails part way (a full disk, a
/// file-size limit) leaves the earlier file as it was and no partial one.
/// A path through a symbolic link replaces the link's target; an earlier
/// file's permissions carry over. A path that names something other than a
/// regular file (a device, a pipe) is written in place, as nothing there can
/// be kept. Failures give the system's error number (errno).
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
    /// The stream to write to, after Open.
    std::ostream& Stream() { return m_stream; }
    /// Writes out what the stream holds and puts the file in place of the
    /// earlier one; false, with Error() set and the temporary removed, when a
    /// write or the rename fails.
    bool Commit();
    /// The errno of the last failure.
    int Error() const { return m_error; }

private:
    /// Removes the temporary file, if there is one.
    void Discard();

    std::string m_path;
    /// The file the rename replaces: m_path, or the target of its link.
    std::string m_target;
    /// Empty when the file is written in place.
    std::string m_temporary;
    std::ofstream m_stream;
    int m_error = 0;
};

} // namespace zel::kelvane
