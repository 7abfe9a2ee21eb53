/*
 * Converts text between the single-byte Windows-1252 code page and Unicode or UTF-8. Bytes
 * 0x80..0x9F go through a 32-entry table, and every other byte is the code point of the same
 * value. Decoding UTF-8 checks each sequence and yields U+FFFD for malformed, overlong, surrogate
 * or out-of-range input. Encoding back to the code page writes '?' for any code point it cannot
 * hold, so one output byte stands for each decoded code point. PathText runs a filesystem path
 * through its UTF-8 form into the code page.
 */
#include "platform/text/cp1252.h"

#include <array>

namespace text {
namespace {

// 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes the code point as 1 to 4 bytes, chosen by its range. For example U+00E9 takes the
// two-byte branch: 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29, giving 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 sequence at bytes[i]; advances i. Returns U+FFFD on malformed input.
char32_t NextUtf8(std::string_view bytes, std::size_t& i) {
  // The caller must ensure i < bytes.size(); the lead byte is always consumed.
  const auto lead = static_cast<unsigned char>(bytes[i++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t c = 0;
  if ((lead & 0xE0) == 0xC0) { extra = 1; c = lead & 0x1F; }
  else if ((lead & 0xF0) == 0xE0) { extra = 2; c = lead & 0x0F; }
  else if ((lead & 0xF8) == 0xF0) { extra = 3; c = lead & 0x07; }
  else return 0xFFFD;
  for (int k = 0; k < extra; ++k) {
    // A sequence cut short by the end of the input is malformed.
    if (i >= bytes.size()) return 0xFFFD;
    const auto b = static_cast<unsigned char>(bytes[i]);
    // A bad continuation byte is not consumed, so the next call reads it again as a lead byte and
    // the following character is not lost.
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (b & 0x3F);
    ++i;
  }
  // The smallest code point each length may carry. This rejects overlong forms: C0 80 decodes to
  // 0, which is below 0x80, so it gives U+FFFD.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
  return c;
}

}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
  // The table is indexed from 0x80, so byte 0x85 reads entry 5.
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

int UnicodeToCp1252(char32_t code) {
  // ASCII and 0xA0..0xFF map to themselves. Code points 0x80..0x9F fall through to the table
  // search and map only if the table holds them.
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
  // This is a linear search over the 32 entries. The index found gives the byte, 0x80 + k.
  for (std::size_t k = 0; k < kHighControls.size(); ++k) {
    if (kHighControls[k] == code) return static_cast<int>(0x80 + k);
  }
  // -1 means the code point has no byte in the code page.
  return -1;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  // Bytes at 0x80 and above grow to two or three UTF-8 bytes, so the reserve is only an estimate.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char b : bytes) AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(b)));
  return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  // Each decoded code point takes at least one input byte and gives exactly one output byte, so
  // the output never outgrows the input.
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const int byte = UnicodeToCp1252(NextUtf8(utf8, i));
    // U+FFFD from malformed input also has no mapping and comes out as '?'.
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

std::string PathText(const std::filesystem::path& path) {
    // u8string returns a std::u8string, whose char8_t data is viewed as char for the decoder.
    const std::u8string u8 = path.u8string();
    return Utf8ToCp1252(std::string_view(reinterpret_cast<const char*>(u8.data()), u8.size()));
}

}  // namespace text
