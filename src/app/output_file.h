// SPDX-License-Identifier: MIT
// The command line's output files, written so that a failure never costs data: a regular file (or a
// name not yet taken) is written into a temporary file beside it, every write checked, flushed to disk
// and renamed over the target only when the whole run succeeded; a device, FIFO or terminal
// (/dev/stdout, /dev/null) is written into as it stands and never replaced.
#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace vantrel {

// Where an output path leads: through symbolic links to the file that would be written.
struct TOutputTarget {
    QString Path;      // as given, made absolute
    QString FinalPath; // the symlink chain followed; the file a rename replaces
    bool Exists = false;
    bool Direct = false; // not a regular file, or reached through /dev or /proc: written in place
    dev_t Device = 0;    // identity of an existing file
    ino_t Inode = 0;
    // Set when the path must not be followed: a symlink another user placed in a shared sticky folder
    // such as /tmp (the kernel refuses to follow those too; this program follows links itself).
    QString Refused;
};

TOutputTarget ResolveOutput(const QString& path);

// True when both paths lead to the same file: the same device and inode when it exists, else the same
// final path (a dangling symlink to the other output counts).
bool SameOutput(const TOutputTarget& a, const TOutputTarget& b);

class TOutputFile {
public:
    explicit TOutputFile(const QString& path);
    ~TOutputFile(); // an uncommitted temporary file is removed
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // Creates the temporary file (a new unique name, never through a symlink). A direct target is
    // opened only when this object writes into it. False with Error().
    bool Open();
    // Appends bytes through this object's own descriptor; every write is checked.
    bool Write(const QByteArray& bytes);
    // The file a writer of its own (the printer) fills: the temporary file, or the path itself.
    QString WritePath() const;
    bool Direct() const { return target_.Direct; }
    const QString& Path() const { return target_.Path; }

    // The data flushed to disk and the file closed, the temporary file given the target's permissions.
    // False with Error(). Several outputs are all finished before any is committed.
    bool Finish();
    // Finishes, then renames the temporary file over the target and flushes the folder. False with
    // Error(); the target then keeps its content.
    bool Commit();
    // Removes the temporary file (when it is still the one made here).
    void Discard();

    // "cannot write FILE: reason" with the system's reason.
    const QString& Error() const { return error_; }

private:
    bool Fail(const QString& what, int error);
    bool StillOurs() const;

    TOutputTarget target_;
    QString tempPath_;
    dev_t tempDevice_ = 0; // the temporary file made here, told apart from whatever takes its name later
    ino_t tempInode_ = 0;
    int fd_ = -1;
    bool finished_ = false;
    bool committed_ = false;
    QString error_;
};

} // namespace vantrel
