// TShortText: a text field in 16 bytes, for objects kept by the hundred
// thousand (a loaded month's records). Up to 15 bytes stay in place; a longer
// text lives in a block of its own. An empty text costs nothing beyond the 16
// bytes, where a std::string takes 32 even when empty.
//
// It reads as a std::string_view (View) and converts to a std::string where
// one is asked for; it is assigned from any text.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rtl {

class TShortText {
 public:
  TShortText() noexcept { Reset(); }
  TShortText(std::string_view text) { Init(text); }  // NOLINT: converts like a std::string
  TShortText(const std::string& text) { Init(text); }  // NOLINT
  TShortText(const char* text) { Init(text ? std::string_view(text) : std::string_view()); }  // NOLINT
  TShortText(const TShortText& other) { Init(other.View()); }
  TShortText(TShortText&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.Reset();
  }
  ~TShortText() { Free(); }

  TShortText& operator=(const TShortText& other) {
    if (this != &other) Assign(other.View());
    return *this;
  }
  TShortText& operator=(TShortText&& other) noexcept {
    if (this != &other) {
      Free();
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
      other.Reset();
    }
    return *this;
  }
  TShortText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  TShortText& operator=(const std::string& text) {
    Assign(text);
    return *this;
  }
  TShortText& operator=(const char* text) {
    Assign(text ? std::string_view(text) : std::string_view());
    return *this;
  }
  TShortText& assign(std::string_view text) {
    Assign(text);
    return *this;
  }

  std::string_view View() const noexcept {
    if (OnHeap()) return std::string_view(HeapData(), HeapSize());
    return std::string_view(bytes_, bytes_[kTag]);
  }
  operator std::string() const { return std::string(View()); }  // NOLINT
  std::string str() const { return std::string(View()); }

  size_t size() const noexcept { return OnHeap() ? HeapSize() : static_cast<size_t>(bytes_[kTag]); }
  bool empty() const noexcept { return size() == 0; }
  void clear() noexcept {
    Free();
    Reset();
  }

  friend bool operator==(const TShortText& a, std::string_view b) noexcept { return a.View() == b; }
  friend bool operator==(const TShortText& a, const std::string& b) noexcept {
    return a.View() == std::string_view(b);
  }
  friend bool operator==(const TShortText& a, const char* b) noexcept {
    return a.View() == std::string_view(b ? b : "");
  }
  friend bool operator==(const TShortText& a, const TShortText& b) noexcept {
    return a.View() == b.View();
  }

 private:
  // bytes_[15] holds the length of a text in place (0..15) or kOnHeap; a text
  // on the heap keeps its block's address in bytes 0..7 and its length in
  // bytes 8..11.
  static constexpr size_t kTag = 15;
  static constexpr size_t kInPlace = 15;
  static constexpr char kOnHeap = static_cast<char>(0x7f);

  bool OnHeap() const noexcept { return bytes_[kTag] == kOnHeap; }
  char* HeapData() const noexcept {
    char* p;
    std::memcpy(&p, bytes_, sizeof p);
    return p;
  }
  size_t HeapSize() const noexcept {
    uint32_t n;
    std::memcpy(&n, bytes_ + sizeof(char*), sizeof n);
    return n;
  }
  void Reset() noexcept {
    bytes_[0] = 0;
    bytes_[kTag] = 0;
  }
  void Free() noexcept {
    if (OnHeap()) delete[] HeapData();
  }
  // Fills an object that holds no block.
  void Init(std::string_view text) {
    if (text.size() <= kInPlace) {
      if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
      bytes_[kTag] = static_cast<char>(text.size());
      return;
    }
    if (text.size() > UINT32_MAX) throw std::length_error("TShortText");
    char* p = new char[text.size()];
    std::memcpy(p, text.data(), text.size());
    const uint32_t n = static_cast<uint32_t>(text.size());
    std::memcpy(bytes_, &p, sizeof p);
    std::memcpy(bytes_ + sizeof p, &n, sizeof n);
    bytes_[kTag] = kOnHeap;
  }
  void Assign(std::string_view text) {
    // The text may be this object's own: it is copied before the old block goes.
    if (OnHeap() && text.size() == HeapSize()) {
      std::memmove(HeapData(), text.data(), text.size());
      return;
    }
    TShortText copy(text);
    *this = std::move(copy);
  }

  char bytes_[16];
};

static_assert(sizeof(TShortText) == 16, "a short text takes 16 bytes");

}  // namespace rtl
