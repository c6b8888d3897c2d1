// SPDX-License-Identifier: MIT
// Output files: a failed write never costs the old content, devices and FIFOs are written in place, and
// two names of one file are told apart from two files. The command line's own cases (a full disk, a pipe
// into a PDF checker, the sample PDF) are in tests/scripts/app_outputs.sh.
#include "app/output_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantrel;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The folder's entries: a temporary file left behind shows here.
QStringList Entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Writes beyond `bytes` fail with EFBIG while this lives, as on a disk that is full at that size.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        old_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_);
    }

private:
    rlimit saved_{};
    void (*old_)(int) = nullptr;
};

class OutputFileTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return QDir(dir.path()).filePath(QLatin1String(name)); }
    QTemporaryDir dir;
    const QByteArray oldContent = QByteArray("the report of last month\n").repeated(40);
};

TEST_F(OutputFileTest, TheTargetChangesOnlyAtCommit) {
    const QString path = Path("out.csv");
    ASSERT_TRUE(WriteAll(path, oldContent));
    TOutputFile out(path);
    ASSERT_TRUE(out.Open()) << out.Error().toStdString();
    ASSERT_TRUE(out.Write("new rows\r\n"));
    EXPECT_EQ(ReadAll(path), oldContent) << "still the old file while the run goes on";
    EXPECT_EQ(Entries(dir).size(), 2) << "the data goes into a temporary file beside it";
    ASSERT_TRUE(out.Commit()) << out.Error().toStdString();
    EXPECT_EQ(ReadAll(path), "new rows\r\n");
    EXPECT_EQ(Entries(dir), QStringList{"out.csv"}) << "no temporary file left";
}

TEST_F(OutputFileTest, AWriteBeyondTheFileSizeLimitKeepsTheOldFileByteForByte) {
    // The limit stands in for a full disk: the write fails part way, as it does when space runs out.
    const QString path = Path("out.pdf");
    ASSERT_TRUE(WriteAll(path, oldContent));
    {
        TOutputFile out(path);
        ASSERT_TRUE(out.Open());
        bool wrote = true;
        {
            // Only around the write: the test's own output may go to a file too.
            const FileSizeLimit limit(512);
            wrote = out.Write(QByteArray(4096, 'x'));
        }
        EXPECT_FALSE(wrote);
        EXPECT_FALSE(out.Commit()) << "a failed write is never committed";
        EXPECT_EQ(out.Error(), QStringLiteral("cannot write %1: File too large").arg(path));
    }
    EXPECT_EQ(ReadAll(path), oldContent);
    EXPECT_EQ(Entries(dir), QStringList{"out.pdf"}) << "the temporary file is removed";
}

TEST_F(OutputFileTest, AnUncommittedFileLeavesNothing) {
    {
        TOutputFile out(Path("new.csv"));
        ASSERT_TRUE(out.Open());
        ASSERT_TRUE(out.Write("rows"));
    }
    EXPECT_TRUE(Entries(dir).isEmpty());
}

TEST_F(OutputFileTest, AFileWrittenByTheTemporaryNameIsCommittedWithTheOldPermissions) {
    // As the printer writes the PDF: by the path it is given.
    const QString path = Path("report.pdf");
    ASSERT_TRUE(WriteAll(path, oldContent));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    TOutputFile out(path);
    ASSERT_TRUE(out.Open());
    ASSERT_NE(out.WritePath(), path);
    ASSERT_TRUE(WriteAll(out.WritePath(), "%PDF-1.4 new"));
    ASSERT_TRUE(out.Commit()) << out.Error().toStdString();
    EXPECT_EQ(ReadAll(path), "%PDF-1.4 new");
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(OutputFileTest, ASymlinkAnotherUserPlacedInASharedFolderIsNotFollowed) {
    // /tmp's rule: a sticky folder anyone writes in; the link belongs to neither us nor the folder's owner.
    const QString shared = Path("shared");
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString victim = Path("victim");
    ASSERT_TRUE(WriteAll(victim, oldContent));
    const QString link = QDir(shared).filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(QFile::link(victim, link));
    if (lchown(QFile::encodeName(link).constData(), 54321, 54321) != 0)
        GTEST_SKIP() << "giving the link to another user needs root";
    TOutputFile out(link);
    EXPECT_FALSE(out.Open());
    EXPECT_TRUE(out.Error().contains(QStringLiteral("another user"))) << out.Error().toStdString();
    EXPECT_EQ(ReadAll(victim), oldContent);
}

TEST_F(OutputFileTest, AFileReplacedByRootKeepsItsOwner) {
    const QString path = Path("theirs.csv");
    ASSERT_TRUE(WriteAll(path, oldContent));
    if (geteuid() != 0 || chown(QFile::encodeName(path).constData(), 54321, 54322) != 0)
        GTEST_SKIP() << "only root replaces another user's file";
    TOutputFile out(path);
    ASSERT_TRUE(out.Open());
    ASSERT_TRUE(out.Write("rows"));
    ASSERT_TRUE(out.Commit()) << out.Error().toStdString();
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 54321u);
    EXPECT_EQ(st.st_gid, 54322u);
}

TEST_F(OutputFileTest, ASymlinkStaysALinkAndItsTargetGetsTheData) {
    const QString target = Path("real.csv");
    const QString link = Path("link.csv");
    ASSERT_TRUE(WriteAll(target, oldContent));
    ASSERT_TRUE(QFile::link(QStringLiteral("real.csv"), link));
    TOutputFile out(link);
    ASSERT_TRUE(out.Open());
    ASSERT_TRUE(out.Write("new"));
    ASSERT_TRUE(out.Commit()) << out.Error().toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(target), "new");
}

TEST_F(OutputFileTest, AFifoIsWrittenIntoAndStaysAFifo) {
    const QString fifo = Path("rows.fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TOutputFile out(fifo);
    EXPECT_TRUE(out.Direct());
    ASSERT_TRUE(out.Open());
    EXPECT_EQ(out.WritePath(), fifo);
    // A reader on the other end, opened before the writer so that neither blocks.
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(out.Write("a,b\r\n"));
    ASSERT_TRUE(out.Commit()) << out.Error().toStdString();
    char buffer[16] = {};
    EXPECT_EQ(::read(fd, buffer, sizeof buffer), 5);
    ::close(fd);
    struct stat st {};
    ASSERT_EQ(lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "never replaced by a regular file";
    EXPECT_EQ(Entries(dir), QStringList{"rows.fifo"});
}

TEST(OutputFileDevice, ADeviceIsWrittenInPlaceAndItsErrorIsTold) {
    TOutputFile null(QStringLiteral("/dev/null"));
    EXPECT_TRUE(null.Direct());
    ASSERT_TRUE(null.Open());
    EXPECT_TRUE(null.Write("rows"));
    EXPECT_TRUE(null.Commit()) << null.Error().toStdString();
    struct stat st {};
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    // /dev/full refuses every write as a full disk does.
    TOutputFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.Open());
    EXPECT_FALSE(full.Write("rows"));
    EXPECT_EQ(full.Error(), QStringLiteral("cannot write /dev/full: No space left on device"));
}

TEST(OutputFileDevice, StandardOutputIsWrittenInPlaceWhateverItLeadsTo) {
    // Through /proc/self/fd: a pipe, a terminal or a file a shell opened; never replaced by a rename.
    EXPECT_TRUE(ResolveOutput(QStringLiteral("/dev/stdout")).Direct);
    EXPECT_TRUE(ResolveOutput(QStringLiteral("/dev/fd/1")).Direct);
}

// Two output names and whether they are one file.
struct SameCase {
    const char* name;
    const char* first;
    const char* second;
    bool same;
};

void PrintTo(const SameCase& row, std::ostream* os) {
    *os << row.name;
}

class SameOutputTest : public ::testing::TestWithParam<SameCase> {};

TEST_P(SameOutputTest, ComparesTheFilesNotTheNames) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    ASSERT_TRUE(WriteAll(d.filePath("x.pdf"), "pdf"));
    ASSERT_TRUE(WriteAll(d.filePath("other.csv"), "csv"));
    ASSERT_TRUE(QFile::link(QStringLiteral("x.pdf"), d.filePath("symlink.csv")));
    ASSERT_EQ(link(QFile::encodeName(d.filePath("x.pdf")).constData(),
                   QFile::encodeName(d.filePath("hardlink.csv")).constData()),
              0);
    ASSERT_TRUE(QFile::link(QStringLiteral("new.pdf"), d.filePath("dangling.csv")));
    ASSERT_TRUE(d.mkdir(QStringLiteral("sub")));
    const auto at = [&](const char* name) { return d.filePath(QString::fromUtf8(name)); };
    EXPECT_EQ(SameOutput(ResolveOutput(at(GetParam().first)), ResolveOutput(at(GetParam().second))),
              GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SameOutputTest,
    ::testing::Values(SameCase{"SymlinkToTheOther", "x.pdf", "symlink.csv", true},
                      SameCase{"HardLinkToTheOther", "x.pdf", "hardlink.csv", true},
                      // Neither exists yet: the link would make the PDF's file the CSV.
                      SameCase{"DanglingSymlinkToTheOther", "new.pdf", "dangling.csv", true},
                      SameCase{"OneNewNameByAnotherPath", "new.pdf", "sub/../new.pdf", true},
                      SameCase{"TwoFiles", "x.pdf", "other.csv", false},
                      SameCase{"TwoNewNames", "a.pdf", "b.csv", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
