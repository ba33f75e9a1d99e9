/*
 * Drives EditLine with keys queued on a headless console and checks its result, the stored text,
 * the cells and the cursor. An edit ends here in one of two ways: an ending key makes Edit return,
 * or the queue runs dry and EditUntilKeysRunOut catches the exception, which leaves the field on
 * screen as it stood in mid-edit. The fixture's window is open but undrawn, so the cells around
 * the field stay blank and a stray write shows. Screen and keys last through a test, so later
 * steps build on earlier ones.
 */
#include "toolkit/line_editor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "screen/headless_console.h"
#include "screen/key_codes.h"
#include "support/test_case.h"
#include "toolkit/window.h"
#include "toolkit_fixture.h"

namespace toolkit {
namespace {

constexpr char kDot = '\xFA';  // ·
constexpr std::uint8_t kFieldAttr = 0x0B;

// The options as the form editor passes them, for a field `maxLength` wide.
EditOptions FormFieldOptions(int maxLength) {
  return {.maxLength = static_cast<std::uint16_t>(maxLength),
          .fillChar = kDot,
          .returnExtendedKeys = true,
          .returnOnEsc = true};
}

// An open, undrawn window with its frame at column 3, row 2 and an interior
// 74 columns wide (screen columns 4-77).
class LineEditorTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // The frame corners are screen coordinates, so window column c, row r is screen column 3 + c,
    // row 2 + r.
    window = Init(3, 2, 78, 12, "", DarkScheme, SingleFrame, 0, false);
    // The window has to be open, since EditLine on an unopened one gives up before reading a key.
    // With no drawing, title or shadow the screen stays blank.
    window->Open(false, 0, 0);
  }

  std::uint8_t Edit(int column, int row, PString& value, const EditOptions& options) {
    return EditLine(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row), value,
                    options, *window);
  }
  std::uint8_t Edit(int column, int row, PString& value, int maxLength) {
    return Edit(column, row, value, FormFieldOptions(maxLength));
  }

  // Runs the editor until the keys run out, leaving its screen to look at.
  void EditUntilKeysRunOut(int column, int row, PString& value, const EditOptions& options) {
    EXPECT_THROW(Edit(column, row, value, options), screen::KeysExhausted);
  }
  void EditUntilKeysRunOut(int column, int row, PString& value, int maxLength) {
    EditUntilKeysRunOut(column, row, value, FormFieldOptions(maxLength));
  }

  // `cells` from screen column `first` on `row`, each in the field's colour,
  // with the cells on both sides untouched.
  void ExpectField(int first, int row, const std::string& cells) {
    const int last = first + static_cast<int>(cells.size()) - 1;
    for (int column = first; column <= last; ++column) {
      EXPECT_EQ(CharAt(column, row), static_cast<std::uint8_t>(cells[column - first])) << column;
      EXPECT_EQ(AttrAt(column, row), kFieldAttr) << column;
    }
    // The neighbours must still be blank, so this only suits a field with a column free on each
    // side and nothing else drawn there.
    for (int column : {first - 1, last + 1}) {
      EXPECT_EQ(CharAt(column, row), ' ') << "outside the field at " << column;
      EXPECT_EQ(AttrAt(column, row), 0x07) << "outside the field at " << column;
    }
  }
  void ExpectCursor(int column, int row) {
    EXPECT_EQ(console.machine().cursor.column, column);
    EXPECT_EQ(console.machine().cursor.row, row);
  }

  WindowPtr window;
};

TEST_F(LineEditorTest, EndingKeysGiveTheirResultAndStoreTheText) {
  // The ending key as it comes in; what Edit returns.
  const support::TestCase<std::string, std::uint8_t> cases[] = {
      {"\r", 0, "Enter"},
      {"\x1B", 27, "Esc"},
      {screen::ExtendedKey(72), 72, "Up"},
      {screen::ExtendedKey(80), 80, "Down"},
      {screen::ExtendedKey(73), 73, "PgUp"},
      {screen::ExtendedKey(81), 81, "PgDn"},
      {screen::ExtendedKey(82), 82, "Ins"},
  };
  support::ForEachCase(cases, [&](const std::string& key, std::uint8_t result) {
    // Takes away the z that the case before left in the queue; it would otherwise be typed into
    // this text.
    console.machine().keys.clear();
    console.PushKeys("cd" + key + "z");  // the "z" for whoever reads next
    PString value = "ab";
    EXPECT_EQ(Edit(5, 3, value, 10), result);
    EXPECT_EQ(value, PString("abcd"));
    // One key left means the whole ending key was read and nothing after it. This is an ASSERT
    // because front() needs a key to be there.
    ASSERT_EQ(console.machine().keys.size(), 1u);
    EXPECT_EQ(console.machine().keys.front(), 'z');
  });
}

TEST_F(LineEditorTest, FieldShowsTextThenFillCharactersWithTheCursorAfterTheText) {
  PString value = "abc";
  // Column 5, row 3 of the window: screen column 8, row 5.
  EditUntilKeysRunOut(5, 3, value, 6);
  ExpectField(8, 5, std::string("abc") + kDot + kDot + kDot);
  ExpectCursor(11, 5);
  EXPECT_EQ(value, PString("abc"));

  console.PushKeys("de");
  EditUntilKeysRunOut(5, 3, value, 6);
  ExpectField(8, 5, std::string("abcde") + kDot);
  ExpectCursor(13, 5);
}

TEST_F(LineEditorTest, FieldIsRedrawnAfterADroppedKey) {
  PString value = "abc";
  EditUntilKeysRunOut(5, 3, value, 6);
  screen::PutCell(9, 5, '#', 0x4F);
  console.PushKeys("\x01");
  EditUntilKeysRunOut(5, 3, value, 6);
  ExpectField(8, 5, std::string("abc") + kDot + kDot + kDot);
}

TEST_F(LineEditorTest, BackspaceRemovesTheLastCharacterAndNothingFromAnEmptyText) {
  // The text and the keys; the text stored.
  const support::TestCase<std::pair<std::string, std::string>, std::string> cases[] = {
      {{"abc", "\b\r"}, "ab"},
      {{"abc", "\b\b\b\b\b\r"}, ""},
      {{"", "\b\bx\r"}, "x"},
      {{"abc", "\bz\r"}, "abz"},
  };
  // Five backspaces on three characters leave an empty text, and the x typed after two backspaces
  // on an empty text still becomes its first character.
  support::ForEachCase(cases, [&](const auto& in, const std::string& stored) {
    console.PushKeys(in.second);
    PString value(in.first);
    EXPECT_EQ(Edit(5, 3, value, 6), 0);
    EXPECT_EQ(value, PString(stored));
  });
  // Nothing ends this edit, so the screen can be checked: the cell of the removed c shows the fill
  // character again.
  console.PushKeys("abc\b");
  PString value;
  EditUntilKeysRunOut(5, 3, value, 6);
  ExpectField(8, 5, std::string("ab") + kDot + kDot + kDot + kDot);
}

TEST_F(LineEditorTest, FullFieldDropsCharactersWithTheCursorJustRightOfIt) {
  PString value = "abc";
  console.PushKeys("de");
  EditUntilKeysRunOut(5, 3, value, 3);
  ExpectField(8, 5, "abc");
  ExpectCursor(11, 5);
  console.PushKeys("d\r");
  EXPECT_EQ(Edit(5, 3, value, 3), 0);
  EXPECT_EQ(value, PString("abc"));
}

TEST_F(LineEditorTest, CharactersAcceptedByTheNumericOption) {
  // Whether numeric only, and the keys; the text stored.
  const support::TestCase<std::pair<bool, std::string>, std::string> cases[] = {
      {{true, "1a-,2..3.\r"}, "12..3."},
      {{true, ".9 0\xFA\r"}, ".90"},
      {{false, "a\x01\x1F\tb\r"}, "ab"},
      {{false, "1a-, \xFA\xFF\r"}, "1a-, \xFA\xFF"},
  };
  // The numeric option keeps digits and points, even several points, and drops the rest, space and
  // minus included. Without it the control characters are dropped, tab among them, while \xFA is
  // taken as text although it is also the fill character.
  support::ForEachCase(cases, [&](const auto& in, const std::string& stored) {
    const EditOptions o = {.maxLength = 20,
                           .fillChar = kDot,
                           .numericOnly = in.first,
                           .returnExtendedKeys = true,
                           .returnOnEsc = true};
    console.PushKeys(in.second);
    PString value;
    EXPECT_EQ(Edit(5, 3, value, o), 0);
    EXPECT_EQ(value, PString(stored));
  });
}

TEST_F(LineEditorTest, MaskedFieldShowsOneMaskCharacterPerCharacter) {
  const EditOptions o = {.maxLength = 6,
                         .fillChar = kDot,
                         .maskChar = '*',
                         .masked = true,
                         .returnExtendedKeys = true,
                         .returnOnEsc = true};
  PString value = "abc";
  EditUntilKeysRunOut(5, 3, value, o);
  ExpectField(8, 5, std::string("***") + kDot + kDot + kDot);
  ExpectCursor(11, 5);
  console.PushKeys("d\r");
  EXPECT_EQ(Edit(5, 3, value, o), 0);
  EXPECT_EQ(value, PString("abcd"));
}

// Esc goes back to the text the edit began with: abc becomes abcde, then abc again, then abcf.
// With startEmpty that text is empty, so the result is f. The keys are split into two literals
// because \x1B followed by f would be read as a single hex escape.
TEST_F(LineEditorTest, EscWithoutReturnOnEscResetsTheTextAndEditingGoesOn) {
  // Whether the field starts empty, and the keys; the text stored.
  const support::TestCase<std::pair<bool, std::string>, std::string> cases[] = {
      {{false,
        "de\x1B"
        "f\r"},
       "abcf"},
      {{true,
        "de\x1B"
        "f\r"},
       "f"},
      {{true, "x\r"}, "x"},
      {{false, "\b\b\x1B\r"}, "abc"},
  };
  support::ForEachCase(cases, [&](const auto& in, const std::string& stored) {
    const EditOptions o = {.maxLength = 6,
                           .fillChar = kDot,
                           .startEmpty = in.first,
                           .returnExtendedKeys = true,
                           .returnOnEsc = false};
    console.PushKeys(in.second);
    PString value = "abc";
    EXPECT_EQ(Edit(5, 3, value, o), 0);
    EXPECT_EQ(value, PString(stored));
  });
  const EditOptions o = {
      .maxLength = 6, .fillChar = kDot, .returnExtendedKeys = true, .returnOnEsc = false};
  PString value = "abc";
  console.PushKeys("de\x1B");
  EditUntilKeysRunOut(5, 3, value, o);
  ExpectField(8, 5, std::string("abc") + kDot + kDot + kDot);
  ExpectCursor(11, 5);
}

TEST_F(LineEditorTest, ExtendedKeysAreIgnoredWithoutReturnExtendedKeys) {
  const EditOptions o = {
      .maxLength = 6, .fillChar = kDot, .returnExtendedKeys = false, .returnOnEsc = true};
  console.PushKeys("a");
  console.PushExtendedKey(72);
  console.PushExtendedKey('Q');  // a scan code that is also a letter
  // 13 is also the code of Enter. Taken for it, this key would end the edit with only the a
  // stored.
  console.PushExtendedKey(13);
  console.PushKeys("b\r");
  PString value;
  EXPECT_EQ(Edit(5, 3, value, o), 0);
  EXPECT_EQ(value, PString("ab"));
}

TEST_F(LineEditorTest, ZeroLengthFieldShowsNothingAndAcceptsNothing) {
  PString value = "abc";
  console.PushKeys("xy");
  // The text is cut to nothing and no cell is written; the cursor still goes to the field's first
  // column, 3 + 5 = 8.
  EditUntilKeysRunOut(5, 3, value, 0);
  EXPECT_EQ(CharAt(8, 5), ' ');
  EXPECT_EQ(AttrAt(8, 5), 0x07);
  ExpectCursor(8, 5);
  console.PushKeys("xy\r");
  EXPECT_EQ(Edit(5, 3, value, 0), 0);
  EXPECT_EQ(value, PString(""));
}

TEST_F(LineEditorTest, LongerValueIsCutToMaxLengthBeforeAnyKey) {
  PString value = "abcdef";
  EditUntilKeysRunOut(5, 3, value, 4);
  // No key has been read, so the cut was stored on entry and not by an ending key.
  EXPECT_EQ(value, PString("abcd"));
  ExpectField(8, 5, "abcd");

  const EditOptions o = {
      .maxLength = 4, .fillChar = kDot, .returnExtendedKeys = true, .returnOnEsc = false};
  value = "abcdef";
  // The edit begins with abcd, becomes ab, then abx, and Esc brings back abcd: the reset uses the
  // cut text, not the caller's abcdef.
  console.PushKeys("\b\bx\x1B\r");
  EXPECT_EQ(Edit(5, 3, value, o), 0);
  EXPECT_EQ(value, PString("abcd"));
}

TEST_F(LineEditorTest, FieldIsNarrowedToEndAtTheLastInteriorColumn) {
  // Column 70 of an interior 74 wide: 5 cells, screen columns 73-77.
  PString value;
  // f and g are dropped although maxLength allows ten, because typing stops at the five cells that
  // fit.
  console.PushKeys("abcdefg");
  EditUntilKeysRunOut(70, 1, value, 10);
  ExpectField(73, 3, "abcde");
  EXPECT_EQ(CharAt(78, 3), ' ') << "the right frame column";
  ExpectCursor(78, 3);
  console.PushKeys("abcdefg\r");
  EXPECT_EQ(Edit(70, 1, value, 10), 0);
  EXPECT_EQ(value, PString("abcde"));
}

// The caller's width allowed eight characters, the window only five.
TEST_F(LineEditorTest, TextLongerThanTheNarrowedFieldShowsItsFirstCells) {
  PString value = "abcdefgh";
  EditUntilKeysRunOut(70, 1, value, 10);
  EXPECT_EQ(value, PString("abcdefgh")) << "the cut at entry uses the caller's width";
  ExpectField(73, 3, "abcde");
  ExpectCursor(78, 3);
  // Eight characters are already more than five cells, so x is dropped; the backspace then takes
  // the h, which was never visible.
  console.PushKeys("x\b\r");
  EXPECT_EQ(Edit(70, 1, value, 10), 0);
  EXPECT_EQ(value, PString("abcdefg"));
  for (int column = 78; column <= 80; ++column) EXPECT_EQ(CharAt(column, 3), ' ') << column;
}

TEST_F(LineEditorTest, UnopenedWindowReadsNoKeyAndKeepsTheValue) {
  WindowPtr unopened = Init(3, 2, 78, 12, "", DarkScheme, SingleFrame, 0, false);
  console.PushKeys("x\r");
  PString value = "abcdef";
  // Called directly because Edit passes the fixture's open window. The limit of 4 would cut abcdef
  // if the value were touched.
  const std::uint8_t result = EditLine(5, 3, value, FormFieldOptions(4), *unopened);
  EXPECT_EQ(result, 27) << "ends as Esc would";
  EXPECT_EQ(value, PString("abcdef"));
  EXPECT_EQ(console.machine().keys.size(), 2u);
  EXPECT_EQ(CharAt(8, 5), ' ');
  EXPECT_EQ(AttrAt(8, 5), 0x07);
}

TEST_F(LineEditorTest, WaitsForAKeyThatArrivesLater) {
  // Two seconds on the console's own clock, in nanoseconds; Now() below shows that the edit lasted
  // until then.
  console.ScheduleKeys(2'000'000'000, "q\r");
  PString value;
  EXPECT_EQ(Edit(5, 3, value, 6), 0);
  EXPECT_EQ(value, PString("q"));
  EXPECT_GE(console.Now(), 2'000'000'000);
}

TEST(LeftStr, KeepsTheFirstCharacters) {
  const support::TestCase<int, PString> cases[] = {
      {3, "abc"}, {1, "a"}, {0, ""}, {-5, ""}, {6, "abcdef"}};
  // A negative count gives an empty string like 0, and a count equal to the length gives the whole
  // text.
  support::ExpectAllMatch(cases, [](int n) { return LeftStr("abcdef", n); });
}

}  // namespace
}  // namespace toolkit
