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

bool UnpackWholeEntry(zip_t* zip, zip_uint64_t index, uint64_t limit, std::string& bytes) {
  bytes.clear();
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip, index, 0, &st) != 0) return false;
  constexpr zip_uint64_t kNeeded = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
                                   ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
  if ((st.valid & kNeeded) != kNeeded || st.comp_method != ZIP_CM_DEFLATE ||
      st.encryption_method != ZIP_EM_NONE || st.size > limit || st.size == 0 ||
      st.size > (uint64_t{1} << 40) || st.comp_size > (uint64_t{1} << 40))
    return false;

  std::string packed;
  if (!ReadPacked(zip, index, st.comp_size, packed)) return false;
  std::unique_ptr<libdeflate_decompressor, TDecompressorFree> d(libdeflate_alloc_decompressor());
  if (!d) return false;
  bytes.resize(static_cast<size_t>(st.size));
  size_t unpacked = 0;
  const bool whole = libdeflate_deflate_decompress(d.get(), packed.data(), packed.size(), bytes.data(),
                                                   bytes.size(), &unpacked) == LIBDEFLATE_SUCCESS &&
                     unpacked == bytes.size() &&
                     libdeflate_crc32(0, bytes.data(), bytes.size()) == st.crc;
  if (!whole) bytes.clear();
  return whole;
}

}  // namespace host::files
