// SPDX-License-Identifier: MIT
// Output files written into a temporary file and renamed into place, or into a device or descriptor as
// it stands; the temporary files' list for the signal handler and the removal of stale ones.
#include "platform/output_file.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace vantrel {

namespace {
// The context of these texts in the translations.
class TOutputTexts {
    Q_DECLARE_TR_FUNCTIONS(vantrel::TOutputFile)
};
} // namespace

// A folder held open: files are made, renamed and removed relative to it, so a symlink swapped into
// the path meanwhile changes nothing. One descriptor per folder however many outputs it holds (a
// report of thousands of page images).
class TOutputFolder {
public:
    TOutputFolder(int fd, bool syncable, const struct stat& st, QByteArray path)
        : Fd(fd), Syncable(syncable), Device(st.st_dev), Inode(st.st_ino), Mode(st.st_mode), Owner(st.st_uid),
          Path(std::move(path)) {}
    ~TOutputFolder() { close(Fd); }
    TOutputFolder(const TOutputFolder&) = delete;
    TOutputFolder& operator=(const TOutputFolder&) = delete;

    const int Fd;
    const bool Syncable; // opened for reading: fsync works on it (a write-only folder is opened O_PATH)
    const dev_t Device;
    const ino_t Inode;
    const mode_t Mode;
    const uid_t Owner;
    const QByteArray Path;          // absolute when it could be made so
    std::atomic<bool> Swept{false}; // its stale temporary files looked for
};

// An entry of the list of temporary files the signal handler removes. Entries are never freed, only
// marked free and reused, so the handler can walk the list at any moment without a lock.
struct TTemporaryEntry {
    enum : int { Free, Claimed, Armed, Taken };
    std::atomic<int> State{Claimed};
    int FolderFd = -1;
    char Name[NAME_MAX + 1] = {};
    TTemporaryEntry* Next = nullptr;
};

namespace {

// Symlink hops followed before a chain counts as a loop, as the kernel's own limit.
constexpr int kMaxLinkHops = 40;
// The target's name is cut to this many bytes in the temporary file's name, which then stays within
// NAME_MAX (255) with its dot and tag (at most 38 bytes).
constexpr qsizetype kMaxTempStem = 200;
constexpr const char kTempTag[] = ".vantrel-";
constexpr long kProcSuperMagic = 0x9fa0;

// --- Names as bytes ---

void AppendUtf8(QByteArray& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool IsEscapedByte(char16_t unit) {
    return unit >= 0xDC80 && unit <= 0xDCFF;
}

QByteArray Absolute(const QByteArray& path) {
    if (path.startsWith('/')) return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    QByteArray absolute(cwd);
    if (!absolute.endsWith('/')) absolute += '/';
    return absolute + path;
}

// The folder part and the name of a path: "a/b" gives "a" and "b", "b" gives "." and "b".
void Split(const QByteArray& path, QByteArray& folder, QByteArray& name) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) {
        folder = ".";
        name = path;
        return;
    }
    folder = slash == 0 ? QByteArray("/") : path.left(slash);
    name = path.mid(slash + 1);
}

// --- Folders ---

std::mutex g_foldersLock;
std::map<std::pair<dev_t, ino_t>, std::weak_ptr<TOutputFolder>> g_folders;

std::shared_ptr<TOutputFolder> OpenFolder(const TOutputFolder* at, const QByteArray& path, int& error) {
    const int base = at && !path.startsWith('/') ? at->Fd : AT_FDCWD;
    bool syncable = true;
    int fd = openat(base, path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        // A folder that can be written but not read still takes new files.
        fd = openat(base, path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        syncable = false;
    }
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        error = errno;
        close(fd);
        return nullptr;
    }
    const std::lock_guard lock(g_foldersLock);
    std::weak_ptr<TOutputFolder>& slot = g_folders[{st.st_dev, st.st_ino}];
    if (std::shared_ptr<TOutputFolder> open = slot.lock(); open && (open->Syncable || !syncable)) {
        close(fd);
        return open;
    }
    const QByteArray full = base == AT_FDCWD ? Absolute(path) : at->Path + '/' + path;
    auto folder = std::make_shared<TOutputFolder>(fd, syncable, st, full);
    slot = folder;
    return folder;
}

bool SameFile(const TOutputFolder& folder, const char* path) {
    struct stat st {};
    return stat(path, &st) == 0 && st.st_dev == folder.Device && st.st_ino == folder.Inode;
}

// The process's own descriptor table (/proc/self/fd, also reached as /dev/fd): a name in it is a
// descriptor of ours, written into as it is open, never reopened.
bool IsOwnDescriptorTable(const TOutputFolder& folder) {
    return SameFile(folder, "/proc/self/fd") || SameFile(folder, "/proc/thread-self/fd");
}

bool IsKernelFolder(const TOutputFolder& folder) {
    struct statfs fs {};
    return fstatfs(folder.Fd, &fs) == 0 && fs.f_type == kProcSuperMagic;
}

// The kernel's rule for symlinks in shared folders (fs.protected_symlinks): a link in a sticky folder
// anyone can write is followed only by its owner, or when the folder's owner made it. Another user
// could otherwise point a name in /tmp at any file and have this program replace that file.
bool UntrustedLink(const TOutputFolder& folder, uid_t linkOwner) {
    const bool shared = (folder.Mode & S_ISVTX) && (folder.Mode & S_IWOTH);
    return shared && linkOwner != geteuid() && linkOwner != folder.Owner;
}

// --- Temporary files: their names, the list the signal handler removes, and stale ones ---

std::atomic<TTemporaryEntry*> g_entries{nullptr};

extern "C" void RemoveTemporariesAndDie(int signal) {
    const int saved = errno;
    for (TTemporaryEntry* entry = g_entries.load(); entry; entry = entry->Next) {
        int armed = TTemporaryEntry::Armed;
        if (entry->State.compare_exchange_strong(armed, TTemporaryEntry::Taken))
            unlinkat(entry->FolderFd, entry->Name, 0);
    }
    errno = saved;
    // SA_RESETHAND gave the signal its default action back: delivered once this returns, it ends the
    // process as it would have without us.
    raise(signal);
}

// Only where nobody else handles the signal: a program's own handler (or SIG_IGN) stays as it is.
void InstallSignalHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
            struct sigaction current {};
            if (sigaction(signal, nullptr, &current) != 0) continue;
            if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
            struct sigaction ours {};
            ours.sa_handler = &RemoveTemporariesAndDie;
            sigemptyset(&ours.sa_mask);
            ours.sa_flags = SA_RESETHAND;
            sigaction(signal, &ours, nullptr);
        }
    });
}

TTemporaryEntry* Remember(const TOutputFolder& folder, const QByteArray& name) {
    InstallSignalHandlers();
    TTemporaryEntry* entry = nullptr;
    for (TTemporaryEntry* e = g_entries.load(); e && !entry; e = e->Next) {
        int free = TTemporaryEntry::Free;
        if (e->State.compare_exchange_strong(free, TTemporaryEntry::Claimed)) entry = e;
    }
    const bool fresh = !entry;
    if (fresh) entry = new TTemporaryEntry; // never freed: the handler may be walking the list
    entry->FolderFd = folder.Fd;
    std::memcpy(entry->Name, name.constData(), std::size_t(name.size()));
    entry->Name[name.size()] = '\0';
    entry->State.store(TTemporaryEntry::Armed);
    if (fresh) {
        entry->Next = g_entries.load();
        while (!g_entries.compare_exchange_weak(entry->Next, entry)) {
        }
    }
    return entry;
}

void Forget(TTemporaryEntry* entry) {
    int armed = TTemporaryEntry::Armed;
    // Taken: the handler has it, and the process is ending.
    if (entry) entry->State.compare_exchange_strong(armed, TTemporaryEntry::Free);
}

// This machine, in the temporary file's name: a process number means something only here.
const QByteArray& HostTag() {
    static const QByteArray tag = [] {
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        return QCryptographicHash::hash(QByteArray(host), QCryptographicHash::Md5).toHex().left(8);
    }();
    return tag;
}

// ".NAME.vantrel-HOST-PID-RANDOM": the process that made it, so that a later run can tell a file
// left by one that was killed (its process is gone) from one still being written.
const QRegularExpression& TempNamePattern() {
    static const QRegularExpression pattern(QStringLiteral("^\\..*\\.vantrel-([0-9a-f]{8})-([1-9][0-9]{0,9})-"
                                                           "[A-Za-z0-9]{8}$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

// Temporary files of ours that a killed run left in this folder: made on this machine by a process
// that is gone, and owned by this user. Looked for once while the folder is held open, not for each of
// the thousands of page images a run may put there.
void RemoveStaleTemporaries(TOutputFolder& folder) {
    if (folder.Swept.exchange(true)) return;
    if (!folder.Syncable) return; // not readable: cannot be listed
    const int listing = openat(folder.Fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* dir = fdopendir(listing);
    if (!dir) {
        close(listing);
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.' || !std::strstr(entry->d_name, kTempTag)) continue;
        const QRegularExpressionMatch match = TempNamePattern().match(QString::fromLatin1(entry->d_name));
        if (!match.hasMatch() || match.captured(1).toLatin1() != HostTag()) continue;
        const pid_t pid = pid_t(match.captured(2).toLongLong());
        if (pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (fstatat(folder.Fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == geteuid())
            unlinkat(folder.Fd, entry->d_name, 0);
    }
    closedir(dir);
}

// The target's name as the temporary file's stem: bytes that are not UTF-8 as '_' (the printer opens
// the file through Qt, which takes names as text), cut by bytes at a character's start.
QByteArray TemporaryStem(const QByteArray& name) {
    QString text = DecodeNativePath(name);
    for (QChar& c : text)
        if (IsEscapedByte(c.unicode())) c = u'_';
    QByteArray stem = text.toUtf8();
    if (stem.size() > kMaxTempStem) {
        qsizetype cut = kMaxTempStem;
        while (cut > 0 && (uchar(stem[cut]) & 0xC0) == 0x80)
            --cut;
        stem.truncate(cut);
    }
    return stem;
}

// The permissions a new file gets: 0666 less the umask, read without changing it where the kernel
// tells it (/proc/self/status), since umask() alone would race with other threads.
mode_t NewFileMode() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) return mode_t(0666 & ~mask);
            }
        }
    }
    const mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

bool DescriptorPathsWork() {
    static const bool work = access("/proc/self/fd", X_OK) == 0;
    return work;
}

bool WriteAllTo(int fd, const char* data, qsizetype size, int& error) {
    while (size > 0) {
        const ssize_t written = write(fd, data, std::size_t(size));
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Pipes, terminals and character devices cannot be synced; only a real failure counts.
bool SyncDirect(int fd, int& error) {
    if (fsync(fd) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP) return true;
    error = errno;
    return false;
}

} // namespace

QString DecodeNativePath(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uint lead = p[i];
        if (lead < 0x80) {
            out += QChar(char16_t(lead));
            ++i;
            continue;
        }
        // Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
        const int length = lead >= 0xC2 && lead <= 0xDF   ? 2
                           : lead >= 0xE0 && lead <= 0xEF ? 3
                           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                          : 0;
        bool valid = length > 0 && i + length <= n;
        char32_t cp = lead & (0x7F >> length);
        for (int k = 1; valid && k < length; ++k) {
            valid = (p[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (valid) {
            const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            valid = cp >= least && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        }
        if (valid) {
            if (cp >= 0x10000) {
                out += QChar(QChar::highSurrogate(cp));
                out += QChar(QChar::lowSurrogate(cp));
            } else {
                out += QChar(char16_t(cp));
            }
            i += length;
        } else {
            out += QChar(char16_t(0xDC00 + lead));
            ++i;
        }
    }
    return out;
}

QByteArray NativePath(const QString& path) {
    QByteArray out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
            AppendUtf8(out, QChar::surrogateToUcs4(unit, path[i + 1].unicode()));
            ++i;
        } else if (IsEscapedByte(unit)) {
            out += char(unit - 0xDC00);
        } else if (QChar::isSurrogate(unit)) {
            AppendUtf8(out, 0xFFFD); // a lone surrogate from elsewhere, as Qt writes it
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

QString ShownPath(const QString& path) {
    QString shown = path;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i].isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate())
            ++i;
        else if (shown[i].isSurrogate())
            shown[i] = QChar::ReplacementCharacter;
    }
    return QDir::toNativeSeparators(shown);
}

QString TemporaryFolder() {
    const QByteArray tmp = qgetenv("TMPDIR");
    struct stat st {};
    if (!tmp.isEmpty() && tmp.startsWith('/') && stat(tmp.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return DecodeNativePath(tmp);
    return QStringLiteral("/tmp");
}

QString PrivateTemporaryFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!runtime.isEmpty() && stat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == getuid() && (st.st_mode & 077) == 0)
        return DecodeNativePath(runtime);
    return TemporaryFolder();
}

TOutputTarget DescriptorOutput(int descriptor, const QString& shown) {
    TOutputTarget target;
    target.Path = shown;
    target.Direct = true;
    target.Descriptor = descriptor;
    const int flags = fcntl(descriptor, F_GETFL);
    struct stat st {};
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY || fstat(descriptor, &st) != 0) {
        target.Errno = EBADF; // not open, or open for reading only
        return target;
    }
    target.Exists = true;
    target.Device = st.st_dev;
    target.Inode = st.st_ino;
    return target;
}

TOutputTarget ResolveOutput(const QString& path) {
    TOutputTarget target;
    const QByteArray given = NativePath(path);
    target.Path = QDir::cleanPath(DecodeNativePath(Absolute(given)));
    if (given.isEmpty()) {
        target.Errno = ENOENT;
        return target;
    }
    QByteArray folderPath, name;
    Split(given, folderPath, name);
    int error = 0;
    std::shared_ptr<TOutputFolder> folder = OpenFolder(nullptr, folderPath, error);
    for (int hop = 0;; ++hop) {
        if (!folder) {
            target.Errno = error;
            return target;
        }
        if (name.isEmpty() || name == "." || name == "..") {
            target.Errno = EISDIR;
            return target;
        }
        if (IsOwnDescriptorTable(*folder)) {
            bool number = false;
            const int descriptor = name.toInt(&number);
            if (number && descriptor >= 0) return DescriptorOutput(descriptor, target.Path);
        }
        target.Folder = folder;
        target.FolderDevice = folder->Device;
        target.FolderInode = folder->Inode;
        target.Name = name;
        if (IsKernelFolder(*folder)) {
            // Another process's descriptors and the kernel's own files: written in place.
            target.Direct = true;
            struct stat st {};
            if (fstatat(folder->Fd, name.constData(), &st, 0) == 0) {
                target.Exists = true;
                target.Device = st.st_dev;
                target.Inode = st.st_ino;
            }
            return target;
        }
        struct stat st {};
        if (fstatat(folder->Fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) target.Errno = errno;
            return target; // a new file
        }
        if (!S_ISLNK(st.st_mode)) {
            if (S_ISDIR(st.st_mode)) target.Errno = EISDIR;
            target.Exists = true;
            target.Direct = !S_ISREG(st.st_mode);
            target.Device = st.st_dev;
            target.Inode = st.st_ino;
            return target;
        }
        if (hop == kMaxLinkHops) {
            target.Errno = ELOOP;
            return target;
        }
        if (UntrustedLink(*folder, st.st_uid)) {
            target.Refused = TOutputTexts::tr("%1 is a symlink another user placed in a shared folder")
                                 .arg(ShownPath(DecodeNativePath(folder->Path + '/' + name)));
            return target;
        }
        char buffer[PATH_MAX];
        const ssize_t length = readlinkat(folder->Fd, name.constData(), buffer, sizeof buffer);
        if (length <= 0 || length >= ssize_t(sizeof buffer)) {
            target.Errno = length < 0 ? errno : ENAMETOOLONG;
            return target;
        }
        Split(QByteArray(buffer, length), folderPath, name);
        const std::shared_ptr<TOutputFolder> from = folder;
        folder = OpenFolder(from.get(), folderPath, error);
    }
}

bool SameOutput(const TOutputTarget& a, const TOutputTarget& b) {
    if (!a.ok() || !b.ok()) return false;
    if (a.Exists && b.Exists) return a.Device == b.Device && a.Inode == b.Inode;
    if (!a.Exists && !b.Exists)
        return a.FolderDevice == b.FolderDevice && a.FolderInode == b.FolderInode && a.Name == b.Name;
    return false;
}

TOutputFile::TOutputFile(const QString& path) : target_(ResolveOutput(path)) {}

TOutputFile::TOutputFile(TOutputTarget target) : target_(std::move(target)) {}

TOutputFile::~TOutputFile() {
    Discard();
}

bool TOutputFile::Fail(const QString& what, int error) {
    if (error_.isEmpty()) {
        errno_ = error;
        reason_ = what.isEmpty() ? qt_error_string(error) : what;
        error_ = TOutputTexts::tr("cannot write %1: %2").arg(ShownPath(target_.Path), reason_);
    }
    return false;
}

bool TOutputFile::Open(TFill fill) {
    error_.clear();
    reason_.clear();
    errno_ = 0;
    if (!target_.Refused.isEmpty()) return Fail(target_.Refused, 0);
    if (target_.Errno == EISDIR) return Fail(TOutputTexts::tr("it is a folder"), EISDIR);
    if (target_.Errno) return Fail(QString(), target_.Errno);
    fill_ = fill;
    if (target_.Direct) {
        if (fill == TFill::ByWrite) return true; // opened when written into
        // The printer writes by name and would truncate: it fills a file of our own, copied at Commit,
        // in the private temporary folder, else the temporary one.
        QStringList places{PrivateTemporaryFolder()};
        if (!places.contains(TemporaryFolder())) places << TemporaryFolder();
        for (qsizetype i = 0; i < places.size(); ++i) {
            const bool last = i + 1 == places.size();
            int error = 0;
            const std::shared_ptr<TOutputFolder> spool = OpenFolder(nullptr, NativePath(places[i]), error);
            if (spool && MakeTemporary(spool, "vantrel-output")) return true;
            if (last) return spool ? false : Fail(QString(), error);
            error_.clear(); // the next folder may take it
            reason_.clear();
            errno_ = 0;
        }
        return false;
    }
    // A file this user may not write is not replaced behind its back.
    if (target_.Exists && faccessat(target_.Folder->Fd, target_.Name.constData(), W_OK, AT_EACCESS) != 0)
        return Fail(QString(), errno);
    return MakeTemporary(target_.Folder, target_.Name);
}

bool TOutputFile::MakeTemporary(const std::shared_ptr<TOutputFolder>& folder, const QByteArray& name) {
    RemoveStaleTemporaries(*folder);
    const QByteArray head =
        '.' + TemporaryStem(name) + kTempTag + HostTag() + '-' + QByteArray::number(qint64(getpid())) + '-';
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = head;
        for (int i = 0; i < 8; ++i)
            candidate += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        // O_EXCL: a name that exists, a planted symlink included, is never opened. 0600 until Finish
        // gives the target's mode: a killed run leaves no copy others may read.
        const int fd = openat(folder->Fd, candidate.constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            struct stat made {};
            if (fstat(fd, &made) != 0) {
                const int error = errno;
                close(fd);
                unlinkat(folder->Fd, candidate.constData(), 0);
                return Fail(QString(), error);
            }
            fd_ = fd;
            tempFolder_ = folder;
            tempName_ = candidate;
            tempDevice_ = made.st_dev;
            tempInode_ = made.st_ino;
            tempEntry_ = Remember(*folder, candidate);
            return true;
        }
        if (errno != EEXIST) return Fail(QString(), errno);
    }
    return Fail(TOutputTexts::tr("no free temporary file name beside it"), 0);
}

bool TOutputFile::OpenDirect() {
    if (target_.Descriptor >= 0) {
        fd_ = target_.Descriptor;
        ownFd_ = false;
        return true;
    }
    // As it stands: no O_TRUNC (a device or FIFO has nothing to truncate, a kernel file must not be).
    fd_ = openat(target_.Folder->Fd, target_.Name.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) return Fail(QString(), errno);
    return true;
}

bool TOutputFile::Write(const QByteArray& bytes) {
    if (!error_.isEmpty()) return false;
    if (fd_ < 0 && target_.Direct && fill_ == TFill::ByWrite && !finished_ && !OpenDirect()) return false;
    if (fd_ < 0) return Fail(TOutputTexts::tr("the file is not open"), 0);
    int error = 0;
    if (!WriteAllTo(fd_, bytes.constData(), bytes.size(), error)) return Fail(QString(), error);
    return true;
}

QString TOutputFile::WritePath() const {
    if (tempName_.isEmpty()) return target_.Direct ? target_.Path : QString();
    // Through the folder's descriptor: the printer reaches the very file made here, whatever happens
    // to the folder's path meanwhile, and whatever bytes that path holds.
    if (DescriptorPathsWork())
        return DecodeNativePath("/proc/self/fd/" + QByteArray::number(tempFolder_->Fd) + '/' + tempName_);
    return DecodeNativePath(tempFolder_->Path + '/' + tempName_);
}

bool TOutputFile::Finish() {
    if (!error_.isEmpty()) return false;
    if (finished_) return true;
    if (target_.Direct && fill_ == TFill::ByWrite) {
        if (fd_ >= 0) {
            int error = 0;
            if (!SyncDirect(fd_, error)) return Fail(QString(), error);
            const int fd = fd_;
            fd_ = -1;
            if (ownFd_ && close(fd) != 0 && errno != EINTR) return Fail(QString(), errno);
        }
        finished_ = true;
        return true;
    }
    if (fd_ < 0) return Fail(TOutputTexts::tr("the file is not open"), 0);
    // A writer of its own (the printer) filled the file by its name: it must still be the one made here.
    if (!StillOurs())
        return Fail(TOutputTexts::tr("its temporary file %1 was removed or replaced")
                        .arg(ShownPath(DecodeNativePath(tempName_))),
                    0);
    if (target_.Direct) {
        finished_ = true; // the copy of a spool: read back at Commit
        return true;
    }
    // The file replaced keeps its permissions (and, for root, its owner); a new one gets a new file's.
    struct stat old {};
    mode_t mode = NewFileMode();
    if (target_.Exists &&
        fstatat(target_.Folder->Fd, target_.Name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(old.st_mode)) {
        if (geteuid() == 0 && fchown(fd_, old.st_uid, old.st_gid) != 0) return Fail(QString(), errno);
        mode = old.st_mode & 07777;
    }
    if (fchmod(fd_, mode) != 0) return Fail(QString(), errno);
    if (fsync(fd_) != 0) return Fail(QString(), errno);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR) return Fail(QString(), errno);
    finished_ = true;
    return true;
}

bool TOutputFile::CopySpoolIntoTarget() {
    if (!OpenDirect()) return false;
    const int spool =
        tempFolder_ ? openat(tempFolder_->Fd, tempName_.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
    if (spool < 0) return Fail(QString(), errno);
    char buffer[65536];
    int error = 0;
    for (;;) {
        const ssize_t got = read(spool, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0 || !WriteAllTo(fd_, buffer, got, error)) break;
    }
    close(spool);
    if (error) return Fail(QString(), error);
    if (!SyncDirect(fd_, error)) return Fail(QString(), error);
    const int fd = fd_;
    fd_ = -1;
    if (ownFd_ && close(fd) != 0 && errno != EINTR) return Fail(QString(), errno);
    return true;
}

bool SyncFolder(const QString& path) {
    const int fd = open(NativePath(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP;
    const int error = errno;
    close(fd);
    errno = error;
    return synced;
}

bool TOutputFile::Commit(TFolderSync folderSync) {
    if (!Finish()) return false;
    if (committed_ || (target_.Direct && fill_ == TFill::ByWrite)) {
        committed_ = true;
        return true;
    }
    if (!StillOurs())
        return Fail(TOutputTexts::tr("its temporary file %1 was removed or replaced")
                        .arg(ShownPath(DecodeNativePath(tempName_))),
                    0);
    if (target_.Direct) {
        if (fd_ >= 0) {
            close(fd_); // the spool's own descriptor; the copy reads it afresh from its start
            fd_ = -1;
        }
        if (!CopySpoolIntoTarget()) return false;
        committed_ = true;
        Discard(); // the spool goes
        return true;
    }
    if (renameat(tempFolder_->Fd, tempName_.constData(), target_.Folder->Fd, target_.Name.constData()) != 0)
        return Fail(QString(), errno);
    committed_ = true;
    ForgetTemporary();
    // The rename itself reaches the disk with the folder; a folder that cannot be read (or a file system
    // that cannot sync one) is left to its own order.
    if (folderSync == TFolderSync::Now && target_.Folder->Syncable) fsync(target_.Folder->Fd);
    return true;
}

bool TOutputFile::StillOurs() const {
    struct stat named {};
    return !tempName_.isEmpty() && tempFolder_ &&
           fstatat(tempFolder_->Fd, tempName_.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == tempDevice_ && named.st_ino == tempInode_;
}

void TOutputFile::ForgetTemporary() {
    Forget(tempEntry_);
    tempEntry_ = nullptr;
    tempName_.clear();
    tempFolder_.reset();
}

void TOutputFile::Discard() {
    if (fd_ >= 0) {
        if (ownFd_) close(fd_);
        fd_ = -1;
    }
    if (tempName_.isEmpty()) return;
    // Removed only while the name is still the file made here: a failed printer may have removed it
    // already, and its name could have been taken since.
    if (StillOurs()) unlinkat(tempFolder_->Fd, tempName_.constData(), 0);
    ForgetTemporary();
}

} // namespace vantrel
