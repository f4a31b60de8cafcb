// A part of a workbook package read from the archive: a deflated part is
// unpacked whole when its sizes and check sum hold, and any part that does
// not (stored, damaged, too large) is read or refused as the archive's own
// reader answers.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zip.h>

#include <string>

#include "host/files/XlsxParts.h"

namespace host::files {
namespace {

// A package made in memory with the given parts, kept as its bytes.
std::string PackageOf(const std::vector<std::pair<std::string, std::string>>& parts,
                      zip_int32_t method) {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &ze);
  zip_source_keep(out);
  zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &ze);
  EXPECT_NE(za, nullptr);
  for (const auto& [name, text] : parts) {
    zip_source_t* src = zip_source_buffer(za, text.data(), text.size(), 0);
    const zip_int64_t at = zip_file_add(za, name.c_str(), src, ZIP_FL_OVERWRITE);
    EXPECT_GE(at, 0);
    EXPECT_EQ(zip_set_file_compression(za, static_cast<zip_uint64_t>(at), method, 0), 0);
  }
  EXPECT_EQ(zip_close(za), 0);
  std::string bytes;
  zip_stat_t st;
  EXPECT_EQ(zip_source_stat(out, &st), 0);
  EXPECT_EQ(zip_source_open(out), 0);
  bytes.resize(static_cast<size_t>(st.size));
  EXPECT_EQ(zip_source_read(out, bytes.data(), bytes.size()), static_cast<zip_int64_t>(st.size));
  zip_source_close(out);
  zip_source_free(out);
  zip_error_fini(&ze);
  return bytes;
}

// Reads part 0 of the package held in bytes.
bool ReadFirst(const std::string& bytes, uint64_t limit, std::string& text, std::string& error) {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
  zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &ze) : nullptr;
  zip_error_fini(&ze);
  if (!za) {
    if (src) zip_source_free(src);
    error = "no archive";
    return false;
  }
  const bool ok = ReadZipEntry(za, 0, "xl/worksheets/sheet1.xml", limit, text, error);
  zip_discard(za);
  return ok;
}

// A sheet-like text of many rows, each different, so that it packs to far
// fewer bytes than it holds and any damage shows.
std::string SheetText(int rows) {
  std::string text = "<sheetData>";
  for (int r = 1; r <= rows; ++r)
    text += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" +
            std::to_string(r * 37 % 1000) + ".25</v></c></row>";
  return text + "</sheetData>";
}

TEST(ZipPartRead, PartsAreReadWholeWhateverTheirPacking) {
  const std::string big = SheetText(20000);
  const struct {
    const char* what;
    std::string text;
    zip_int32_t method;
  } cases[] = {
      {"deflated", big, ZIP_CM_DEFLATE},
      {"stored", big, ZIP_CM_STORE},
      {"one byte deflated", "x", ZIP_CM_DEFLATE},
      {"empty", "", ZIP_CM_DEFLATE},
  };
  for (const auto& c : cases) {
    std::string text = "left over", error;
    ASSERT_TRUE(ReadFirst(PackageOf({{"xl/worksheets/sheet1.xml", c.text}}, c.method), 1 << 30, text,
                          error))
        << c.what << ": " << error;
    EXPECT_EQ(text, c.text) << c.what;
  }
}

TEST(ZipPartRead, DamagedOrTooLargePartsAreRefusedAsTheArchiveSays) {
  const std::string text = SheetText(30000);
  const std::string package = PackageOf({{"xl/worksheets/sheet1.xml", text}}, ZIP_CM_DEFLATE);
  // The packed bytes follow the local header (30 bytes, the name, no extra).
  const size_t data = 30 + std::string("xl/worksheets/sheet1.xml").size();
  std::string flipped = package;
  flipped[data + 2000] = static_cast<char>(flipped[data + 2000] ^ 0x55);
  // The check sum the central directory gives, off by one: the bytes unpack
  // fine and still are not those the archive holds.
  std::string badSum = package;
  const size_t central = badSum.rfind(std::string("PK\x01\x02", 4));
  ASSERT_NE(central, std::string::npos);
  badSum[central + 16] = static_cast<char>(badSum[central + 16] ^ 1);
  // Early bytes wiped out: a fault long before the limit.
  std::string wiped = package;
  for (size_t k = data + 50; k < data + 450; ++k) wiped[k] = static_cast<char>(0xFF);
  // Damage near the end, where the part has passed a limit of 1 MiB.
  std::string lateDamage = package;
  const size_t packedEnd = central;  // only the one part's bytes lie before it
  lateDamage[packedEnd - 40] = static_cast<char>(lateDamage[packedEnd - 40] ^ 0x55);
  ASSERT_GT(text.size(), (1u << 20) + (256u << 10));
  const std::string tooLarge = "the part xl/worksheets/sheet1.xml unpacks to more than 1 MiB";
  const struct {
    const char* what;
    std::string package;
    uint64_t limit;
    std::string reason;
  } cases[] = {
      {"damaged bytes", flipped, 1 << 30, "the part xl/worksheets/sheet1.xml is damaged: "},
      {"wrong check sum", badSum, 1 << 30, "the part xl/worksheets/sheet1.xml is damaged: "},
      {"over the limit", package, text.size() - 1, "unpacks to more than"},
      {"over a limit of 1 MiB", package, 1 << 20, tooLarge},
      {"over the limit, damaged after it", lateDamage, 1 << 20, tooLarge},
      // A changed byte that still decodes runs on past the limit.
      {"over the limit, changed before it", flipped, 1 << 20, tooLarge},
      {"over the limit, damaged before it", wiped, 1 << 20,
       "the part xl/worksheets/sheet1.xml is damaged: "},
  };
  for (const auto& c : cases) {
    std::string got = "left over", error;
    EXPECT_FALSE(ReadFirst(c.package, c.limit, got, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
  // Exactly at the limit the part is read.
  std::string got, error;
  EXPECT_TRUE(ReadFirst(package, text.size(), got, error)) << error;
  EXPECT_EQ(got, text);
}

// Sizes in the archive's headers that no deflated part could have: the
// part is read, or refused, as the archive's own reader answers, without
// room taken for what the headers claim. The archive's reader reads such a
// part to the end of its packed stream.
TEST(ZipPartRead, SizesNoDeflateCouldGiveAreLeftToTheArchivesReader) {
  const std::string text = SheetText(2000);
  const std::string package = PackageOf({{"xl/worksheets/sheet1.xml", text}}, ZIP_CM_DEFLATE);
  const size_t central = package.rfind(std::string("PK\x01\x02", 4));
  ASSERT_NE(central, std::string::npos);
  // Sets a 32-bit size field of both headers: the local header's at
  // local, the central directory's at central.
  auto withSize = [&](size_t local, size_t cd, uint32_t size) {
    std::string bytes = package;
    for (size_t at : {local, central + cd})
      for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>((size >> (8 * k)) & 0xFF);
    return bytes;
  };
  const struct {
    const char* what;
    std::string package;
  } cases[] = {
      // 400 MiB out of a few KiB: more than deflate can give.
      {"unpacked size beyond deflate's reach", withSize(22, 24, 400u << 20)},
      // Far more packed bytes than the archive holds.
      {"packed size beyond the archive", withSize(18, 20, 0xFFFFFF00u)},
  };
  for (const auto& c : cases) {
    std::string got, error;
    EXPECT_TRUE(ReadFirst(c.package, 1 << 30, got, error)) << c.what << ": " << error;
    EXPECT_EQ(got, text) << c.what;
  }
  // Nothing near the claimed sizes was taken (the packed claim alone is
  // 4 GiB; the process peaks far below 1 GiB).
  rusage usage{};
  ASSERT_EQ(getrusage(RUSAGE_SELF, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 1L << 20) << "peak KiB";
}

}  // namespace
}  // namespace host::files
