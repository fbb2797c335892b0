// The lookup of window texts written in plain C++.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "text/translation.h"

namespace tolmek::text {
namespace {

// Counts the calls of English. It is atomic because the thread test reaches English from several
// threads at once.
std::atomic<int> lookups{0};

// The same source has a different answer in each context, so a lookup that ignored the context
// would show. An empty string means there is no translation, and Tr then returns the source.
std::string English(const char* context, const char* source) {
  ++lookups;
  if (std::strcmp(context, "Listing") == 0 && std::strcmp(source, "移動") == 0) return "Move";
  if (std::strcmp(context, "Alarm") == 0 && std::strcmp(source, "移動") == 0) return "Motion";
  return {};
}

std::string Simplified(const char*, const char* source) {
  return std::strcmp(source, "移動") == 0 ? "移动" : "";
}

class Translation : public ::testing::Test {
 protected:
  void SetUp() override { lookups = 0; }
  // The lookup set by one test would otherwise still be in place for the next one.
  void TearDown() override { SetTextLookup(nullptr); }
};

TEST_F(Translation, WithoutLookupTheTextIsAsWritten) {
  const char* source = "移動";
  // EXPECT_EQ on two char pointers compares addresses, so this asks for the very pointer that was
  // passed in, not an equal text.
  EXPECT_EQ(Tr("Listing", source), source);
  EXPECT_STREQ(TOLMEK_TEXT("Listing", "移動"), "移動");
}

TEST_F(Translation, LookupByContextAndSourceFallsBackToTheSource) {
  SetTextLookup(&English);
  EXPECT_STREQ(Tr("Listing", "移動"), "Move");
  EXPECT_STREQ(Tr("Alarm", "移動"), "Motion");
  const char* untranslated = "繞線";
  EXPECT_EQ(Tr("Listing", untranslated), untranslated);
}

TEST_F(Translation, AnswerIsKeptPerPlaceAndForgottenWithANewLookup) {
  SetTextLookup(&English);
  const char* context = "Listing";
  const char* source = "移動";
  const char* first = Tr(context, source);
  EXPECT_EQ(Tr(context, source), first);
  // The second call with the same two pointers was answered without asking English again.
  EXPECT_EQ(lookups.load(), 1);

  // Setting another lookup must drop the kept "Move", or the next line would still see it.
  SetTextLookup(&Simplified);
  EXPECT_STREQ(Tr(context, source), "移动");
  SetTextLookup(nullptr);
  EXPECT_EQ(Tr(context, source), source);
}

TEST_F(Translation, ThreadsLookUpTogether) {
  SetTextLookup(&English);
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        // Both contexts alternate in every thread, so an answer kept for the wrong context would
        // be counted.
        if (std::strcmp(Tr("Listing", "移動"), "Move") != 0) ++wrong;
        if (std::strcmp(Tr("Alarm", "移動"), "Motion") != 0) ++wrong;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace tolmek::text
