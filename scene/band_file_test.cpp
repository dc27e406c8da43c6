/*
 * Exercises the band file reader against real files in a temporary folder, then the error messages
 * and the header fields. The reader tests write a known byte pattern, read it back and compare
 * each stored byte or the kind of error raised. Destinations are often filled with marker values
 * first, so that bytes the reader left alone can be told from bytes it stored.
 */
#include "scene/band_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "scene/errors.h"
#include "scene/testing/band_fixture.h"

namespace quelvo {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// A step of 7 per byte repeats every 256 bytes, which would make all 512-byte lines alike; adding
// i / 512 shifts each line by one. Byte 512 is thus 1 and byte 1024 is 2, so a read that is off by
// a line shows up.
std::string Sequence(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 512) & 0xFF);
  return s;
}

// Returns the kind of the QuelvoError raised. A read that succeeds is recorded as a failure here,
// and the IoError returned then is only a filler; other exceptions pass through to the test.
ErrorKind ReadFails(const std::string& path, HeaderBytes& h, BandPlane& p) {
  try {
    ReadBandFile(path, h, p);
  } catch (const QuelvoError& e) {
    return e.kind();
  }
  ADD_FAILURE() << "read succeeded: " << path;
  return ErrorKind::IoError;
}

TEST(ReadBandFile, PlacesEveryByte) {
  TempDir dir;
  const std::string bytes = Sequence(kBandFileSize + 100);  // longer files read the same
  const auto path = WriteBytes(dir.file("b.dat"), bytes);
  HeaderBytes h{};
  BandPlane p;
  ReadBandFile(path, h, p);
  const auto byte = [&](int off) { return static_cast<std::uint8_t>(bytes[off]); };
  EXPECT_EQ(h[0], byte(0));
  EXPECT_EQ(h[511], byte(511));
  // Cells count from 1 and follow the 512 header bytes: at(1, 1) is file byte 512, and at(512,
  // 400) is cell 204799, file byte 512 + 204799 = 205311.
  EXPECT_EQ(p.at(1, 1), byte(512));
  EXPECT_EQ(p.at(512, 1), byte(1023));
  EXPECT_EQ(p.at(1, 2), byte(1024));
  EXPECT_EQ(p.at(512, 400), byte(205311));
  EXPECT_EQ(p.line(399)[511], byte(205311));
}

TEST(ReadBandFile, ShortFilesKeepWhatWasRead) {
  TempDir dir;
  struct Case {
    std::size_t size;
  };
  // The sizes end before the header, inside it, exactly at its end (header complete, no pixels)
  // and one byte short of the last pixel.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{100}, std::size_t{512},
                                 std::size_t{kBandFileSize - 1}}) {
    HeaderBytes h;
    h.fill(0xAA);
    BandPlane p;
    p.cells.fill(0x55);
    const std::string bytes = Sequence(size);
    const auto path = WriteBytes(dir.file("short.dat"), bytes);
    EXPECT_EQ(ReadFails(path, h, p), ErrorKind::ReadPastEnd) << size;
    for (std::size_t i = 0; i < 512; ++i)
      ASSERT_EQ(h[i], i < size ? static_cast<std::uint8_t>(bytes[i]) : 0xAA) << size << " " << i;
    // The sizes are unsigned, so 100 - 512 would wrap to a huge count; files that end within the
    // header give 0 pixels.
    const std::size_t pixels = size > 512 ? size - 512 : 0;
    for (std::size_t i = 0; i < p.cells.size(); ++i)
      ASSERT_EQ(p.cells[i], i < pixels ? static_cast<std::uint8_t>(bytes[512 + i]) : 0x55)
          << size << " " << i;
  }
}

TEST(ReadBandFile, OpenFailuresByMeaning) {
  TempDir dir;
  HeaderBytes h{};
  BandPlane p;
  EXPECT_EQ(ReadFails(dir.file("missing.dat"), h, p), ErrorKind::FileNotFound);
  EXPECT_EQ(ReadFails(dir.file("nofolder/x.dat"), h, p), ErrorKind::BadFileName);
  const auto plain = WriteBytes(dir.file("plain"), "x");
  // The parent is a plain file, so opening fails with ENOTDIR, not ENOENT, and the kind comes from
  // FileErrorKind instead of the folder check.
  EXPECT_EQ(ReadFails(plain + "/x.dat", h, p), ErrorKind::BadFileName);
  EXPECT_EQ(ReadFails(dir.path().string(), h, p), ErrorKind::AccessDenied);
  EXPECT_EQ(ReadFails("", h, p), ErrorKind::FileNotFound);
}

TEST(ReadBandFile, UnreadableFileIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads any file (run as another user)";
  TempDir dir;
  HeaderBytes h{};
  BandPlane p;
  const auto locked = WriteBytes(dir.file("locked.dat"), Sequence(kBandFileSize));
  // Mode 0 takes the read permission from the owner as well.
  chmod(locked.c_str(), 0);
  EXPECT_EQ(ReadFails(locked, h, p), ErrorKind::AccessDenied);
}

// A pipe with nobody writing to it ends the read at once instead of waiting.
TEST(ReadBandFile, PipeWithoutWriterDoesNotHang) {
  TempDir dir;
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  HeaderBytes h;
  h.fill(0xAA);
  BandPlane p;
  // Runs on another thread so that a blocked open can be timed out instead of stalling the whole
  // test run.
  auto read = std::async(std::launch::async, [&] { return ReadFails(fifo, h, p); });
  if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ADD_FAILURE() << "the read waits for a writer";
    // The future's destructor waits for the thread, so returning without freeing the reader would
    // hang. Opening the write end releases it, and closing it again gives the reader an end of
    // file.
    close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // lets it go
    read.wait();
    return;
  }
  // No bytes arrive, so the header read comes up short and the marker stays in place.
  EXPECT_EQ(read.get(), ErrorKind::ReadPastEnd);
  EXPECT_EQ(h[0], 0xAA);
}

TEST(ErrorMessage, BothKanaWidths) {
  struct Case {
    QuelvoError error;
    const char* full;
    const char* half;
  };
  // Messages without katakana are the same in both widths. The IoError case also shows its code,
  // 5, and the CannotCreate case its path.
  const Case cases[] = {
      {QuelvoError(ErrorKind::FileNotFound), "ファイルが見つかりません", "ﾌｧｲﾙが見つかりません"},
      {QuelvoError(ErrorKind::BadFileName), "不正なファイル名です", "不正なﾌｧｲﾙ名です"},
      {QuelvoError(ErrorKind::TooManyFiles), "オープンしたファイルが多すぎます",
       "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"},
      {QuelvoError(ErrorKind::AccessDenied), "ファイルへのアクセスが拒否されました",
       "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
      {QuelvoError(ErrorKind::ReadPastEnd), "ファイルの末尾以降を読み込みました",
       "ﾌｧｲﾙの末尾以降を読み込みました"},
      {QuelvoError(ErrorKind::IoError, "", 5), "I/O エラー (5)", "I/O ｴﾗｰ (5)"},
      {QuelvoError(ErrorKind::FloatZeroDivide), "0 による浮動小数点数除算",
       "0 による浮動小数点数除算"},
      {QuelvoError(ErrorKind::CannotCreate, "/x/a.bmp"), "ファイル /x/a.bmp を作成できません",
       "ﾌｧｲﾙ /x/a.bmp を作成できません"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorMessage(c.error, KanaWidth::Full), c.full);
    EXPECT_EQ(ErrorMessage(c.error, KanaWidth::Half), c.half);
  }
  // EMFILE is the process's limit on open files and ENFILE the system's; both give the same kind.
  EXPECT_EQ(FileErrorKind(EMFILE), ErrorKind::TooManyFiles);
  EXPECT_EQ(FileErrorKind(ENFILE), ErrorKind::TooManyFiles);
  EXPECT_EQ(FileErrorKind(EIO), ErrorKind::IoError);
}

TEST(TakeHeaderFields, RawBytesAtTheirOffsets) {
  HeaderBytes h;
  // Cycling letters make a wrong offset visible: the field at 40 reads "OPQR", as 40 % 26 is 14.
  for (int i = 0; i < 512; ++i) h[i] = static_cast<std::uint8_t>('A' + i % 26);
  const std::string sat = std::string("LAN") + std::string(5, ' ');
  for (int i = 0; i < 8; ++i) h[180 + i] = sat[i];
  // Byte 210 is index 2 of the sensor field, which starts at 208; the size of 8 checked below
  // shows that the field isn't cut at the NUL.
  h[210] = 0;  // a NUL stays in the field
  SceneHeader f;
  f.SecondBand = "keep";
  TakeHeaderFields(h, f);
  const auto bytes = [&](int off, int len) {
    return std::string(reinterpret_cast<const char*>(h.data()) + off, len);
  };
  EXPECT_EQ(f.BeginSecond, bytes(0, 4));
  EXPECT_EQ(f.BeginFirst, bytes(16, 4));
  EXPECT_EQ(f.Weed, bytes(24, 4));
  EXPECT_EQ(f.Band, bytes(40, 4));
  EXPECT_EQ(f.CaptureDate, bytes(88, 7));
  EXPECT_EQ(f.PathRow, bytes(113, 9));
  EXPECT_EQ(f.Satellite, sat);
  EXPECT_EQ(f.Sensor.size(), 8u);
  EXPECT_EQ(f.Sensor[2], '\0');
  EXPECT_EQ(f.SecondBand, "keep");
  TakeSecondBand(h, f);
  EXPECT_EQ(f.SecondBand, bytes(40, 4));
}

}  // namespace
}  // namespace quelvo
