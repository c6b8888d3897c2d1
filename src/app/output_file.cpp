// Output files written into a temporary file and renamed into place, or into a device as it stands.
#include "app/output_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel {

namespace {

// The context of these texts in the translations.
class TOutputTexts {
    Q_DECLARE_TR_FUNCTIONS(vantrel::TOutputFile)
};

// Symlink hops followed before a chain counts as a loop, as the kernel's own limit.
constexpr int kMaxLinkHops = 40;
// Long names are cut in the temporary file's name so that it stays within the name limit.
constexpr qsizetype kMaxTempStem = 200;

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// The path with its folder resolved through symlinks (the name itself is left as it is), so that two
// ways to one folder compare equal and /dev/fd/1 shows itself as /proc/<pid>/fd/1.
QString WithCanonicalFolder(const QString& path) {
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

// The process's own descriptors and other kernel objects: a file reached through them is written in
// place (a shell's redirection of stdout), never replaced.
bool IsKernelPath(const QString& path) {
    return path.startsWith(QLatin1String("/proc/"));
}

// The kernel's rule for symlinks in shared folders (fs.protected_symlinks): a link in a sticky folder
// anyone can write is followed only by its owner, or when the folder's owner made it. Another user
// could otherwise point a name in /tmp at any file and have this program replace that file.
bool UntrustedLink(const QString& link, uid_t linkOwner) {
    struct stat folder {};
    if (stat(Native(QFileInfo(link).absolutePath()).constData(), &folder) != 0) return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return shared && linkOwner != geteuid() && linkOwner != folder.st_uid;
}

} // namespace

TOutputTarget ResolveOutput(const QString& path) {
    TOutputTarget target;
    target.Path = QFileInfo(path).absoluteFilePath();
    QString current = WithCanonicalFolder(target.Path);
    bool throughKernel = IsKernelPath(current);
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat link {};
        if (lstat(Native(current).constData(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
        if (UntrustedLink(current, link.st_uid)) {
            target.Refused = TOutputTexts::tr("%1 is a symlink another user placed in a shared folder")
                                 .arg(QDir::toNativeSeparators(current));
            break;
        }
        char buffer[PATH_MAX];
        const ssize_t length = readlink(Native(current).constData(), buffer, sizeof buffer);
        if (length <= 0 || length >= ssize_t(sizeof buffer)) break;
        const QString to = QFile::decodeName(QByteArray(buffer, length));
        current = WithCanonicalFolder(QDir::isAbsolutePath(to) ? to : QFileInfo(current).dir().filePath(to));
        throughKernel = throughKernel || IsKernelPath(current);
    }
    target.FinalPath = current;
    struct stat st {};
    if (stat(Native(target.Path).constData(), &st) == 0) {
        target.Exists = true;
        target.Device = st.st_dev;
        target.Inode = st.st_ino;
        target.Direct = !S_ISREG(st.st_mode);
    }
    target.Direct = target.Direct || throughKernel;
    return target;
}

bool SameOutput(const TOutputTarget& a, const TOutputTarget& b) {
    if (a.Exists && b.Exists) return a.Device == b.Device && a.Inode == b.Inode;
    if (!a.Exists && !b.Exists) return a.FinalPath == b.FinalPath;
    return false;
}

TOutputFile::TOutputFile(const QString& path) : target_(ResolveOutput(path)) {}

TOutputFile::~TOutputFile() {
    Discard();
}

bool TOutputFile::Fail(const QString& what, int error) {
    if (error_.isEmpty())
        error_ = TOutputTexts::tr("cannot write %1: %2")
                     .arg(QDir::toNativeSeparators(target_.Path), error ? qt_error_string(error) : what);
    return false;
}

bool TOutputFile::Open() {
    error_.clear();
    if (!target_.Refused.isEmpty()) return Fail(target_.Refused, 0);
    if (target_.Direct) return true;
    if (target_.Exists && access(Native(target_.FinalPath).constData(), W_OK) != 0)
        return Fail(QString(), errno);
    const QFileInfo final(target_.FinalPath);
    const QString stem = QLatin1Char('.') + final.fileName().left(kMaxTempStem) + QLatin1Char('.');
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = stem;
        for (int i = 0; i < 8; ++i)
            name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
        const QString candidate = final.dir().filePath(name);
        // O_EXCL: a name that exists, a planted symlink included, is never opened.
        const int fd = open(Native(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            tempPath_ = candidate;
            struct stat made {};
            if (fstat(fd, &made) != 0) return Fail(QString(), errno);
            tempDevice_ = made.st_dev;
            tempInode_ = made.st_ino;
            return true;
        }
        if (errno != EEXIST) return Fail(QString(), errno);
    }
    return Fail(TOutputTexts::tr("no free temporary file name beside it"), 0);
}

bool TOutputFile::Write(const QByteArray& bytes) {
    if (!error_.isEmpty()) return false;
    if (fd_ < 0 && target_.Direct) {
        fd_ = open(Native(target_.Path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0) return Fail(QString(), errno);
    }
    if (fd_ < 0) return Fail(TOutputTexts::tr("the file is not open"), 0);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = write(fd_, data, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR) continue;
            return Fail(QString(), errno);
        }
        data += written;
        left -= written;
    }
    return true;
}

QString TOutputFile::WritePath() const {
    return target_.Direct ? target_.Path : tempPath_;
}

bool TOutputFile::Finish() {
    if (!error_.isEmpty()) return false;
    if (finished_) return true;
    if (target_.Direct) {
        if (fd_ >= 0) {
            // Pipes and terminals cannot be synced; only a real failure counts.
            if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
                return Fail(QString(), errno);
            const int fd = fd_;
            fd_ = -1;
            if (close(fd) != 0 && errno != EINTR) return Fail(QString(), errno);
        }
        finished_ = true;
        return true;
    }
    if (fd_ < 0) return Fail(TOutputTexts::tr("the file is not open"), 0);
    // A writer of its own (the printer) filled the file by its name: it must still be the one made here.
    if (!StillOurs())
        return Fail(TOutputTexts::tr("its temporary file %1 was removed or replaced").arg(tempPath_), 0);
    // The file replaced keeps its permissions (and, for root, its owner); a new one has the umask's.
    struct stat old {};
    if (stat(Native(target_.FinalPath).constData(), &old) == 0) {
        if (geteuid() == 0 && fchown(fd_, old.st_uid, old.st_gid) != 0) return Fail(QString(), errno);
        if (fchmod(fd_, old.st_mode & 07777) != 0) return Fail(QString(), errno);
    }
    if (fsync(fd_) != 0) return Fail(QString(), errno);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR) return Fail(QString(), errno);
    finished_ = true;
    return true;
}

bool TOutputFile::Commit() {
    if (!Finish()) return false;
    if (committed_ || target_.Direct) {
        committed_ = true;
        return true;
    }
    if (!StillOurs())
        return Fail(TOutputTexts::tr("its temporary file %1 was removed or replaced").arg(tempPath_), 0);
    if (rename(Native(tempPath_).constData(), Native(target_.FinalPath).constData()) != 0)
        return Fail(QString(), errno);
    committed_ = true;
    // The rename itself reaches the disk with the folder; file systems that cannot sync a folder are
    // left to their own order.
    const int folder = open(Native(QFileInfo(target_.FinalPath).absolutePath()).constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

bool TOutputFile::StillOurs() const {
    struct stat named {};
    return !tempPath_.isEmpty() && lstat(Native(tempPath_).constData(), &named) == 0 &&
           named.st_dev == tempDevice_ && named.st_ino == tempInode_;
}

void TOutputFile::Discard() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (committed_ || target_.Direct || tempPath_.isEmpty()) return;
    // Removed only while the name is still the file made here: a failed printer may have removed it
    // already, and its name could have been taken since.
    if (StillOurs()) unlink(Native(tempPath_).constData());
    tempPath_.clear();
}

} // namespace vantrel
