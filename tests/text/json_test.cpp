/*
 * Pins down the JSON reader and writer from both sides. The reading tests check that numbers keep
 * their source text, that nested values sit under the right parent, and that malformed, too deep
 * or duplicate-key input is refused with a message that says why and where. The last test writes a
 * document, checks the text, then parses it again, so it depends on both halves agreeing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "text/json.h"

namespace tolmek::text {
namespace {

TEST(Json, ParsesDocumentsAndKeepsNumberTokens) {
  Json doc;
  std::string error;
  ASSERT_TRUE(ParseJson(R"( {"a": [1, -0.0, 2.5e-3, true, false, null, 18446744073709551616], "s": "x\"\\\/\n\u00e9\ud83d\ude00"} )", doc,
                        error))
      << error;
  const Json* a = doc.Find("a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->items.size(), 7u);
  EXPECT_EQ(a->items[0].kind, Json::Kind::Number);
  EXPECT_EQ(a->items[0].text, "1");
  EXPECT_EQ(a->items[1].text, "-0.0");
  EXPECT_EQ(a->items[2].text, "2.5e-3");
  EXPECT_TRUE(a->items[3].boolean);
  EXPECT_FALSE(a->items[4].boolean);
  EXPECT_EQ(a->items[4].kind, Json::Kind::Bool);
  EXPECT_EQ(a->items[5].kind, Json::Kind::Null);
  EXPECT_EQ(a->items[6].text, "18446744073709551616");  // past 64 bits: still the token
  EXPECT_EQ(doc.Find("s")->text, "x\"\\/\n\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(doc.Find("missing"), nullptr);
  ASSERT_EQ(doc.members.size(), 2u);
  EXPECT_EQ(doc.members[0].key, "a");
  EXPECT_EQ(doc.members[1].key, "s");
}

TEST(Json, NestedValuesLandInTheirParents) {
  Json doc;
  std::string error;
  ASSERT_TRUE(ParseJson(R"([{"k": [[], {}, [2]]}, 3, {"x": {"y": "z"}}])", doc, error)) << error;
  ASSERT_EQ(doc.kind, Json::Kind::Array);
  ASSERT_EQ(doc.items.size(), 3u);
  const Json* k = doc.items[0].Find("k");
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(k->items.size(), 3u);
  EXPECT_EQ(k->items[0].kind, Json::Kind::Array);
  EXPECT_TRUE(k->items[0].items.empty());
  EXPECT_EQ(k->items[1].kind, Json::Kind::Object);
  // at() makes a missing element throw, which fails the test, where [] would read out of bounds.
  EXPECT_EQ(k->items[2].items.at(0).text, "2");
  EXPECT_EQ(doc.items[1].text, "3");
  EXPECT_EQ(doc.items[2].Find("x")->Find("y")->text, "z");
}

TEST(Json, RefusesBadInput) {
  // Besides broken syntax, the list holds lone surrogates as escapes, an overlong UTF-8 form (C0
  // 80), a surrogate encoded as bytes (ED A0 80), a byte order mark and comments.
  const char* bad[] = {"",        "{",          "[1,]",      "{\"a\" 1}",   "01",         "1.",
                       "-",       ".5",         "1e",        "\"\\x\"",     "\"\\ud800\"", "\"\\udc00\"",
                       "tru",     "[1] [2]",    "{\"a\":1,}", "\"a\nb\"",   "\"\xC0\x80\"", "\"\xED\xA0\x80\"",
                       "NaN",     "Infinity",   "'a'",       "{a: 1}",     "[1] // c",   "/* c */ 1",
                       "\xEF\xBB\xBF{}", "+1", "0x10",       "[1 2]"};
  for (const char* text : bad) {
    Json doc;
    std::string error;
    EXPECT_FALSE(ParseJson(text, doc, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  Json doc;
  std::string error;
  // The parser underneath stops at a NUL byte; the text after it counts.
  EXPECT_FALSE(ParseJson(std::string("[1]\0", 4), doc, error));
  // The explicit length carries the string past its first NUL; built from the bare literal it
  // would be just "{}", which is valid.
  EXPECT_FALSE(ParseJson(std::string("{}\0{\"a\": 1}", 12), doc, error));
  EXPECT_FALSE(ParseJson(std::string("\"a\0\"", 4), doc, error));
  // These brackets are also unclosed, so the check for "deep" below shows that the depth limit is
  // reported and not the early end.
  EXPECT_FALSE(ParseJson(std::string(kJsonMaxDepth + 2, '['), doc, error));
  EXPECT_NE(error.find("deep"), std::string::npos);
  // Balanced input on both sides of the limit: one level over is refused, exactly kJsonMaxDepth is
  // accepted.
  EXPECT_FALSE(ParseJson(std::string(kJsonMaxDepth + 1, '[') + std::string(kJsonMaxDepth + 1, ']'), doc, error));
  EXPECT_TRUE(ParseJson(std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']'), doc, error)) << error;
}

TEST(Json, RefusesAMemberNameGivenTwice) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {R"({"a": 1, "a": 2})", false},
      {R"({"a": 1, "b": {"a": 2}})", true},  // another object
      {R"({"b": {"a": 1, "a": 1}})", false},
      {R"([{"a": 1}, {"a": 2}])", true},
      {R"({"a": 1, "\u0061": 2})", false},  // the same name once decoded
      {R"({"": 1, "": 2})", false},
  };
  for (const Case& c : cases) {
    Json doc;
    std::string error;
    EXPECT_EQ(ParseJson(c.text, doc, error), c.ok) << c.text;
    if (!c.ok) {
      // Ties the refusal to the repeated name, so a case with a mere syntax slip would not pass.
      EXPECT_NE(error.find("twice"), std::string::npos) << c.text << ": " << error;
    }
  }
}

TEST(Json, ErrorNamesThePlace) {
  Json doc;
  std::string error;
  EXPECT_FALSE(ParseJson("{\n  \"a\": [1, tru]\n}", doc, error));
  EXPECT_NE(error.find("line 2, column 15"), std::string::npos) << error;
  EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
}

TEST(Json, WritesFloatsInTheirShortestFormAndStringsThatReadBack) {
  JsonDocument out = JsonDocument::object();
  // Nine bytes: five ASCII ones, three for 線, and FF, which is not valid UTF-8 and is expected
  // back as U+FFFD (EF BF BD).
  out["s"] = std::string("q\"b\\\x01線\xFF", 9);
  // Covers a negative zero, the largest finite float, the smallest subnormal (1e-45f rounds to it)
  // and 2^24.
  out["f"] = JsonDocument::array({0.1f, -0.0f, 18.0f, 3.4028235e38f, 1e-45f, 16777216.0f});
  out["i"] = 600;
  const std::string text = WriteJson(out);
  EXPECT_NE(text.find(R"("s": "q\"b\\\u0001線)" "\xEF\xBF\xBD" R"(")"), std::string::npos) << text;
  // The comma pins the end of the number: 0.1f widened to double would print as
  // 0.10000000149011612 and not match.
  EXPECT_NE(text.find("0.1,"), std::string::npos) << text;
  EXPECT_NE(text.find("-0.0,"), std::string::npos) << text;
  EXPECT_NE(text.find("18.0,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"i\": 600"), std::string::npos) << text;
  // "s" was added first but sorts after "f", so sorted output would fail here.
  EXPECT_LT(text.find("\"s\""), text.find("\"f\""));  // members in the order written

  Json doc;
  std::string error;
  ASSERT_TRUE(ParseJson(text, doc, error)) << error;
  EXPECT_EQ(doc.Find("s")->text, "q\"b\\\x01線\xEF\xBF\xBD");
  const Json* f = doc.Find("f");
  ASSERT_EQ(f->items.size(), 6u);
  const float expected[] = {0.1f, -0.0f, 18.0f, 3.4028235e38f, 1e-45f, 16777216.0f};
  for (int i = 0; i < 6; ++i) {
    const float back = std::strtof(f->items[i].text.c_str(), nullptr);
    EXPECT_EQ(back, expected[i]) << f->items[i].text;
    // -0.0f == 0.0f is true, so the sign needs its own check.
    EXPECT_EQ(std::signbit(back), std::signbit(expected[i])) << f->items[i].text;
  }
}

}  // namespace
}  // namespace tolmek::text
