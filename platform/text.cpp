#include "platform/text.h"

#include <iconv.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, u);
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<std::uint8_t>(text[i]);
    std::size_t length = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
      length = 1;
      cp = b0;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2;
      cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3;
      cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4;
      cp = b0 & 0x07;
    }
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto b = static_cast<std::uint8_t>(text[i + k]);
      if ((b & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (valid && ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                  (cp >= 0xD800 && cp <= 0xDFFF))) {
      valid = false;
    }
    if (!valid) {
      appendUtf16(out, kReplacement);
      ++i;
      continue;
    }
    appendUtf16(out, cp);
    i += length;
  }
  return out;
}

// --- CP949 through iconv -----------------------------------------------------

namespace {

// char16_t holds native-endian units; iconv has to be told which order.
constexpr const char* kUtf16Native = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr const char* kCp949 = "CP949";

const iconv_t kInvalidDescriptor = reinterpret_cast<iconv_t>(-1);

// One descriptor per direction and thread, opened on first use and closed when
// the thread ends: iconv descriptors carry shift state and must not be shared.
class Converter {
 public:
  Converter(const char* to, const char* from) : to_(to), from_(from) {}
  ~Converter() {
    if (descriptor_ != kInvalidDescriptor) iconv_close(descriptor_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  /// The descriptor reset to its initial state, or kInvalidDescriptor when the
  /// C library lacks the code page.
  iconv_t get() {
    if (descriptor_ == kInvalidDescriptor) descriptor_ = iconv_open(to_, from_);
    if (descriptor_ != kInvalidDescriptor) iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    return descriptor_;
  }

 private:
  const char* to_;
  const char* from_;
  iconv_t descriptor_ = kInvalidDescriptor;
};

Converter& toCp949() {
  thread_local Converter converter(kCp949, kUtf16Native);
  return converter;
}

Converter& fromCp949() {
  thread_local Converter converter(kUtf16Native, kCp949);
  return converter;
}

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::string Utf16ToCp949(std::u16string_view text) {
  std::string out;
  if (text.empty()) return out;
  // A UTF-16 unit never needs more than two CP949 bytes (a surrogate pair
  // becomes a single "?"), so one allocation holds every result.
  out.resize(text.size() * 2);
  char* outPtr = out.data();
  std::size_t outLeft = out.size();

  iconv_t cd = toCp949().get();
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t converted = i;
    if (cd != kInvalidDescriptor) {
      // iconv's interface is not const-correct; it only reads the input.
      char* inPtr = const_cast<char*>(reinterpret_cast<const char*>(text.data() + i));
      std::size_t inLeft = (text.size() - i) * sizeof(char16_t);
      const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
      converted = text.size() - inLeft / sizeof(char16_t);
      if (result != static_cast<std::size_t>(-1)) break;
    }
    // The unit at `converted` cannot be written (not in CP949, a lone
    // surrogate, or no converter at all): it becomes "?" and conversion goes on.
    i = converted;
    if (i >= text.size()) break;
    if (outLeft == 0) break;  // cannot happen given the sizing above
    // ASCII is the same in CP949, even without a converter.
    *outPtr++ = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    --outLeft;
    i += (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) ? 2 : 1;
  }
  out.resize(out.size() - outLeft);
  return out;
}

std::u16string Cp949ToUtf16(std::string_view bytes) {
  std::u16string out;
  if (bytes.empty()) return out;
  // Every CP949 character is one or two bytes and maps into the BMP, so a byte
  // never yields more than one unit, not even as a replacement.
  out.resize(bytes.size());
  std::size_t written = 0;
  iconv_t cd = fromCp949().get();

  // glibc's CP949 decoder reports some unassigned pairs only after stepping
  // over them, so its error position cannot be trusted. The byte structure is
  // therefore framed here: runs of well-formed characters go to iconv in one
  // call, and only a run that iconv rejects is retried character by character.
  auto convert = [&](std::size_t begin, std::size_t end) -> bool {
    if (cd == kInvalidDescriptor) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(bytes.data() + begin);  // iconv only reads it
    std::size_t inLeft = end - begin;
    char* outPtr = reinterpret_cast<char*>(out.data() + written);
    std::size_t outLeft = (out.size() - written) * sizeof(char16_t);
    const std::size_t outBefore = outLeft;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) return false;
    written += (outBefore - outLeft) / sizeof(char16_t);
    return true;
  };
  auto convertRun = [&](std::size_t begin, std::size_t end) {
    if (begin == end) return;
    const std::size_t mark = written;
    if (convert(begin, end)) return;
    written = mark;
    for (std::size_t i = begin; i < end;) {
      const std::size_t length = static_cast<std::uint8_t>(bytes[i]) < 0x80 ? 1 : 2;
      if (length == 1) {
        out[written++] = static_cast<char16_t>(bytes[i]);  // ASCII is the same in CP949
      } else if (!convert(i, i + length)) {
        out[written++] = 0xFFFD;  // a well-formed pair that CP949 leaves unassigned
      }
      i += length;
    }
  };

  std::size_t runStart = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (lead >= 0x81 && lead <= 0xFE && i + 1 < bytes.size()) {
      const auto trail = static_cast<std::uint8_t>(bytes[i + 1]);
      if ((trail >= 0x41 && trail <= 0x5A) || (trail >= 0x61 && trail <= 0x7A) || (trail >= 0x81 && trail <= 0xFE)) {
        i += 2;
        continue;
      }
    }
    // Not a CP949 character (0x80, 0xFF, a lead byte without a valid trail
    // byte, or a lead byte at the very end): one U+FFFD for that byte, and the
    // next byte starts afresh so that an ASCII byte after it survives.
    convertRun(runStart, i);
    out[written++] = 0xFFFD;
    ++i;
    runStart = i;
  }
  convertRun(runStart, bytes.size());
  out.resize(written);
  return out;
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}
