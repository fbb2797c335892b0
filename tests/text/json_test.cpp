#include <gtest/gtest.h>

#include "text/json.h"

namespace tolmek::text {
namespace {

TEST(Json, ParsesDocumentsAndKeepsNumberTokens) {
  Json doc;
  std::string error;
  ASSERT_TRUE(ParseJson(R"( {"a": [1, -0, 2.5e-3, true, false, null], "s": "x\"\\\/\n\u00e9\ud83d\ude00"} )", doc,
                        error))
      << error;
  const Json* a = doc.Find("a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->items.size(), 6u);
  EXPECT_EQ(a->items[1].text, "-0");
  EXPECT_EQ(a->items[2].text, "2.5e-3");
  EXPECT_TRUE(a->items[3].boolean);
  EXPECT_EQ(a->items[5].kind, Json::Kind::Null);
  EXPECT_EQ(doc.Find("s")->text, "x\"\\/\n\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(doc.Find("missing"), nullptr);
}

TEST(Json, RefusesBadInput) {
  const char* bad[] = {"",        "{",          "[1,]",      "{\"a\" 1}",   "01",         "1.",
                       "-",       ".5",         "1e",        "\"\\x\"",     "\"\\ud800\"", "\"\\udc00\"",
                       "tru",     "[1] [2]",    "{\"a\":1,}", "\"a\nb\"",   "\"\xC0\x80\"", "\"\xED\xA0\x80\""};
  for (const char* text : bad) {
    Json doc;
    std::string error;
    EXPECT_FALSE(ParseJson(text, doc, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  Json doc;
  std::string error;
  EXPECT_FALSE(ParseJson(std::string(kJsonMaxDepth + 2, '['), doc, error));
  EXPECT_NE(error.find("deep"), std::string::npos);
  EXPECT_TRUE(ParseJson(std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']'), doc, error));
}

TEST(Json, WritesStringsThatReadBack) {
  std::string out;
  AppendJsonString(out, std::string("q\"b\\\x01線\xFF", 9));
  EXPECT_EQ(out, "\"q\\\"b\\\\\\u0001線\xEF\xBF\xBD\"");
  Json doc;
  std::string error;
  ASSERT_TRUE(ParseJson(out, doc, error)) << error;
  EXPECT_EQ(doc.text, "q\"b\\\x01線\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tolmek::text
