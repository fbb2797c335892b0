#include "text/gbk.h"

#include <iconv.h>

#include <cerrno>

namespace tolmek::text {
namespace {

// Bytes of the UTF-8 sequence at p (1 for a byte that starts none), so that
// a character without a GBK form is replaced once, not byte by byte.
std::size_t Utf8SequenceLength(const char* p, std::size_t left) {
  unsigned char c = static_cast<unsigned char>(p[0]);
  std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 1;
  if (c >= 0xF5) n = 1;
  if (n > left) return 1;
  for (std::size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return 1;
  return n;
}

// One converter per direction and thread, opened on first use.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts in, replacing every byte that does not convert with
  // replacement. iconv reports EILSEQ/EINVAL at the bad byte; we emit the
  // replacement, skip that one byte and carry on.
  std::string Run(std::string_view in, std::string_view replacement, bool utf8Source) {
    std::string out;
    if (in.empty()) return out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      // No converter on this system: keep ASCII, replace the rest.
      for (unsigned char c : in) {
        if (c < 0x80) out.push_back(static_cast<char>(c));
        else out.append(replacement);
      }
      return out;
    }
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    std::size_t used = 0;
    while (srcLeft > 0) {
      if (out.size() - used < 16) out.resize(out.size() * 2);
      char* dst = out.data() + used;
      std::size_t dstLeft = out.size() - used;
      std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      used = out.size() - dstLeft;
      if (rc != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
        continue;
      }
      // EILSEQ or EINVAL (truncated sequence at the end): replace one byte.
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      if (out.size() - used < replacement.size() + 16) out.resize(out.size() * 2 + replacement.size());
      out.replace(used, replacement.size(), replacement);
      used += replacement.size();
      std::size_t skip = utf8Source ? Utf8SequenceLength(src, srcLeft) : 1;
      src += skip;
      srcLeft -= skip;
    }
    // Flush any shift state (none for these encodings, but harmless).
    if (out.size() - used < 16) out.resize(out.size() + 16);
    char* dst = out.data() + used;
    std::size_t dstLeft = out.size() - used;
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    used = out.size() - dstLeft;
    out.resize(used);
    return out;
  }

 private:
  iconv_t cd_;
};

Converter& ToUtf8() {
  thread_local Converter c("UTF-8", "GBK");
  return c;
}
Converter& ToGbk() {
  thread_local Converter c("GBK", "UTF-8");
  return c;
}

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  return ToUtf8().Run(gbk, "\xEF\xBF\xBD", false);
}

std::string Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return ToGbk().Run(utf8, "?", true);
}

std::size_t GbkLength(std::string_view utf8) {
  if (IsAscii(utf8)) return utf8.size();
  return Utf8ToGbk(utf8).size();
}

std::string_view CutGbk(std::string_view gbk, std::size_t maxBytes) {
  std::size_t n = 0;
  while (n < gbk.size() && n < maxBytes && gbk[n] != '\0') ++n;
  return gbk.substr(0, n);
}

std::string_view CutGbkCharacters(std::string_view gbk, std::size_t maxBytes) {
  gbk = CutGbk(gbk, gbk.size());
  std::size_t end = 0;
  while (end < gbk.size()) {
    const auto lead = static_cast<unsigned char>(gbk[end]);
    const std::size_t width = lead >= 0x81 && lead <= 0xFE && end + 1 < gbk.size() ? 2 : 1;
    if (end + width > maxBytes) break;
    end += width;
  }
  return gbk.substr(0, end);
}

std::string GbkUpperLatin(std::string_view gbk) {
  std::string out(gbk);
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 0x81 && c <= 0xFE) {
      ++i;  // lead byte: skip its trail byte
    } else if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

}  // namespace tolmek::text
