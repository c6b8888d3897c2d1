// SPDX-License-Identifier: MIT
// Output files: a failed write never costs the old content, devices and FIFOs are written in place, and
// two names of one file are told apart from two files. The command line's own cases (a full disk, a pipe
// into a PDF checker, the sample PDF) are in tests/scripts/app_outputs.sh.
#include "platform/output_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

namespace {

// ---- Descriptors of the process: written as they are open ----------------------------------------------

// How a path can name a descriptor of this process.
struct DescriptorCase {
    const char* name;
    const char* pattern; // %1: the descriptor
    TOutputFile::TFill fill;
};

void PrintTo(const DescriptorCase& row, std::ostream* os) {
    *os << row.name;
}

class DescriptorOutputTest : public ::testing::TestWithParam<DescriptorCase> {
protected:
    QString PathOf(int fd) const { return QString::fromLatin1(GetParam().pattern).arg(fd); }
    // Fills the output as the row says: by its writes, or as the printer does, by the path it is given.
    static bool Fill(TOutputFile& out, const QByteArray& bytes) {
        if (!out.Open(GetParam().fill)) return false;
        if (GetParam().fill == TOutputFile::TFill::ByWrite) return out.Write(bytes);
        QFile file(out.WritePath());
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }
    QTemporaryDir dir;
};

// Regression: `--csv /dev/stdout >> log` reopened the path with O_TRUNC and the lines already in log
// were lost; in `{ echo HEAD; ... --csv /dev/stdout; echo FOOT; } > f` HEAD was lost and FOOT landed
// inside the CSV.
TEST_P(DescriptorOutputTest, AnAppendingDescriptorIsAppendedTo) {
    const QString log = dir.filePath("log");
    ASSERT_TRUE(WriteAll(log, "earlier line\n"));
    const int fd = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    TOutputFile out(PathOf(fd));
    EXPECT_TRUE(out.Direct());
    ASSERT_TRUE(Fill(out, "rows\n")) << out.Error().toStdString();
    ASSERT_TRUE(out.Commit()) << out.Error().toStdString();
    EXPECT_GE(fcntl(fd, F_GETFD), 0) << "the descriptor stays open: it is the process's, not ours";
    ::close(fd);
    EXPECT_EQ(ReadAll(log), "earlier line\nrows\n");
}

TEST_P(DescriptorOutputTest, WhatTheShellWroteBeforeAndAfterStaysInPlace) {
    const QString file = dir.filePath("f");
    const int fd =
        ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "HEAD\n", 5), 5);
    {
        TOutputFile out(PathOf(fd));
        ASSERT_TRUE(Fill(out, "rows\n")) << out.Error().toStdString();
        ASSERT_TRUE(out.Commit()) << out.Error().toStdString();
    }
    ASSERT_EQ(::write(fd, "FOOT\n", 5), 5);
    ::close(fd);
    EXPECT_EQ(ReadAll(file), "HEAD\nrows\nFOOT\n");
    EXPECT_EQ(Entries(dir), QStringList{"f"});
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DescriptorOutputTest,
    ::testing::Values(DescriptorCase{"DevFd", "/dev/fd/%1", TOutputFile::TFill::ByWrite},
                      DescriptorCase{"ProcSelfFd", "/proc/self/fd/%1", TOutputFile::TFill::ByWrite},
                      DescriptorCase{"DevFdFilledByThePrinter", "/dev/fd/%1", TOutputFile::TFill::ByPath},
                      DescriptorCase{"ProcSelfFdFilledByThePrinter", "/proc/self/fd/%1",
                                     TOutputFile::TFill::ByPath}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputFileDevice, ADescriptorThatIsNotOpenForWritingIsRefused) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    TOutputFile out(QStringLiteral("/dev/fd/%1").arg(fd));
    EXPECT_FALSE(out.Open());
    EXPECT_EQ(out.ErrorNumber(), EBADF) << out.Error().toStdString();
    ::close(fd);
}

// ---- Names as bytes --------------------------------------------------------------------------------------

struct NameCase {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const NameCase& row, std::ostream* os) {
    *os << row.name;
}

class OutputNameTest : public ::testing::TestWithParam<NameCase> {};

// Regression: the temporary file's name was the target's cut to 200 characters, so a name of 254
// bytes of "é" (127 characters) failed with "File name too long"; and a name that is not UTF-8
// (r\xff.csv) was written to another file (r\uFFFD.csv).
TEST_P(OutputNameTest, TheFileGetsExactlyTheNameGiven) {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QString path = DecodeNativePath(folder + '/' + GetParam().bytes);
    EXPECT_EQ(NativePath(path), folder + '/' + GetParam().bytes) << "decoding keeps every byte";
    TOutputFile out(path);
    ASSERT_TRUE(out.Open()) << out.Error().toStdString();
    // The printer opens the temporary file through Qt, which takes names as text.
    QFile file(out.WritePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << out.WritePath().toStdString();
    ASSERT_EQ(file.write("data"), 4);
    file.close();
    ASSERT_TRUE(out.Commit()) << out.Error().toStdString();
    const QByteArray made = folder + '/' + GetParam().bytes;
    struct stat st {};
    EXPECT_EQ(::stat(made.constData(), &st), 0);
    EXPECT_EQ(st.st_size, 4);
    // Listed by bytes: Qt lists a name that is not UTF-8 as another one.
    QList<QByteArray> names;
    if (DIR* listing = opendir(folder.constData())) {
        while (const dirent* entry = readdir(listing))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        closedir(listing);
    }
    EXPECT_EQ(names, QList<QByteArray>{GetParam().bytes}) << "no temporary file, no file of another name";
    ::unlink(made.constData()); // QTemporaryDir cannot remove it
}

INSTANTIATE_TEST_SUITE_P(Names, OutputNameTest,
                         ::testing::Values(NameCase{"Ascii255Bytes", QByteArray(255, 'a')},
                                           NameCase{"EAcute254Bytes", QString(127, QChar(0x00E9)).toUtf8()},
                                           NameCase{"Han253Bytes", QString(84, QChar(0x8868)).toUtf8() + 'x'},
                                           NameCase{"NotUtf8", QByteArray("r\xff.csv")},
                                           NameCase{"OverlongSlash", QByteArray("a\xc0\xaf")},
                                           NameCase{"EncodedSurrogate", QByteArray("a\xed\xa0\x80.pdf")},
                                           NameCase{"LongNotUtf8", QByteArray(250, '\xfe')}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutputName, TwoNamesThatDifferInABytePastUtf8AreTwoFiles) {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    EXPECT_FALSE(SameOutput(ResolveOutput(DecodeNativePath(folder + "a\xfe")),
                            ResolveOutput(DecodeNativePath(folder + "a\xff"))));
    EXPECT_TRUE(SameOutput(ResolveOutput(DecodeNativePath(folder + "a\xff")),
                           ResolveOutput(DecodeNativePath(folder + "a\xff"))));
}

TEST(OutputName, DecodingIsUtf8WhereTheNameIsUtf8) {
    const QByteArray utf8 = "Pr\xc3\xa9stamo \xe8\xa1\xa8 \xf0\x9f\x93\x84.pdf";
    EXPECT_EQ(DecodeNativePath(utf8), QString::fromUtf8(utf8));
    EXPECT_EQ(NativePath(QString::fromUtf8(utf8)), utf8);
    EXPECT_EQ(ShownPath(DecodeNativePath("r\xff.csv")), QStringLiteral("r\uFFFD.csv"));
}

// ---- Refusals --------------------------------------------------------------------------------------------

// Regression: l1 -> l2 -> l1 was followed 40 times and then replaced by a regular file, with success.
TEST_F(OutputFileTest, ASymlinkLoopIsRefusedAndStaysALink) {
    ASSERT_TRUE(QFile::link(QStringLiteral("l2"), Path("l1")));
    ASSERT_TRUE(QFile::link(QStringLiteral("l1"), Path("l2")));
    TOutputFile out(Path("l1"));
    EXPECT_FALSE(out.Open());
    EXPECT_EQ(out.ErrorNumber(), ELOOP);
    EXPECT_EQ(out.Error(),
              QStringLiteral("cannot write %1: Too many levels of symbolic links").arg(Path("l1")));
    EXPECT_TRUE(QFileInfo(Path("l1")).isSymLink());
    EXPECT_EQ(Entries(dir), QStringList({"l1", "l2"}));
}

// ---- Permissions -----------------------------------------------------------------------------------------

class TUmaskScope {
public:
    explicit TUmaskScope(mode_t mask) : saved_(::umask(mask)) {}
    ~TUmaskScope() { ::umask(saved_); }

private:
    mode_t saved_;
};

mode_t ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(07777);
}

// Regression: the temporary file was made 0666 less the umask, so a run killed while it wrote left a
// copy of a 0600 file that anyone could read.
TEST_F(OutputFileTest, TheTemporaryFileIsPrivateUntilItIsFinished) {
    const TUmaskScope umask(022);
    const QString secret = Path("secret.csv");
    ASSERT_TRUE(WriteAll(secret, oldContent));
    ASSERT_TRUE(QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner));
    TOutputFile out(secret);
    ASSERT_TRUE(out.Open());
    ASSERT_TRUE(out.Write("rows"));
    EXPECT_EQ(ModeOf(out.WritePath()), 0600u);
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(ModeOf(secret), 0600u);

    // A new file gets a new file's permissions, 0666 less the umask, once it is complete.
    const TUmaskScope other(027);
    TOutputFile fresh(Path("new.csv"));
    ASSERT_TRUE(fresh.Open());
    EXPECT_EQ(ModeOf(fresh.WritePath()), 0600u);
    ASSERT_TRUE(fresh.Commit());
    EXPECT_EQ(ModeOf(Path("new.csv")), 0640u);
}

// ---- Temporary files left by a run that was ended ---------------------------------------------------------

// Runs `body` in a child process and returns how it ended (waitpid's status).
int InChild(const std::function<void()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

class SignalledRunTest : public ::testing::TestWithParam<int> {};

// Regression: SIGTERM, SIGHUP and SIGINT left the .NAME.XXXXXXXX temporary files behind.
TEST_P(SignalledRunTest, TheTemporaryFilesGoWithTheProcess) {
    QTemporaryDir dir;
    const int signal = GetParam();
    const int status = InChild([&] {
        TOutputFile csv(dir.filePath("rows.csv"));
        TOutputFile pdf(dir.filePath("report.pdf"));
        if (!csv.Open() || !pdf.Open(TOutputFile::TFill::ByPath) || !csv.Write("rows")) _exit(2);
        raise(signal);
        _exit(3);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal) << "the process still ends by its signal";
    EXPECT_TRUE(Entries(dir).isEmpty()) << Entries(dir).join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledRunTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) { return std::string(strsignal(info.param)); });

// A run killed outright (SIGKILL, a power cut) leaves its temporary file: the next run into the folder
// removes it when it is ours and its process is gone, and leaves every other file alone.
TEST_F(OutputFileTest, ALaterRunRemovesTheTemporaryFilesOfAKilledOne) {
    InChild([&] {
        TOutputFile out(Path("killed.csv"));
        _exit(out.Open() && out.Write("half") ? 0 : 1); // as if killed: nothing removed
    });
    const QStringList killed = Entries(dir);
    ASSERT_EQ(killed.size(), 1);
    // Its name says which machine and which process made it; the others are made after it.
    static const QRegularExpression made(
        QStringLiteral("^\\.killed\\.csv\\.vantrel-([0-9a-f]{8})-([0-9]+)-(.+)$"));
    const QRegularExpressionMatch parts = made.match(killed.front());
    ASSERT_TRUE(parts.hasMatch()) << killed.front().toStdString();
    const auto leave = [&](const char* name, const QString& host, qint64 pid) {
        const QString path = Path(QStringLiteral(".%1.vantrel-%2-%3-%4")
                                      .arg(QLatin1String(name), host)
                                      .arg(pid)
                                      .arg(parts.captured(3))
                                      .toUtf8()
                                      .constData());
        EXPECT_TRUE(WriteAll(path, "half"));
        return path;
    };
    const qint64 gone = parts.captured(2).toLongLong();
    // Another machine's, on a shared folder: its process number means nothing here.
    leave("elsewhere.csv", QStringLiteral("00000000"), gone);
    // A run that still goes on (the process that started this test).
    leave("running.csv", parts.captured(1), qint64(getppid()));
    // Another user's.
    const QString theirs = leave("theirs.csv", parts.captured(1), gone);
    const bool otherUser = geteuid() == 0 && lchown(QFile::encodeName(theirs).constData(), 54321, 54321) == 0;

    TOutputFile out(Path("new.csv"));
    ASSERT_TRUE(out.Open());
    ASSERT_TRUE(out.Commit());
    const QStringList left = Entries(dir);
    EXPECT_TRUE(left.filter(QStringLiteral("killed")).isEmpty()) << left.join(u' ').toStdString();
    EXPECT_EQ(left.filter(QStringLiteral("running")).size(), 1) << "a live run's file is its own";
    EXPECT_EQ(left.filter(QStringLiteral("elsewhere")).size(), 1);
    if (otherUser) {
        EXPECT_EQ(left.filter(QStringLiteral("theirs")).size(), 1);
    }
    EXPECT_TRUE(left.contains(QStringLiteral("new.csv")));
}

} // namespace
