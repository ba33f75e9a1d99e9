// Turns the program's text art in app/data/ into C++ at build time, and
// shows it in a terminal for review.
//
//   text_art_compiler pictures OUT.cpp TITLE.pic ARTIST.pic BOARD.pic SITE.pic
//   text_art_compiler banner OUT.cpp BANNER.txt
//   text_art_compiler preview FILE.pic|FILE.txt ...
//
// A .pic file holds one picture of 14 rows by 80 cells:
//   picture NAME          the picture's name (for messages)
//   key K HH [note]       attribute key K stands for the attribute byte HH
//   chars                 then 14 rows "|...|" of 80 characters each
//   attrs                 then 14 rows "|...|" of 80 attribute keys each
// Lines starting with "#" and blank lines are ignored. The characters are
// written in UTF-8 as the Unicode forms of their code page 437 glyphs.
//
// A banner .txt file holds text lines "|..." (the text follows the bar and
// may not end in a space); other lines starting with "#" and blank lines are
// ignored. Each text line is written out followed by CR LF.

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "codepage/cp437_glyphs.h"
#include "codepage/unicode_to_cp437.h"
#include "codepage/utf8.h"

namespace {

// The messages in ReadPicture and ReadBanner spell out 14, 80 and 10 as text, so a change to one
// of these numbers must be made there too.
constexpr int kRows = 14;
constexpr int kColumns = 80;
constexpr int kBannerLines = 10;

// Thrown by Fail and caught in main, which prints the message and exits with 1. It does not derive
// from std::exception, so a handler for that type would not catch it.
struct Failure {
  std::string message;
};

// Never returns, so callers can use a value straight after the check that guards it, as ToCp437
// does with its optionals.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw Failure{where + ": " + what};
}

std::string EncodeUtf8(char32_t cp) {
  std::string s;
  codepage::AppendUtf8(s, cp);
  return s;
}

// Gives one byte per code point, so the size of the result counts screen cells, whereas the UTF-8
// text may be longer. The first character without a code page 437 byte ends the run.
std::vector<std::uint8_t> ToCp437(const std::string& utf8, const std::string& where) {
  auto cps = codepage::DecodeUtf8(utf8);
  if (!cps) Fail(where, "not valid UTF-8");
  std::vector<std::uint8_t> out;
  for (char32_t cp : *cps) {
    auto byte = codepage::UnicodeToCp437(cp);
    if (!byte) {
      // Built up piecewise: g++ 12 at -O3 warns falsely on the chained form.
      std::string message = "\"";
      message += EncodeUtf8(cp);
      message += "\" has no code page 437 byte";
      Fail(where, message);
    }
    out.push_back(*byte);
  }
  return out;
}

// The number counts from 1 and includes the ignored lines, so messages point at the line an editor
// shows.
struct Line {
  int number;
  std::string text;
};

std::vector<Line> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, "cannot be read");
  std::vector<Line> lines;
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    // The file is opened in binary, so a CR LF ending leaves its CR here. Left in place, it would
    // become the last character of a picture row and fail the test for the closing bar.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    lines.push_back({number, text});
  }
  return lines;
}

bool Ignored(const std::string& text) {
  return text.empty() || text[0] == '#' || text.find_first_not_of(' ') == std::string::npos;
}

// 2240 bytes: character then attribute, row by row.
using PictureBytes = std::array<std::uint8_t, kRows * kColumns * 2>;

// Goes through the file once, with the last "chars" or "attrs" line deciding where a row goes. A
// key must be given above the first attrs row that uses it, because each row's keys are looked up
// as the row is read.
PictureBytes ReadPicture(const std::string& path) {
  std::map<char32_t, std::uint8_t> keys;
  std::vector<std::vector<std::uint8_t>> chars;
  std::vector<std::u32string> attrs;
  enum class Section { kHeader, kChars, kAttrs } section = Section::kHeader;

  for (const Line& line : ReadLines(path)) {
    const std::string where = path + ":" + std::to_string(line.number);
    if (Ignored(line.text)) continue;
    const std::string& t = line.text;
    if (t == "chars") {
      section = Section::kChars;
    } else if (t == "attrs") {
      section = Section::kAttrs;
    } else if (t.rfind("picture ", 0) == 0) {
      // The name is for the reader; nothing checks it.
    } else if (t.rfind("key ", 0) == 0) {
      std::istringstream fields(t.substr(4));
      std::string key, hex;
      fields >> key >> hex;
      auto cps = codepage::DecodeUtf8(key);
      // A missing key leaves the string empty and fails here as well. The bar is refused because
      // it frames the rows.
      if (!cps || cps->size() != 1 || (*cps)[0] == '|') Fail(where, "a key is one character");
      // Checked before std::stoi, which would throw its own exception on bad text. Two hex digits
      // also keep the value within a byte: "1F" gives 31, "FF" gives 255.
      if (hex.size() != 2 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        Fail(where, "an attribute is two hex digits");
      if (keys.count((*cps)[0]) != 0) Fail(where, "key \"" + key + "\" given twice");
      keys[(*cps)[0]] = static_cast<std::uint8_t>(std::stoi(hex, nullptr, 16));
    } else if (t[0] == '|') {
      // The size test catches a lone "|", whose one bar would otherwise pass as both the opening
      // and the closing one. Bars between the outer two belong to the row.
      if (t.size() < 2 || t.back() != '|') Fail(where, "a row ends in \"|\"");
      const std::string inner = t.substr(1, t.size() - 2);
      if (section == Section::kChars) {
        std::vector<std::uint8_t> row = ToCp437(inner, where);
        if (row.size() != kColumns)
          Fail(where, "row has " + std::to_string(row.size()) + " cells, not 80");
        chars.push_back(row);
      } else if (section == Section::kAttrs) {
        auto row = codepage::DecodeUtf8(inner);
        if (!row) Fail(where, "not valid UTF-8");
        if (row->size() != kColumns)
          Fail(where, "row has " + std::to_string(row->size()) + " keys, not 80");
        // Checking each key now gives a message with the line number, and means keys.at below
        // cannot throw.
        for (char32_t k : *row) {
          if (keys.count(k) == 0) Fail(where, "no key \"" + EncodeUtf8(k) + "\"");
        }
        attrs.push_back(*row);
      } else {
        Fail(where, "a row before \"chars\" or \"attrs\"");
      }
    } else {
      Fail(where, "not understood: " + t);
    }
  }
  // With each row already known to be 80 wide, these two counts keep every index in the loops
  // below within range.
  if (chars.size() != kRows)
    Fail(path, "has " + std::to_string(chars.size()) + " chars rows, not 14");
  if (attrs.size() != kRows)
    Fail(path, "has " + std::to_string(attrs.size()) + " attrs rows, not 14");

  PictureBytes bytes{};
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      // For row 1, column 2 the character goes to (80 + 2) * 2 = 164 and its attribute to 165. The
      // last cell, row 13, column 79, ends at 2239.
      bytes[(r * kColumns + c) * 2] = chars[r][c];
      bytes[(r * kColumns + c) * 2 + 1] = keys.at(attrs[r][c]);
    }
  }
  return bytes;
}

std::vector<std::vector<std::uint8_t>> ReadBanner(const std::string& path) {
  std::vector<std::vector<std::uint8_t>> lines;
  for (const Line& line : ReadLines(path)) {
    const std::string where = path + ":" + std::to_string(line.number);
    // The bar is tested before Ignored, so a line of just "|" is an empty banner line and counts
    // towards the ten.
    if (!line.text.empty() && line.text[0] == '|') {
      const std::string text = line.text.substr(1);
      if (!text.empty() && text.back() == ' ') Fail(where, "a banner line may not end in a space");
      lines.push_back(ToCp437(text, where));
    } else if (!Ignored(line.text)) {
      Fail(where, "not understood: " + line.text);
    }
  }
  if (lines.size() != kBannerLines)
    Fail(path, "has " + std::to_string(lines.size()) + " lines, not 10");
  return lines;
}

// Starts a new line before the first byte and after every perLine bytes, and puts a comma after
// each byte, including the last, which a braced initializer allows.
void WriteBytes(std::ostream& out, const std::uint8_t* bytes, std::size_t n, int perLine) {
  for (std::size_t i = 0; i < n; ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X,", bytes[i]);
    out << (i % perLine == 0 ? "\n    " : " ") << hex;
  }
  out << '\n';
}

// Callers build the whole text first, so input that fails to parse leaves an existing output file
// untouched. The one test after the flush also covers a failed open or write, since the stream
// keeps its error state.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) Fail(path, "cannot be written");
}

int CompilePictures(const std::string& outPath, const std::vector<std::string>& inputs) {
  // The order of the arguments is the order of the entries in PictureTable; nothing checks which
  // picture is which.
  if (inputs.size() != 4) Fail("pictures", "needs the title, artist, board and site pictures");
  std::ostringstream out;
  out << "// Generated by text_art_compiler from the pictures in app/data/. Edit those.\n"
      << "#include \"app/picture_area.h\"\n\n"
      << "namespace app {\n\n"
      << "constinit const std::array<Picture, 4> PictureTable{{\n";
  for (const std::string& input : inputs) {
    PictureBytes bytes = ReadPicture(input);
    out << "  // " << input << "\n  {{";
    WriteBytes(out, bytes.data(), bytes.size(), 16);
    out << "  }},\n";
  }
  out << "}};\n\n}  // namespace app\n";
  WriteFile(outPath, out.str());
  return 0;
}

int CompileBanner(const std::string& outPath, const std::string& input) {
  std::ostringstream out;
  out << "// Generated by text_art_compiler from " << input << ". Edit that.\n"
      << "#include \"app/form_files.h\"\n\n"
      << "namespace app {\nnamespace {\n\n"
      << "// Every byte escaped, one banner line to a literal.\n"
      << "constexpr char kBanner[] =";
  for (const auto& line : ReadBanner(input)) {
    out << "\n    \"";
    // A \x escape takes in every hex digit that follows it. Bytes 41 and 42 become \x41\x42, where
    // a plain B after \x41 would be read as part of the same escape.
    for (std::uint8_t byte : line) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out << hex;
    }
    out << "\\r\\n\"";
  }
  // The generated function subtracts 1 from sizeof to leave out the literal's closing null.
  out << ";\n\n}  // namespace\n\n"
      << "std::string_view FormFileBanner() { return {kBanner, sizeof kBanner - 1}; }\n\n"
      << "}  // namespace app\n";
  WriteFile(outPath, out.str());
  return 0;
}

// PC colour numbers to the ANSI colour order.
constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// For 0x1E, fg is 14 and bg is 1, which gives 93 and 44: bright yellow on blue. Bit 7 adds 5,
// blink. The leading 0 resets the previous cell's settings, so its blink does not carry over.
std::string Sgr(std::uint8_t attr) {
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  int fgCode = (fg < 8 ? 30 : 90) + kAnsiOrder[fg & 7];
  return "\x1b[0;" + std::to_string(fgCode) + ";" + std::to_string(40 + kAnsiOrder[bg]) +
         ((attr & 0x80) != 0 ? ";5" : "") + "m";
}

// Uses the same readers as the two compile commands, so a file that previews has passed the same
// checks. The first bad file stops the run, after the earlier ones have been shown.
int Preview(const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    std::cout << input << ":\n";
    // The size test keeps the subtraction from wrapping on short names. Any name without this
    // ending is read as a banner.
    if (input.size() > 4 && input.substr(input.size() - 4) == ".pic") {
      PictureBytes bytes = ReadPicture(input);
      for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
          std::uint8_t ch = bytes[(r * kColumns + c) * 2];
          std::cout << Sgr(bytes[(r * kColumns + c) * 2 + 1]) << codepage::Cp437Utf8(ch);
        }
        // Resets before the newline, so the last cell's background does not spread into the next
        // line.
        std::cout << "\x1b[0m\n";
      }
    } else {
      for (const auto& line : ReadBanner(input)) {
        for (std::uint8_t ch : line) std::cout << codepage::Cp437Utf8(ch);
        std::cout << "\n";
      }
    }
  }
  return 0;
}

}  // namespace

// Exits with 0 on success, 1 when an input or output fails, and 2 with the usage text when the
// arguments fit no command. A wrong number of pictures is reported by CompilePictures, and so
// gives 1.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() >= 2 && args[0] == "pictures")
      return CompilePictures(args[1], {args.begin() + 2, args.end()});
    if (args.size() == 3 && args[0] == "banner") return CompileBanner(args[1], args[2]);
    if (args.size() >= 2 && args[0] == "preview") return Preview({args.begin() + 1, args.end()});
  } catch (const Failure& failure) {
    std::cerr << "text_art_compiler: " << failure.message << "\n";
    return 1;
  }
  std::cerr << "usage: text_art_compiler pictures OUT.cpp TITLE ARTIST BOARD SITE\n"
               "       text_art_compiler banner OUT.cpp BANNER.txt\n"
               "       text_art_compiler preview FILE...\n";
  return 2;
}
