#include <gtest/gtest.h>
#include <sys/resource.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <csignal>
#include <set>
#include <string>

#include "display/png_file.h"
#include "qt/bitmap_image.h"
#include "qt/text.h"
#include "qt/whole_file.h"

namespace odestep {
namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Over the file-size limit the write fails; SIGXFSZ would end the test instead.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : old_handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limited = old_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int);
};

// The names in a folder as the system holds them (QDir cannot list a name that is not UTF-8).
std::set<QByteArray> NamesIn(const QByteArray& folder) {
  std::set<QByteArray> names;
  DIR* dir = opendir(folder.constData());
  while (const dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
    if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0) {
      names.insert(entry->d_name);
    }
  }
  if (dir != nullptr) closedir(dir);
  return names;
}

mode_t ModeOf(const QByteArray& name) {
  struct stat status {};
  return lstat(name.constData(), &status) == 0 ? status.st_mode : 0;
}

TEST(WholeFileTest, ReplacesTheFileWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral(u"表.csv"));
  ASSERT_EQ(WriteWholeFile(path, "old\n"), QString());
  ASSERT_EQ(WriteWholeFile(path, "new\n"), QString());
  EXPECT_EQ(ReadAll(path), "new\n");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral(u"表.csv")});
}

// A write that fails part-way leaves the old content and no temporary file, and says why.
TEST(WholeFileTest, AFailedWriteLeavesTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("graph.png"));
  ASSERT_EQ(WriteWholeFile(path, "old\n"), QString());
  const struct {
    const char* name;
    QString path;
    rlim_t size_limit;
  } cases[] = {
      {"past the file-size limit", path, 4096},
      {"into a folder that is a file", path + QStringLiteral("/x.png"), RLIM_INFINITY},
      {"into a missing folder", dir.filePath(QStringLiteral("missing/x.png")), RLIM_INFINITY},
      {"onto a named pipe", dir.filePath(QStringLiteral("pipe")), RLIM_INFINITY},
  };
  ASSERT_EQ(mkfifo(QFile::encodeName(cases[3].path).constData(), 0644), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FileSizeLimit limit(c.size_limit);
    EXPECT_FALSE(WriteWholeFile(c.path, QByteArray(1 << 20, 'x')).isEmpty());
  }
  EXPECT_EQ(ReadAll(path), "old\n");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("graph.png")});
  EXPECT_TRUE(S_ISFIFO(ModeOf(QFile::encodeName(cases[3].path))));
}

// A name that is not UTF-8 is written under its very bytes; a new file gets 0666 less the
// umask, a replaced one keeps its mode, and a symbolic link keeps pointing at the new content.
TEST(WholeFileTest, KeepsTheNameTheModeAndTheLink) {
  QTemporaryDir dir;
  const QByteArray folder = QFile::encodeName(dir.path()) + '/';
  const QByteArray latin1 = folder + "caf\xe9.png";
  const mode_t mask = umask(027);
  EXPECT_EQ(WriteWholeFile(latin1, "new\n"), QString());
  EXPECT_EQ(ModeOf(latin1), S_IFREG | 0640);
  ASSERT_EQ(chmod(latin1.constData(), 0604), 0);
  EXPECT_EQ(WriteWholeFile(latin1, "newer\n"), QString());
  EXPECT_EQ(ModeOf(latin1), S_IFREG | 0604);
  umask(mask);

  const QByteArray link = folder + "link.png";
  ASSERT_EQ(symlink(latin1.constData(), link.constData()), 0);
  EXPECT_EQ(WriteWholeFile(link, "through the link\n"), QString());
  EXPECT_TRUE(S_ISLNK(ModeOf(link)));
  EXPECT_EQ(ReadAll(QFile::decodeName(link)), "through the link\n");
  EXPECT_EQ(NamesIn(folder), (std::set<QByteArray>{"caf\xe9.png", "link.png"}));
  unlink(latin1.constData());  // which QTemporaryDir could not name
}

TEST(BitmapImageTest, PngHoldsEveryPixel) {
  Bitmap bitmap{3, 2, {kWhite, RgbOf(1, 2, 3), RgbOf(255, 0, 0), 0xff000000u, RgbOf(0, 255, 0),
                       RgbOf(0, 0, 255)}};
  const QImage read = QImage::fromData(BytesOf(PngBytes(bitmap)), "PNG").convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(read.size(), QSize(3, 2));
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(read.pixel(x, y), bitmap.Pixel(x, y)) << x << "," << y;
  }
}

// The core's texts may hold a NUL (typed into a box), characters beyond the BMP and a
// byte-order mark at the start; each crosses as it is.
TEST(TextTest, Utf8CrossesWhole) {
  const struct {
    std::string text;
    qsizetype length;  // in UTF-16 units
  } cases[] = {
      {std::string("始点\0𝑥", 11), 5},
      {"\uFEFFx+", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromUtf8(c.text).size(), c.length) << c.text;
    EXPECT_EQ(ToUtf8(FromUtf8(c.text)), c.text);
  }
}

}  // namespace
}  // namespace odestep
