#include "qt/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace odestep {
namespace {

// Qt's own file classes take names as QString, which cannot hold a name that is not UTF-8;
// hence the system's calls here.

QString Reason(int error) { return qt_error_string(error); }

// The file a name stands for: the target of a symbolic link, so that the link stays.
QByteArray Target(const QByteArray& file_name) {
  struct stat link {};
  if (lstat(file_name.constData(), &link) != 0 || !S_ISLNK(link.st_mode)) return file_name;
  char* resolved = realpath(file_name.constData(), nullptr);
  if (resolved == nullptr) return file_name;  // a dangling link is replaced like a file
  const QByteArray target(resolved);
  std::free(resolved);
  return target;
}

// A new file beside `target`, named after it, open for writing; -1 with errno on failure.
int CreateBeside(const QByteArray& target, QByteArray& temporary) {
  for (int attempt = 0;; ++attempt) {
    temporary = target + '.' + QByteArray::number(getpid()) + '-' + QByteArray::number(attempt);
    const int fd = open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
}

int WriteAll(int fd, const QByteArray& bytes) {
  for (qsizetype done = 0; done < bytes.size();) {
    const ssize_t written =
        write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    done += written;
  }
  return 0;
}

// Fills the open temporary file and closes it; the error number of the first failure, or 0.
int Fill(int fd, const struct stat* existing, const QByteArray& bytes) {
  int error = 0;
  if (existing != nullptr && fchmod(fd, existing->st_mode & 07777) != 0) error = errno;
  if (error == 0) error = WriteAll(fd, bytes);
  // The data reaches the disk before the name does, so that a crash leaves the old file.
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  return error;
}

// A file written beside its target, ready to take the target's name.
struct Prepared {
  QByteArray target;
  QByteArray temporary;
};

// Writes the temporary file of `file_name`; the reason on failure, when nothing stays behind.
QString Prepare(const QByteArray& file_name, const QByteArray& bytes, Prepared& prepared) {
  if (file_name.isEmpty()) return Reason(ENOENT);
  prepared.target = Target(file_name);
  struct stat existing {};
  const bool exists = stat(prepared.target.constData(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return Reason(EISDIR);
  // A device or a pipe would be replaced by a plain file: /dev/null must stay what it is.
  if (exists && !S_ISREG(existing.st_mode)) return QStringLiteral(u"通常のファイルではありません");
  if (exists && access(prepared.target.constData(), W_OK) != 0) return Reason(errno);

  const int fd = CreateBeside(prepared.target, prepared.temporary);
  const int error = fd < 0 ? errno : Fill(fd, exists ? &existing : nullptr, bytes);
  if (error == 0) return QString();
  if (fd >= 0) unlink(prepared.temporary.constData());
  prepared.temporary.clear();
  return Reason(error);
}

}  // namespace

WholeFileFailure WriteWholeFiles(const std::vector<std::pair<QByteArray, QByteArray>>& files) {
  std::vector<Prepared> prepared(files.size());
  WholeFileFailure failure;
  for (size_t i = 0; i < files.size() && failure.reason.isEmpty(); ++i) {
    failure.reason = Prepare(files[i].first, files[i].second, prepared[i]);
    failure.file = static_cast<int>(i);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (prepared[i].temporary.isEmpty()) continue;
    // Once all are written, each takes its name; a refusal then leaves the rest unnamed.
    if (failure.reason.isEmpty() &&
        rename(prepared[i].temporary.constData(), prepared[i].target.constData()) != 0) {
      failure = {static_cast<int>(i), Reason(errno)};
    }
    if (!failure.reason.isEmpty()) unlink(prepared[i].temporary.constData());
  }
  if (failure.reason.isEmpty()) failure.file = -1;
  return failure;
}

QString WriteWholeFile(const QByteArray& file_name, const QByteArray& bytes) {
  return WriteWholeFiles({{file_name, bytes}}).reason;
}

}  // namespace odestep
