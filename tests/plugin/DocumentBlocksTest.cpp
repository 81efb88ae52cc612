#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Every block of the documents for plug-in authors and host writers is one
// that a test checks. The line before each fenced block names which:
//   <!-- guide-host HOST [HOST ...]: FILE, part N -->  code the host builds run
//   <!-- output of HOST -->                           what that host prints
//   <!-- excerpt of PATH -->                          lines of the source tree's file
// The host builds (tests/host/installed-api/BuildGuideHost.cmake) compile
// and run the first two kinds; an excerpt's runs of lines (between lines
// "...") are found here in its file, each run's lines in a row and the runs
// in their order, blanks at either end of a line aside.

namespace zel::kelvane::test {
namespace {

const char* const DOCUMENTS[] = {"docs/PLUGIN-AUTHORS.md", "docs/HOST-PROGRAM.md"};

std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

std::string Trimmed(const std::string& line)
{
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

struct Block {
    std::string document;
    size_t line;       // of the opening fence, from 1
    std::string mark;  // the line before it
    std::vector<std::string> body;
};

/// The fenced blocks of a document; a fence indented (inside a list item)
/// is a block too, and so is one left open.
std::vector<Block> Blocks(const std::string& document)
{
    const std::vector<std::string> lines = Lines(std::string(KELVANE_SOURCE_DIR) + "/" + document);
    std::vector<Block> blocks;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (Trimmed(lines[i]).rfind("```", 0) != 0)
            continue;
        Block& block = blocks.emplace_back();
        block.document = document;
        block.line = i + 1;
        block.mark = i > 0 ? lines[i - 1] : "";
        if (lines[i].rfind("```", 0) != 0)
            block.mark = "(an indented fence)";
        for (++i; i < lines.size() && Trimmed(lines[i]).rfind("```", 0) != 0; ++i)
            block.body.push_back(lines[i]);
    }
    return blocks;
}

/// Whether the runs of the excerpt are in the file's lines, each in a row,
/// in order; the first run not found otherwise, in `missing`.
bool HoldsExcerpt(const std::vector<std::string>& file, const std::vector<std::string>& excerpt, std::string& missing)
{
    std::vector<std::vector<std::string>> runs(1);
    for (const std::string& line : excerpt) {
        if (Trimmed(line) == "...")
            runs.emplace_back();
        else
            runs.back().push_back(Trimmed(line));
    }
    size_t from = 0;
    for (const std::vector<std::string>& run : runs) {
        if (run.empty())
            continue;
        bool found = false;
        for (size_t at = from; !found && at + run.size() <= file.size(); ++at) {
            size_t k = 0;
            while (k < run.size() && Trimmed(file[at + k]) == run[k])
                ++k;
            if (k == run.size()) {
                found = true;
                from = at + run.size();
            }
        }
        if (!found) {
            missing = run.front();
            return false;
        }
    }
    return true;
}

TEST(DocumentBlocks, EachIsCompiledShownOutputOrACheckedExcerpt)
{
    const std::string guideHost = "<!-- guide-host ";
    const std::string output = "<!-- output of ";
    const std::string excerpt = "<!-- excerpt of ";
    std::set<std::string> hosts;
    std::vector<Block> outputs;
    size_t excerpts = 0;
    for (const char* document : DOCUMENTS) {
        const std::vector<Block> blocks = Blocks(document);
        EXPECT_FALSE(blocks.empty()) << document;
        for (const Block& block : blocks) {
            SCOPED_TRACE(std::string(document) + ", the block at line " + std::to_string(block.line));
            if (block.mark.rfind(guideHost, 0) == 0) {
                std::istringstream names(block.mark.substr(guideHost.size(), block.mark.find(':') - guideHost.size()));
                for (std::string host; names >> host;)
                    hosts.insert(host);
            } else if (block.mark.rfind(output, 0) == 0) {
                outputs.push_back(block);
            } else if (block.mark.rfind(excerpt, 0) == 0) {
                ++excerpts;
                const std::string path = block.mark.substr(excerpt.size(), block.mark.find(" -->") - excerpt.size());
                const std::vector<std::string> file = Lines(std::string(KELVANE_SOURCE_DIR) + "/" + path);
                ASSERT_FALSE(file.empty()) << "no file " << path;
                std::string missing;
                EXPECT_TRUE(HoldsExcerpt(file, block.body, missing))
                    << path << " does not hold, in its place, the excerpt's line: " << missing;
            } else {
                ADD_FAILURE() << "no test checks it: the line before it is \"" << block.mark << "\"";
            }
        }
    }
    EXPECT_GT(excerpts, 0u);
    // What a host prints is checked when that host is built and run.
    for (const Block& block : outputs) {
        const std::string host = block.mark.substr(output.size(), block.mark.find(" -->") - output.size());
        EXPECT_TRUE(hosts.count(host)) << block.document << ", the block at line " << block.line
                                       << " shows what no documented host (" << host << ") prints";
    }
}

/// The package's major.minor version, from the project's CMakeLists.txt.
std::string PackageMinorVersion()
{
    const std::string marker = "project(kelvane VERSION ";
    for (const std::string& line : Lines(std::string(KELVANE_SOURCE_DIR) + "/CMakeLists.txt")) {
        if (line.rfind(marker, 0) != 0)
            continue;
        const std::string version = line.substr(marker.size(), line.find(' ', marker.size()) - marker.size());
        return version.substr(0, version.rfind('.'));
    }
    return {};
}

// Catches a document's build that asks for an older minor version than the
// one its code is written against: the request takes that older package
// too, where the code's newer calls do not build, and the tests, which
// build against this package, cannot tell.
TEST(DocumentBlocks, EachBuildAsksForThePackagesMinorVersion)
{
    const std::string version = PackageMinorVersion();
    ASSERT_FALSE(version.empty()) << "no project version in CMakeLists.txt";
    const std::string call = "find_package(kelvane";
    size_t builds = 0;
    for (const char* document : DOCUMENTS) {
        for (const Block& block : Blocks(document)) {
            for (const std::string& line : block.body) {
                const size_t at = line.find(call);
                if (at == std::string::npos)
                    continue;
                ++builds;
                std::istringstream words(line.substr(at + call.size()));
                std::string asked;
                words >> asked;
                EXPECT_EQ(asked, version) << document << ", the block at line " << block.line << ": " << line;
            }
        }
    }
    EXPECT_GT(builds, 0u);
}

// The excerpt check itself: the runs in a row and in order, blanks at the
// ends aside.
TEST(DocumentBlocks, AnExcerptIsFoundOnlyWholeAndInOrder)
{
    const std::vector<std::string> file = {"int f()", "{", "    return 1;", "}", "", "int g()", "{", "}"};
    std::string missing;
    EXPECT_TRUE(HoldsExcerpt(file, {"int f()", "{", "return 1;", "}"}, missing));
    EXPECT_TRUE(HoldsExcerpt(file, {"int f()", "...", "int g()"}, missing));
    EXPECT_FALSE(HoldsExcerpt(file, {"int f()", "return 1;"}, missing)) << "a run's lines in a row";
    EXPECT_EQ(missing, "int f()");
    EXPECT_FALSE(HoldsExcerpt(file, {"int g()", "...", "int f()"}, missing)) << "the runs in their order";
    EXPECT_EQ(missing, "int f()");
}

} // namespace
} // namespace zel::kelvane::test
