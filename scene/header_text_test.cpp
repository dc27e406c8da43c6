#include <gtest/gtest.h>

#include <QString>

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

}  // namespace
}  // namespace quelvo
