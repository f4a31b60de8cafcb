#include "host/files/XlsxParts.h"

#include <libdeflate.h>

#include <memory>

namespace host::files {

namespace {

struct TDecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The packed bytes of entry index, as the archive holds them.
bool ReadPacked(zip_t* zip, zip_uint64_t index, uint64_t size, std::string& packed) {
  zip_file_t* f = zip_fopen_index(zip, index, ZIP_FL_COMPRESSED);
  if (!f) return false;
  packed.resize(static_cast<size_t>(size));
  uint64_t got = 0;
  bool ok = true;
  while (got < size) {
    const zip_int64_t n = zip_fread(f, packed.data() + got, size - got);
    if (n <= 0) {
      ok = false;
      break;
    }
    got += static_cast<uint64_t>(n);
  }
  zip_fclose(f);
  return ok;
}

}  // namespace

TUnpacked UnpackWholeEntry(zip_t* zip, zip_uint64_t index, uint64_t limit, std::string& bytes) {
  bytes.clear();
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip, index, 0, &st) != 0) return TUnpacked::kNot;
  constexpr zip_uint64_t kNeeded = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
                                   ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
  if ((st.valid & kNeeded) != kNeeded || st.comp_method != ZIP_CM_DEFLATE ||
      st.encryption_method != ZIP_EM_NONE || st.size == 0 || st.size > (uint64_t{1} << 40) ||
      st.comp_size > (uint64_t{1} << 40) || limit > (uint64_t{1} << 40))
    return TUnpacked::kNot;
  // A part said to be larger than the limit is unpacked a little beyond it:
  // what unpacks past the limit without a fault is a part the archive's
  // reader would refuse as too large (it reads 64 KiB at a time and checks
  // the limit before any fault after it could show).
  const bool over = st.size > limit;
  constexpr uint64_t kBeyond = 128 << 10;
  const uint64_t room = over ? limit + kBeyond : st.size;
  // The sizes come from the archive and are taken only where deflate could
  // give them: no more than about 1032 bytes out for each byte in, and no
  // more packed bytes than a deflate of the bytes wanted needs (stored or
  // plain blocks, with room to spare). Anything else goes through the
  // archive's reader, which holds only what it has unpacked.
  if (st.size / 1032 > st.comp_size + 1024) return TUnpacked::kNot;
  if (st.comp_size > room + room / 8 + 1024) return TUnpacked::kNot;
  std::string packed;
  if (!ReadPacked(zip, index, st.comp_size, packed)) return TUnpacked::kNot;
  std::unique_ptr<libdeflate_decompressor, TDecompressorFree> d(libdeflate_alloc_decompressor());
  if (!d) return TUnpacked::kNot;
  bytes.resize(static_cast<size_t>(room));
  size_t unpacked = 0;
  const libdeflate_result r = libdeflate_deflate_decompress(d.get(), packed.data(), packed.size(),
                                                            bytes.data(), bytes.size(), &unpacked);
  TUnpacked answer = TUnpacked::kNot;
  if (over && (r == LIBDEFLATE_INSUFFICIENT_SPACE || (r == LIBDEFLATE_SUCCESS && unpacked > limit)))
    answer = TUnpacked::kTooLarge;
  else if (!over && r == LIBDEFLATE_SUCCESS && unpacked == bytes.size() &&
           libdeflate_crc32(0, bytes.data(), bytes.size()) == st.crc)
    answer = TUnpacked::kWhole;
  if (answer != TUnpacked::kWhole) bytes.clear();
  return answer;
}

}  // namespace host::files
