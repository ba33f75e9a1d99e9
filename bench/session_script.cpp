/*
 * Builds the key list of the session and the list of files it must leave. Both draw on the same
 * four constants, so the texts typed and the texts looked for cannot drift apart. Small helpers
 * append keys in the order they are to be typed.
 */
#include "session_script.h"

namespace bench {
namespace {

constexpr const char* kRipHandle = "nightowl";
constexpr const char* kRipName = "mara quell";
constexpr const char* kBoardOperator = "kestrel";
constexpr const char* kBoardEmail = "kestrel@example.org";

void Add(std::vector<ScriptKey>& keys, std::string name, std::string sent, std::string pcCodes) {
  keys.push_back({std::move(name), std::move(sent), std::move(pcCodes), false});
}

void Down(std::vector<ScriptKey>& keys) {
  // The length is given because the first byte is zero: read as a plain C string, the codes would
  // come out empty.
  Add(keys, "Down", "\x1b[B", std::string("\0\x50", 2));
}
void Enter(std::vector<ScriptKey>& keys) {
  Add(keys, "Enter", "\r", "\r");
}
void Esc(std::vector<ScriptKey>& keys) {
  // Bypasses Add, which sets loneEsc to false.
  keys.push_back({"Esc", "\x1b", "\x1b", true});
}

void TypeText(std::vector<ScriptKey>& keys, std::string_view text) {
  for (char c : text) Add(keys, std::string("typed ") + c, std::string(1, c), std::string(1, c));
}

// Opens the highlighted form, fills its first two fields, leaves it.
void FillTwoFields(std::vector<ScriptKey>& keys, std::string_view first, std::string_view second) {
  Enter(keys);
  TypeText(keys, first);
  Enter(keys);
  TypeText(keys, second);
  Esc(keys);
}

}  // namespace

std::vector<ScriptKey> TypicalSessionKeys() {
  std::vector<ScriptKey> keys;
  Down(keys);
  Down(keys);  // rip
  FillTwoFields(keys, kRipHandle, kRipName);
  for (int i = 0; i < 3; ++i) Down(keys);  // bbs
  FillTwoFields(keys, kBoardOperator, kBoardEmail);
  // FillTwoFields has already left the form with its own Esc, so this one acts on the menu.
  Esc(keys);  // to the saving screen
  Add(keys, "the key on the saving screen", " ", " ");
  return keys;
}

std::vector<ExpectedFile> TypicalSessionFiles() {
  return {{"rip_app.qel", {kRipHandle, kRipName}}, {"bbs_app.qel", {kBoardOperator, kBoardEmail}}};
}

}  // namespace bench
