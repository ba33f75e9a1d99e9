/*
 * Builds the text of a filled-in artist form byte for byte, to compare with what a program writes.
 * The parts come in a fixed order: banner, rule, 19 labelled fields, second rule and closing note.
 * Line-drawing characters are single code page 437 bytes, not UTF-8.
 */
#include "support/expected_form_file.h"

#include <cstddef>

namespace support {

namespace {

std::string Lines(std::string text) {
  return text + "\r\n";
}
std::string Bars(int n) {
  return std::string(static_cast<std::size_t>(n), '\xC4');
}  // "─"

// The logo of the banner ("²" is byte 253), its name lines and its legends.
const char* const kBannerArt[] = {
    "$$$$$$$S%s;,.",
    "$$$$$$$$$$$S%s;,.   $$       \xFD\xFD",
    "                    $$                                     V O R",
    "  $$ $$ ,$$$. $$$$. $$ ,$$$. $$ $$$$. ,$$$.                L A I",
    "  $$ $$ $$ $$ $$ `' $$   .$$ $$ $$ $$ $$ $$                 N E",
    "  $$ $$ $$ $$ $$    $$ ,$$$$ $$ $$ $$ $$$$'",
    "  `$.$' $$ $$ $$    $$ $$ $$ $$ $$ $$ $$  ,          application form!",
    "   `$'  `$$$' $$    `$ `$$$$ $$ $$ $$ `$$$'     ans/asc/rip/vga/lit/bbs/ftp",
    "  `$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$S%s;,.",
};

// "│" (byte 179) ends each label's name, then a space.
const char* const kArtistLabels[] = {
    "handle              \xB3 ", "real name           \xB3 ", "voice phone         \xB3 ",
    "data phone          \xB3 ", "email adress        \xB3 ", "snailmail adress    \xB3 ",
    "                    \xB3 ", "                    \xB3 ", "current groups      \xB3 ",
    "previous groups     \xB3 ", "handle abbreviation \xB3 ", "birthday            \xB3 ",
    "years of experience \xB3 ", "years of bbsing     \xB3 ", "user specified info \xB3 ",
    "                    \xB3 ", "                    \xB3 ", "                    \xB3 ",
    "                    \xB3 ",
};

}  // namespace

std::string ExpectedArtistFile(const std::vector<std::string>& values,
                               const std::string& recruiter) {
  std::string file;
  for (const char* line : kBannerArt) file += Lines(line);
  // Six dashes and 72 bars make this rule 78 bytes wide, the same width as the closing one.
  file += Lines("-" + Bars(10) + "-" + Bars(10) + "-" + Bars(16) + "-" + Bars(8) + "-" + Bars(15) +
                "-" + Bars(13));
  // The bound must match the number of labels. A field without a value still gets its label line,
  // and values past the nineteenth are ignored. Each label is 22 bytes long, so the values line up
  // from column 23.
  for (std::size_t field = 0; field < 19; ++field) {
    file += Lines(kArtistLabels[field] + (field < values.size() ? values[field] : ""));
  }
  file += Lines(Bars(5) + "-" + Bars(11) + "-" + Bars(11) + "--" + Bars(21) + "-" + Bars(20) + "-" +
                Bars(1) + "-" + Bars(2));
  file += Lines(" <eoapp> please zip all applicationforms (along with atleast 3 of your finest");
  file += Lines(" prods, if applying  as an artist)  and send it to  " + recruiter + "  or");
  // The last line has no CR LF, so the file ends right after the dots.
  file += " contact him on irc...";
  return file;
}

}  // namespace support
