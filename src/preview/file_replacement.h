// A file that a save writes beside its target under a name of its own and puts in place only once it
// is complete, so that a save that fails or is stopped leaves the target as it was.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace vantrel {

class TFileReplacement {
    Q_DECLARE_TR_FUNCTIONS(vantrel::TFileReplacement)

public:
    // A symbolic link is followed: the file it leads to is the one replaced. A target that is not a
    // plain file (a device, a pipe) is written into as it stands.
    explicit TFileReplacement(const QString& target);
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // Makes the file to write into; false with the reason in Error().
    bool Begin();
    const QString& WorkFile() const { return work_; }
    // The file that is replaced: the target, links followed.
    const QString& Target() const { return target_; }
    // Puts the written file in place of the target (with the target's permissions when there was one);
    // false with the reason in Error(), and the target is as it was.
    bool Commit();
    // Removes what was written; the target is as it was.
    void Discard();
    const QString& Error() const { return error_; }

private:
    QString target_; // the file replaced, links followed
    QString work_;
    QString error_;
    bool direct_ = false; // written into the target itself
};

} // namespace vantrel
