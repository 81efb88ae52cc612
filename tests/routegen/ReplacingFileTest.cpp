// The replacing file on real file systems: what it replaces by rename, and
// what it writes in place where a rename cannot stand for an open for
// writing. Each case is made for real where the machine lets it: another user
// by a child process that gives up root, mounts in a child's own mount
// namespace. A case the machine cannot make is skipped with its reason.
#include "routegen/ReplacingFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "RowName.h"

namespace zel::kelvane::test {
namespace {

namespace fs = std::filesystem;

/// Two users of no account, for the cases that need someone other than the
/// file's owner.
constexpr uid_t USER_A = 4321;
constexpr uid_t USER_B = 4322;

const std::string EARLIER = "the earlier text\n";

/// More than any buffer of the writer: lines of their own number.
const std::string& NewText()
{
    static const std::string text = [] {
        std::string lines;
        for (int i = 0; lines.size() < 20000; ++i)
            lines += "line " + std::to_string(i) + "\n";
        return lines;
    }();
    return text;
}

/// Writes the new text through a replacing file: the errno of its failure, or 0.
int Save(const fs::path& path, bool* openFailed = nullptr)
{
    CReplacingFile file(path.string());
    const bool saved = file.Open() && (file.Stream() << NewText(), file.Commit());
    if (openFailed)
        *openFailed = file.OpenFailed();
    return saved ? 0 : file.Error();
}

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

ino_t Inode(const fs::path& path)
{
    struct ::stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

/// What a save left: its errno and whether its open failed, whether the file
/// is the inode it was, and the names beside it, each marked "*" when it
/// holds the new text and "-" when it holds the earlier one.
struct Outcome {
    std::string skipped;
    int error = 0;
    bool openFailed = false;
    bool inPlace = false;
    std::vector<std::string> entries;
    /// The file's owner, group and mode bits after the save, as "uid gid mode".
    std::string attributes;
};

std::string Attributes(uid_t uid, gid_t gid, mode_t mode)
{
    std::ostringstream text;
    text << uid << ' ' << gid << ' ' << std::oct << (mode & 07777);
    return text.str();
}

Outcome SaveAndLook(const fs::path& path)
{
    Outcome outcome;
    const ino_t before = Inode(path);
    outcome.error = Save(path, &outcome.openFailed);
    outcome.inPlace = before != 0 && Inode(path) == before;
    struct ::stat st {};
    if (::stat(path.c_str(), &st) == 0)
        outcome.attributes = Attributes(st.st_uid, st.st_gid, st.st_mode);
    for (const std::string& name : Entries(path.parent_path())) {
        const fs::path entry = path.parent_path() / name;
        const std::string text = fs::is_regular_file(entry) ? ReadAll(entry) : "";
        outcome.entries.push_back(name + (text == NewText() ? "*" : text == EARLIER ? "-" : ""));
    }
    return outcome;
}

Outcome Skip(const std::string& why)
{
    Outcome outcome;
    outcome.skipped = why;
    return outcome;
}

/// Runs the case in a forked child, which may give up root or take mounts of
/// its own without changing this process; its outcome comes back through a pipe.
Outcome InChild(const std::function<Outcome()>& body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return Skip(std::string("no pipe: ") + std::strerror(errno));
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        Outcome outcome;
        try {
            outcome = body();
        } catch (const std::exception& e) {
            outcome = Skip(std::string("the case failed to set up: ") + e.what());
        }
        std::ostringstream text;
        text << outcome.error << ' ' << outcome.openFailed << ' ' << outcome.inPlace << ' ' << outcome.entries.size()
             << '\n';
        for (const std::string& entry : outcome.entries)
            text << entry << '\n';
        text << outcome.attributes << '\n' << outcome.skipped;
        const std::string bytes = text.str();
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t n = write(fds[1], bytes.data() + at, bytes.size() - at);
            if (n <= 0)
                break;
            at += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return Skip("the child process did not end normally");
    Outcome outcome;
    std::istringstream in(bytes);
    size_t count = 0;
    in >> outcome.error >> outcome.openFailed >> outcome.inPlace >> count;
    in.ignore();
    for (std::string line; count > 0 && std::getline(in, line); --count)
        outcome.entries.push_back(line);
    std::getline(in, outcome.attributes);
    std::getline(in, outcome.skipped, '\0');
    return outcome;
}

/// Becomes the user for good, or says why not.
std::string BecomeUser(uid_t user)
{
    if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)
        return std::string("cannot become another user: ") + std::strerror(errno);
    return {};
}

/// Gives the process mounts of its own (in a user namespace of its own when
/// it is not root), or says why not.
std::string OwnMounts()
{
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return std::string("no mount namespace of its own: ") + std::strerror(errno);
    if (uid != 0) {
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mounts cannot be made private: ") + std::strerror(errno);
    return {};
}

std::string Mount(const char* source, const fs::path& target, const char* type, unsigned long flags,
                  const char* options = nullptr)
{
    if (mount(source, target.c_str(), type, flags, options) != 0)
        return std::string("mount on ") + target.string() + ": " + std::strerror(errno);
    return {};
}

/// Makes a case in a scratch directory and gives the path to save to; runs
/// in the child. A reason in `why` skips the case.
using Setup = std::function<fs::path(const fs::path& dir, std::string& why)>;

struct InPlaceRow {
    const char* name;
    Setup setup;
    std::vector<std::string> entries;
};

void PrintTo(const InPlaceRow& row, std::ostream* out)
{
    *out << row.name;
}

fs::path EarlierFile(const fs::path& dir, const std::string& name = "topology.dot")
{
    Write(dir / name, EARLIER);
    return dir / name;
}

const std::vector<InPlaceRow>& InPlaceRows()
{
    static const std::vector<InPlaceRow> rows = {
        {"OtherHardLinks",
         [](const fs::path& dir, std::string&) {
             const fs::path file = EarlierFile(dir);
             fs::create_hard_link(file, dir / "other.dot");
             return file;
         },
         {"other.dot*", "topology.dot*"}},
        {"DirectoryTheUserCannotWrite",
         [](const fs::path& dir, std::string& why) {
             const fs::path file = EarlierFile(dir);
             fs::permissions(file, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                       ~fs::perms::others_exec);
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
             if (geteuid() == 0)
                 why = BecomeUser(USER_A);
             return file;
         },
         {"topology.dot*"}},
        {"AnotherUsersFileInAStickyDirectory",
         [](const fs::path& dir, std::string& why) {
             if (geteuid() != 0) {
                 why = "needs two users other than the test's: run as root";
                 return fs::path();
             }
             const fs::path file = EarlierFile(dir);
             fs::permissions(dir, fs::perms::all | fs::perms::sticky_bit);
             fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                       fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
             if (chown(file.c_str(), USER_A, USER_A) != 0)
                 why = std::string("chown: ") + std::strerror(errno);
             else
                 why = BecomeUser(USER_B);
             return file;
         },
         {"topology.dot*"}},
        {"NameTooLongForTheTemporary",
         [](const fs::path& dir, std::string&) { return EarlierFile(dir, std::string(251, 'n') + ".dot"); },
         {std::string(251, 'n') + ".dot*"}},
        {"WritableFileOnAReadOnlyMount",
         [](const fs::path& dir, std::string& why) {
             fs::create_directory(dir / "real");
             fs::create_directory(dir / "view");
             const fs::path file = EarlierFile(dir / "real");
             if (why = OwnMounts(); why.empty())
                 why = Mount((dir / "real").c_str(), dir / "view", nullptr, MS_BIND);
             if (why.empty())
                 why = Mount(nullptr, dir / "view", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY);
             if (why.empty())
                 why = Mount(file.c_str(), dir / "view" / "topology.dot", nullptr, MS_BIND);
             return dir / "view" / "topology.dot";
         },
         {"topology.dot*"}},
        {"DirectoryWithNoFreeInode",
         [](const fs::path& dir, std::string& why) {
             const fs::path small = dir / "small";
             fs::create_directory(small);
             if (why = OwnMounts(); why.empty())
                 why = Mount("tmpfs", small, "tmpfs", 0, "nr_inodes=16,size=1m");
             if (!why.empty())
                 return fs::path();
             const fs::path file = EarlierFile(small);
             fs::create_directory(small / "filler");
             for (int i = 0;; ++i) {
                 const int fd = open((small / "filler" / std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0600);
                 if (fd < 0)
                     break;
                 close(fd);
             }
             return file;
         },
         {"filler", "topology.dot*"}},
        {"FileThatIsAMountPoint",
         [](const fs::path& dir, std::string& why) {
             const fs::path source = EarlierFile(dir, "source.dot");
             const fs::path file = dir / "topology.dot";
             Write(file, "under the mount\n");
             if (why = OwnMounts(); why.empty())
                 why = Mount(source.c_str(), file, nullptr, MS_BIND);
             return file;
         },
         {"source.dot*", "topology.dot*"}},
    };
    return rows;
}

class ReplacingFileInPlaceTest : public ::testing::TestWithParam<InPlaceRow> {};

// Catches a save refused, or an earlier file changed other than by its text,
// where the rename cannot do what an open for writing does: the temporary
// cannot be made, the rename is refused, or other links must see the text.
// The file is written in place, whole (past the writer's buffer, also where
// the text is copied in after a refused rename), and no temporary is left.
TEST_P(ReplacingFileInPlaceTest, FileIsWrittenInPlaceWhole)
{
    const ScratchDir dir("kelvane_replacing_in_place");
    const InPlaceRow& row = GetParam();
    const Outcome outcome = InChild([&] {
        std::string why;
        const fs::path file = row.setup(dir.Path(), why);
        return why.empty() ? SaveAndLook(file) : Skip(why);
    });
    if (!outcome.skipped.empty())
        GTEST_SKIP() << outcome.skipped;
    EXPECT_EQ(outcome.error, 0) << std::strerror(outcome.error) << (outcome.openFailed ? " at the open" : "");
    EXPECT_TRUE(outcome.inPlace);
    EXPECT_EQ(outcome.entries, row.entries);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplacingFileInPlaceTest, ::testing::ValuesIn(InPlaceRows()), zel::test::RowName);

// Catches a file the user may not write replaced anyway: the open for writing
// refuses it, so the save does, and the earlier text stays.
TEST(ReplacingFile, FileTheUserMayNotWriteIsRefusedAndKept)
{
    const ScratchDir dir("kelvane_replacing_read_only");
    const Outcome outcome = InChild([&] {
        const fs::path file = EarlierFile(dir.Path());
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        if (geteuid() == 0) {
            if (chown(dir.Path().c_str(), USER_A, USER_A) != 0 || chown(file.c_str(), USER_A, USER_A) != 0)
                return Skip(std::string("chown: ") + std::strerror(errno));
            if (const std::string why = BecomeUser(USER_A); !why.empty())
                return Skip(why);
        }
        return SaveAndLook(file);
    });
    if (!outcome.skipped.empty())
        GTEST_SKIP() << outcome.skipped;
    EXPECT_EQ(outcome.error, EACCES) << std::strerror(outcome.error);
    EXPECT_TRUE(outcome.openFailed);
    EXPECT_EQ(outcome.entries, std::vector<std::string>{"topology.dot-"});
}

struct AttributesRow {
    const char* name;
    /// The file's owner and group, and the user who saves it: 0 for the
    /// test's own. Another user needs root.
    uid_t owner;
    uid_t saver;
    mode_t mode;
};

void PrintTo(const AttributesRow& row, std::ostream* out)
{
    *out << row.name;
}

class ReplacingFileAttributesTest : public ::testing::TestWithParam<AttributesRow> {};

// Catches a replacement with the saving process's owner and group, or
// without the setuid, setgid and sticky bits (which a write by a user
// without the right to keep them clears): root saving over a user's 0600
// file would lock the user out. The file is still replaced by rename.
TEST_P(ReplacingFileAttributesTest, ReplacementKeepsOwnerGroupAndModeBits)
{
    const AttributesRow& row = GetParam();
    if ((row.owner || row.saver) && geteuid() != 0)
        GTEST_SKIP() << "gives the file to another user: run as root";
    const ScratchDir dir("kelvane_replacing_attributes");
    const uid_t owner = row.owner ? row.owner : geteuid();
    const gid_t group = row.owner ? row.owner : getegid();
    const Outcome outcome = InChild([&] {
        const fs::path file = EarlierFile(dir.Path());
        if (chown(dir.Path().c_str(), owner, group) != 0 || chown(file.c_str(), owner, group) != 0 ||
            chmod(file.c_str(), row.mode) != 0)
            return Skip(std::string("chown or chmod: ") + std::strerror(errno));
        if (row.saver)
            if (const std::string why = BecomeUser(row.saver); !why.empty())
                return Skip(why);
        return SaveAndLook(file);
    });
    if (!outcome.skipped.empty())
        GTEST_SKIP() << outcome.skipped;
    EXPECT_EQ(outcome.error, 0) << std::strerror(outcome.error);
    EXPECT_EQ(outcome.attributes, Attributes(owner, group, row.mode));
    EXPECT_FALSE(outcome.inPlace) << "replaced by rename";
    EXPECT_EQ(outcome.entries, std::vector<std::string>{"topology.dot*"});
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplacingFileAttributesTest,
                         ::testing::Values(AttributesRow{"AnotherUsersPrivateFileSavedByRoot", USER_A, 0, 0600},
                                           AttributesRow{"SetuidSetgidAndStickyBits", 0, 0, 07755},
                                           AttributesRow{"SetuidSetgidAndStickyBitsOfAUser", USER_A, USER_A, 07755}),
                         zel::test::RowName);

} // namespace
} // namespace zel::kelvane::test
