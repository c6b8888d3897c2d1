// Writing beside the target and renaming over it.
#include "preview/file_replacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <filesystem>
#include <system_error>

namespace vantrel {

TFileReplacement::TFileReplacement(const QString& target) {
    QFileInfo info(target);
    // Links are followed as far as they lead, even to a file that does not exist yet.
    for (int hops = 0; info.isSymLink() && hops < 40; ++hops)
        info = QFileInfo(info.symLinkTarget());
    target_ = info.absoluteFilePath();
}

TFileReplacement::~TFileReplacement() {
    Discard();
}

bool TFileReplacement::Begin() {
    error_.clear();
    const QFileInfo info(target_);
    if (info.isDir()) {
        error_ = tr("it is a folder");
        return false;
    }
    if (info.exists() && !info.isFile()) {
        direct_ = true;
        work_ = target_;
        return true;
    }
    // The new file is made here, not by the writer, so that it has a name nobody else uses; it gets the
    // permissions a new file gets (the umask applies).
    const QDir folder = info.absoluteDir();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = QStringLiteral(".%1.%2.part")
                                 .arg(info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            work_ = file.fileName();
            return true;
        }
        // A name in use is tried again with another; any other failure is the answer.
        if (!QFileInfo::exists(file.fileName())) {
            error_ = file.errorString();
            return false;
        }
    }
    error_ = tr("no free name for a new file in \"%1\"").arg(QDir::toNativeSeparators(folder.path()));
    return false;
}

bool TFileReplacement::Commit() {
    error_.clear();
    if (work_.isEmpty()) {
        error_ = tr("nothing was written");
        return false;
    }
    if (direct_) {
        work_.clear();
        return true;
    }
    const QFileInfo old(target_);
    if (old.exists()) QFile::setPermissions(work_, old.permissions());
    std::error_code failure;
    // One rename: the target is the old file or the new one, never a mix or nothing.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(work_).toStdString()),
                            std::filesystem::path(QFile::encodeName(target_).toStdString()), failure);
    if (failure) {
        error_ = QString::fromStdString(failure.message());
        Discard();
        return false;
    }
    work_.clear();
    return true;
}

void TFileReplacement::Discard() {
    if (!direct_ && !work_.isEmpty()) QFile::remove(work_);
    work_.clear();
}

} // namespace vantrel
