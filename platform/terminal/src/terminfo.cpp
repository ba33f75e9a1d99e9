/*
 * Extracts a few facts about a terminal from its compiled terminfo entry. The search builds a list
 * of directories, takes the first file found for the name and hands its bytes to the parser. The
 * parser walks the sections strictly in order through a bounds-checked cursor, because the place
 * of each section follows from the counts and sizes before it. Broken standard sections give no
 * result, while a broken extended part only leaves its own facts unset.
 */
#include "terminal/terminfo.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace terminal {
namespace {

constexpr int kMagic16 = 0432;           // numbers as 16-bit values
constexpr int kMagic32 = 01036;          // numbers as 32-bit values
constexpr int kColoursIndex = 13;        // "colors" among the standard numbers
constexpr int kBceIndex = 28;            // "bce" among the standard booleans
constexpr int kCursorAddressIndex = 10;  // "cup" among the standard strings
constexpr int kRepIndex = 121;           // "rep" among the standard strings

// A little-endian cursor over the entry. A read past the end returns zero or an empty view, leaves
// the position alone and makes later reads fail too, so callers can read a run of fields and check
// Ok() once.
class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}
  bool Ok() const { return ok_; }
  std::size_t Position() const { return pos_; }

  int Short() {
    if (!Need(2)) return 0;
    int v = Byte(pos_) | (Byte(pos_ + 1) << 8);
    pos_ += 2;
    // Sign-extended by hand: bytes FF FF give 65535 and so -1, the mark of an absent capability.
    return v >= 0x8000 ? v - 0x10000 : v;
  }
  std::int32_t Int32() {
    if (!Need(4)) return 0;
    std::uint32_t v = static_cast<std::uint32_t>(Byte(pos_)) |
                      static_cast<std::uint32_t>(Byte(pos_ + 1)) << 8 |
                      static_cast<std::uint32_t>(Byte(pos_ + 2)) << 16 |
                      static_cast<std::uint32_t>(Byte(pos_ + 3)) << 24;
    pos_ += 4;
    return static_cast<std::int32_t>(v);
  }
  std::string_view Bytes(std::size_t n) {
    if (!Need(n)) return {};
    std::string_view v = data_.substr(pos_, n);
    pos_ += n;
    return v;
  }
  void AlignEven() {
    // Numbers start at an even offset from the start of the entry, so an odd-length run before
    // them is followed by one pad byte.
    if (pos_ % 2 != 0) Bytes(1);
  }
  bool AtEnd() const { return pos_ >= data_.size(); }

 private:
  int Byte(std::size_t at) const { return static_cast<unsigned char>(data_[at]); }
  bool Need(std::size_t n) {
    // The position never passes the end of the data, so this subtraction cannot wrap.
    if (!ok_ || data_.size() - pos_ < n) ok_ = false;
    return ok_;
  }
  std::string_view data_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// The NUL-terminated string at `offset` of a string table.
std::string_view TableString(std::string_view table, int offset) {
  if (offset < 0 || static_cast<std::size_t>(offset) >= table.size()) return {};
  std::string_view s = table.substr(static_cast<std::size_t>(offset));
  return s.substr(0, s.find('\0'));
}

void ReadExtended(Reader& r, bool wide, TerminfoFacts& facts) {
  int boolCount = r.Short();
  int numCount = r.Short();
  int strCount = r.Short();
  r.Short();  // number of string-table items
  int tableSize = r.Short();
  if (!r.Ok() || boolCount < 0 || numCount < 0 || strCount < 0 || tableSize < 0) return;
  std::string_view bools = r.Bytes(static_cast<std::size_t>(boolCount));
  r.AlignEven();
  // The values are not used, but they must be read at their right width to bring the cursor to the
  // string offsets.
  for (int i = 0; i < numCount; ++i) wide ? r.Int32() : r.Short();
  std::vector<int> valueOffsets;
  for (int i = 0; i < strCount; ++i) valueOffsets.push_back(r.Short());
  std::vector<int> nameOffsets;
  // Names are listed for booleans, then numbers, then strings, so string i has its name at
  // boolCount + numCount + i.
  for (int i = 0; i < boolCount + numCount + strCount; ++i) nameOffsets.push_back(r.Short());
  std::string_view table = r.Bytes(static_cast<std::size_t>(tableSize));
  if (!r.Ok()) return;
  // The names follow the last value in the table.
  std::size_t namesStart = 0;
  // Name offsets count from the end of the values, so that end is found first: a last value "ab"
  // at offset 4 takes bytes 4-6 with its NUL, and the names start at 7.
  for (int offset : valueOffsets) {
    std::string_view v = TableString(table, offset);
    if (offset >= 0)
      namesStart = std::max(namesStart, static_cast<std::size_t>(offset) + v.size() + 1);
  }
  if (namesStart > table.size()) return;
  std::string_view names = table.substr(namesStart);
  for (int i = 0; i < boolCount; ++i) {
    std::string_view name = TableString(names, nameOffsets[static_cast<std::size_t>(i)]);
    bool set = bools[static_cast<std::size_t>(i)] == 1;
    if (name == "RGB") facts.rgb = facts.rgb || set;
    if (name == "Tc") facts.tc = facts.tc || set;
  }
  for (int i = 0; i < strCount; ++i) {
    int index = boolCount + numCount + i;
    std::string_view name = TableString(names, nameOffsets[static_cast<std::size_t>(index)]);
    if (name == "Sync" && valueOffsets[static_cast<std::size_t>(i)] >= 0) facts.sync = true;
  }
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

std::optional<TerminfoFacts> ParseTerminfo(std::string_view compiled) {
  Reader r(compiled);
  int magic = r.Short();
  if (magic != kMagic16 && magic != kMagic32) return std::nullopt;
  bool wide = magic == kMagic32;
  int namesSize = r.Short();
  int boolCount = r.Short();
  int numCount = r.Short();
  int strCount = r.Short();
  int tableSize = r.Short();
  if (!r.Ok() || namesSize < 0 || boolCount < 0 || numCount < 0 || strCount < 0 || tableSize < 0) {
    return std::nullopt;
  }
  TerminfoFacts facts;
  r.Bytes(static_cast<std::size_t>(namesSize));
  std::string_view bools = r.Bytes(static_cast<std::size_t>(boolCount));
  facts.bce = bools.size() > kBceIndex && bools[kBceIndex] == 1;
  r.AlignEven();
  for (int i = 0; i < numCount; ++i) {
    int v = wide ? r.Int32() : r.Short();
    if (i == kColoursIndex && v >= 0) facts.colours = v;
  }
  for (int i = 0; i < strCount; ++i) {
    // Absent (-1) and cancelled (-2) strings have no offset.
    int offset = r.Short();
    if (i == kCursorAddressIndex && offset >= 0) facts.cursorAddressing = true;
    if (i == kRepIndex && offset >= 0) facts.rep = true;
  }
  r.Bytes(static_cast<std::size_t>(tableSize));
  if (!r.Ok()) return std::nullopt;
  // Ok() is checked before this step because an entry of odd length with no extended part has no
  // pad byte: the skip then fails, the position stays at the end, and the standard facts are still
  // returned.
  r.AlignEven();
  if (!r.AtEnd()) ReadExtended(r, wide, facts);
  return facts;
}

std::optional<TerminfoFacts> ReadTerminfo(std::string_view term,
                                          const char* (*getenv)(const char*)) {
  // The name becomes the last component of a path, so a slash in it would lead out of the
  // directories searched.
  if (term.empty() || term.find('/') != std::string_view::npos) return std::nullopt;
  std::vector<std::string> dirs;
  if (const char* t = getenv("TERMINFO"); t && *t) dirs.emplace_back(t);
  if (const char* home = getenv("HOME"); home && *home)
    dirs.push_back(std::string(home) + "/.terminfo");
  if (const char* list = getenv("TERMINFO_DIRS"); list && *list) {
    std::string_view rest(list);
    while (!rest.empty()) {
      std::size_t colon = rest.find(':');
      std::string_view dir = rest.substr(0, colon);
      // An empty element stands for the system directory: ":/opt/ti" searches /usr/share/terminfo,
      // then /opt/ti.
      dirs.emplace_back(dir.empty() ? "/usr/share/terminfo" : std::string(dir));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* d : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"})
    dirs.emplace_back(d);

  char first = term[0];
  char hex[3];
  static constexpr char kDigits[] = "0123456789abcdef";
  // The high digit comes first: 'x' is 78h, so its entries lie under "78".
  hex[0] = kDigits[(static_cast<unsigned char>(first) >> 4) & 15];
  hex[1] = kDigits[static_cast<unsigned char>(first) & 15];
  hex[2] = '\0';
  for (const std::string& dir : dirs) {
    // Entries lie under their first letter, or its hex code on some systems.
    for (const std::string& sub : {std::string(1, first), std::string(hex)}) {
      if (auto content = ReadFile(dir + "/" + sub + "/" + std::string(term))) {
        // The first file that opens decides, even if it does not parse; later directories are not
        // tried.
        return ParseTerminfo(*content);
      }
    }
  }
  return std::nullopt;
}

}  // namespace terminal
