#include <gtest/gtest.h>

#include <QString>

#include "scene/errors.h"
#include "scene/ui.h"

namespace quelvo {
namespace {

TEST(HeaderText, ShiftJisUpToTheFirstNul) {
  struct Case {
    std::string bytes;
    QString text;
  };
  const Case cases[] = {
      {"LAN     ", "LAN     "},                                      // trailing blanks kept
      {std::string("AB\0CD", 5), "AB"},                              // cut at the first NUL
      {"\xb1\xb2", QString::fromUtf8("ｱｲ")},                         // half-width katakana
      {"\x89\x71\x90\xaf", QString::fromUtf8("衛星")},               // double-byte characters
      {"A\x82", QString("A") + QChar(QChar::ReplacementCharacter)},  // lone lead byte
      {"<b>x</b>", "<b>x</b>"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HeaderText(c.bytes), c.text) << c.bytes;
}

// Text from a file or a file name, written to a terminal or a message box:
// what a terminal would obey is written out, text is left as it is.
TEST(ControlsEscaped, WritesOutControlsAndBytesThatAreNotUtf8) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"plain/path-1.csv", "plain/path-1.csv"},
      {"\x1b]0;pwned\x07\x1b[2J", "\\x1b]0;pwned\\x07\\x1b[2J"},
      {"a\nb\rc\td\x7f", "a\\nb\\rc\\td\\x7f"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\xc2\x9b"
       "2J \xc2\x85",
       "\\u009b2J \\u0085"},                    // C1 controls
      {"日本語 ｶﾀｶﾅ é 🌱", "日本語 ｶﾀｶﾅ é 🌱"},   // UTF-8 text as it is
      {"caf\xe9 \x83\x65", "caf\\xe9 \\x83e"},  // Latin-1, Shift-JIS bytes
      {"\xc2", "\\xc2"},                        // a sequence cut short
      {"\xe3\x81", "\\xe3\\x81"},
      {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // beyond U+10FFFF
      {"\xf0\x9f\x8c", "\\xf0\\x9f\\x8c"},
  };
  for (const auto& c : cases) EXPECT_EQ(ControlsEscaped(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace quelvo
