// SPDX-License-Identifier: MIT
// The one writer of files that must not be lost, shared by the Qt printer's PDF files, the preview's
// Save PDF and the command line's outputs (private to the library and the program). As QSaveFile does,
// a regular file (or a name not yet taken) is written into a temporary file beside it, created 0600,
// every write checked, flushed to disk with its folder, and renamed over the target only when the whole
// output is complete: a failure or a stop leaves the target as it was. Unlike QSaveFile it works on the
// name's bytes (a name need not be UTF-8), reaches the folder once through a descriptor (openat,
// renameat), lets a writer of its own (the printer) fill the temporary file by path, refuses a symlink
// another user planted in a shared folder, and removes its temporary files when the process is ended by
// SIGTERM, SIGHUP or SIGINT. A device, FIFO or terminal is written into as it stands and never
// replaced; a descriptor of this process (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is written into as
// it is open, never reopened or truncated, so a shell's ">>" still appends.
#pragma once

#include <vantrel/export.h>

#include <QByteArray>
#include <QString>
#include <memory>
#include <sys/types.h>

namespace vantrel {

// File names as the system holds them: bytes that need not be UTF-8. DecodeNativePath keeps every byte:
// one that is not part of valid UTF-8 becomes a lone surrogate U+DC80..U+DCFF (the "surrogateescape"
// of PEP 383), which NativePath turns back into that byte. For UTF-8 names both are QFile's decodeName
// and encodeName.
VANTREL_EXPORT QString DecodeNativePath(const QByteArray& bytes);
VANTREL_EXPORT QByteArray NativePath(const QString& path);
// A path as a message shows it: an undecodable byte as U+FFFD.
VANTREL_EXPORT QString ShownPath(const QString& path);

class TOutputFolder;
struct TTemporaryEntry;

// Where an output path leads: through symbolic links to the file that would be written.
struct VANTREL_EXPORT TOutputTarget {
    QString Path;        // as given, made absolute; for messages
    bool Exists = false; // the file is there (or the descriptor is open)
    bool Direct = false; // a device, FIFO, terminal, descriptor or kernel file: written in place
    int Descriptor = -1; // a descriptor of this process the path names (/dev/stdout: 1)
    dev_t Device = 0;    // identity of an existing file
    ino_t Inode = 0;
    dev_t FolderDevice = 0; // identity of the folder the name is in, and the name (the symlinks
    ino_t FolderInode = 0;  // followed): a file not yet made is told apart by them
    QByteArray Name;
    int Errno = 0;                         // why the path cannot be written (ELOOP for a symlink loop), or 0
    QString Refused;                       // a reason of our own (a planted symlink), or empty
    std::shared_ptr<TOutputFolder> Folder; // the folder, held open; none for a descriptor
    bool ok() const { return Errno == 0 && Refused.isEmpty(); }
};

VANTREL_EXPORT TOutputTarget ResolveOutput(const QString& path);
// A descriptor of this process, shown in messages as `shown`.
VANTREL_EXPORT TOutputTarget DescriptorOutput(int descriptor, const QString& shown);

// True when both lead to the same file: the same device and inode when it exists, else the same name
// in the same folder (a dangling symlink to the other output counts).
VANTREL_EXPORT bool SameOutput(const TOutputTarget& a, const TOutputTarget& b);

class VANTREL_EXPORT TOutputFile {
public:
    explicit TOutputFile(const QString& path);
    explicit TOutputFile(TOutputTarget target);
    ~TOutputFile(); // an uncommitted temporary file is removed
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // Who fills the file: this object's Write, or a writer of its own that opens WritePath() (the
    // printer). A direct target filled by path gets a temporary file in a private folder, copied into
    // the target at Commit.
    enum class TFill { ByWrite, ByPath };
    // Creates the temporary file (a new unique name, never through a symlink). False with Error().
    bool Open(TFill fill = TFill::ByWrite);
    // Appends bytes through this object's own descriptor; every write is checked.
    bool Write(const QByteArray& bytes);
    // The file a writer of its own fills: the temporary file (or, for a direct target opened for
    // writes, the path itself).
    QString WritePath() const;
    bool Direct() const { return target_.Direct; }
    const QString& Path() const { return target_.Path; }

    // The data flushed to disk and the file closed (the close checked), the temporary file given the
    // target's permissions, or a new file's (0666 less the umask). False with Error(). Several outputs
    // are all finished before any is committed.
    bool Finish();
    // Finishes, then renames the temporary file over the target and flushes the folder (or copies it
    // into a direct target). False with Error(); the target then keeps its content. A caller writing
    // many files into one folder may flush the folder itself, once for many (SyncFolder): until then a
    // crash of the system may lose the rename, never the file's data, so the target is either the new
    // file whole or what it was.
    enum class TFolderSync { Now, Later };
    bool Commit(TFolderSync folderSync = TFolderSync::Now);
    // Removes the temporary file (when it is still the one made here).
    void Discard();

    // "cannot write FILE: reason" with the system's reason; Reason() alone; ErrorNumber() the errno
    // behind it (EPIPE: the reader of a pipe went away), 0 for a reason of our own.
    const QString& Error() const { return error_; }
    const QString& Reason() const { return reason_; }
    int ErrorNumber() const { return errno_; }

private:
    bool Fail(const QString& what, int error);
    bool MakeTemporary(const std::shared_ptr<TOutputFolder>& folder, const QByteArray& stem);
    bool StillOurs() const;
    bool OpenDirect();
    bool CopySpoolIntoTarget();
    void ForgetTemporary();

    TOutputTarget target_;
    TFill fill_ = TFill::ByWrite;
    std::shared_ptr<TOutputFolder> tempFolder_; // beside the target, or the private folder of a spool
    QByteArray tempName_;
    TTemporaryEntry* tempEntry_ = nullptr; // its entry in the list the signal handler removes
    dev_t tempDevice_ = 0; // the temporary file made here, told apart from whatever takes its name later
    ino_t tempInode_ = 0;
    int fd_ = -1;
    bool ownFd_ = true; // false for a descriptor of the process's own, which is never closed here
    bool finished_ = false;
    bool committed_ = false;
    QString error_, reason_;
    int errno_ = 0;
};

// Flushes a folder's entries (the files renamed into it) to disk. False with errno set; a file system
// that cannot sync a folder counts as done.
VANTREL_EXPORT bool SyncFolder(const QString& path);

// A folder only this user can write in, for files nobody else may read: $XDG_RUNTIME_DIR when it is
// one, else the temporary folder ($TMPDIR when it names a folder, else /tmp). Empty when neither is.
VANTREL_EXPORT QString PrivateTemporaryFolder();
// The temporary folder Qt and this program use: $TMPDIR when it names a folder, else /tmp.
VANTREL_EXPORT QString TemporaryFolder();

} // namespace vantrel
