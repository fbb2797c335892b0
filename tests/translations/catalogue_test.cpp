// The translation catalogues: the checker on small catalogues, then the
// committed catalogues against what lupdate finds in the sources now.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/translations/catalogue_check.h"

namespace tolmek::testing {
namespace {

// Wraps the given message elements in a minimal catalogue with a single context, so a case only
// has to spell out its messages.
QByteArray Catalogue(const char* language, const char* messages) {
  return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" language=\"") +
         language + "\" sourcelanguage=\"zh_TW\">\n<context>\n    <name>tolmek::app::ConnectBar</name>\n" + messages +
         "</context>\n</TS>\n";
}

// One catalogue and the fault kinds expected from it, in the order they are reported. The name
// becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct CheckCase {
  const char* name;
  const char* language;
  const char* messages;
  QStringList kinds;
};

// Printf arguments are consumed by position, so swapping "%d" and "%.3f" is a fault: the lists are
// {%d, %.3f} and {%.3f, %d}. Qt's arguments carry their number, so "line %2 of %1" sorts to the
// same {%1, %2} as its source and passes.
std::vector<CheckCase> CheckCases() {
  return {
      {"Complete", "en",
       "<message><source>IP鏈接</source><translation>IP link</translation></message>"
       "<message><source>%03d 移動     速度:%.3f%% </source><translation>%03d Move     speed:%.3f%% </translation></message>",
       {}},
      {"SimplifiedMayBeChinese", "zh_CN",
       "<message><source>IP鏈接</source><translation>IP链接</translation></message>", {}},
      {"Unfinished", "en",
       "<message><source>IP鏈接</source><translation type=\"unfinished\"></translation></message>", {"unfinished"}},
      {"EmptyTranslation", "zh_CN", "<message><source>IP鏈接</source><translation></translation></message>",
       {"unfinished"}},
      {"Vanished", "en",
       "<message><source>IP鏈接</source><translation type=\"vanished\">IP link</translation></message>", {"vanished"}},
      {"Obsolete", "en",
       "<message><source>IP鏈接</source><translation type=\"obsolete\">IP link</translation></message>", {"vanished"}},
      {"PrintfConversionDropped", "en",
       "<message><source>%03d 移動</source><translation>Move</translation></message>", {"placeholders"}},
      {"PrintfConversionsSwapped", "en",
       "<message><source>%d 圈 %.3f</source><translation>%.3f turns %d</translation></message>", {"placeholders"}},
      {"PrintfPrecisionChanged", "zh_CN",
       "<message><source>速度:%.3f%%</source><translation>速度:%.2f%%</translation></message>", {"placeholders"}},
      {"PercentSignLost", "zh_CN",
       "<message><source>速度:%.3f%%</source><translation>速度:%.3f</translation></message>", {"placeholders"}},
      {"QtArgumentsReordered", "en",
       "<message><source>%1 的第 %2 行</source><translation>line %2 of %1</translation></message>", {}},
      {"QtArgumentLost", "en",
       "<message><source>%1 的第 %2 行</source><translation>line %2</translation></message>", {"placeholders"}},
      {"ChineseInEnglish", "en", "<message><source>IP鏈接</source><translation>IP链接</translation></message>",
       {"chinese"}},
      {"ChinesePunctuationInEnglish", "en",
       "<message><source>刪除嗎？</source><translation>Delete？</translation></message>", {"chinese"}},
  };
}

class CatalogueCheck : public ::testing::TestWithParam<CheckCase> {};

// The whole list of kinds is compared, so a surplus fault fails a case just as a missing one does.
// The context check shows that the name read ahead of the messages reaches each fault.
TEST_P(CatalogueCheck, FindsTheFaultsOfTheCase) {
  const CheckCase& c = GetParam();
  QStringList kinds;
  for (const CatalogueFault& f : CheckCatalogue(Catalogue(c.language, c.messages))) {
    kinds << f.kind;
    EXPECT_EQ(f.context, QStringLiteral("tolmek::app::ConnectBar"));
  }
  EXPECT_EQ(kinds, c.kinds) << kinds.join(QLatin1Char(',')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, CatalogueCheck, ::testing::ValuesIn(CheckCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The text ends inside an open message, so the reader reports an error and the half-read message
// is never judged. The one fault is the parse error itself.
TEST(CatalogueCheck, BrokenCatalogueIsAFault) {
  const auto faults = CheckCatalogue("<TS><context><name>x</name><message>");
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].kind, QStringLiteral("unreadable"));
}

TEST(Placeholders, PrintfInOrderQtSorted) {
  EXPECT_EQ(Placeholders(QStringLiteral("文件號:%02d 文件名:%-8s 速度:%.3f%%")),
            (QStringList{"%02d", "%-8s", "%.3f", "%%"}));
  // The sort compares characters, and "L" comes after the digits, which puts "%L3" last here.
  EXPECT_EQ(Placeholders(QStringLiteral("%2 / %1 / %L3")), (QStringList{"%1", "%2", "%L3"}));
  EXPECT_EQ(Placeholders(QStringLiteral("ON %.2f秒 %d")), (QStringList{"%.2f", "%d"}));
  EXPECT_TRUE(Placeholders(QStringLiteral("100 圈")).isEmpty());
}

// The committed catalogue of a language, brought up to date with the
// sources in a temporary copy: whatever lupdate adds is a text without a
// translation, whatever it marks vanished a text no source has.
class CommittedCatalogue : public ::testing::TestWithParam<const char*> {};

// Runs lupdate on a copy in dir and returns the updated bytes, leaving the committed file
// untouched. An empty result means that copying, running or reading failed; the caller must check
// for it before judging the content.
QByteArray UpdatedCopy(const QString& committed, const QTemporaryDir& dir) {
  const QString copy = dir.filePath(QFileInfo(committed).fileName());
  if (!QFile::copy(committed, copy)) return {};
  // Options and sources each arrive as one string separated by "|". Skipping empty parts keeps an
  // empty list or a trailing separator from becoming an empty argument to lupdate.
  QStringList arguments = QString::fromUtf8(TOLMEK_LUPDATE_OPTIONS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
  arguments += QString::fromUtf8(TOLMEK_TEXT_SOURCES).split(QLatin1Char('|'), Qt::SkipEmptyParts);
  // lupdate takes the names after -ts as the catalogues to update, so the copy must follow it,
  // behind the sources.
  arguments << QStringLiteral("-ts") << copy;
  QProcess lupdate;
  // Relative source paths are resolved from the source root, wherever the test itself was started.
  lupdate.setWorkingDirectory(QString::fromUtf8(TOLMEK_SOURCE_DIR));
  lupdate.start(QString::fromUtf8(TOLMEK_LUPDATE), arguments);
  // The wait also returns false when the program could not be started or is still running after
  // 120 seconds. The exit code means something only after a normal exit, hence the order of the
  // conditions.
  if (!lupdate.waitForFinished(120000) || lupdate.exitStatus() != QProcess::NormalExit || lupdate.exitCode() != 0) {
    ADD_FAILURE() << "lupdate failed: " << lupdate.readAllStandardError().toStdString();
    return {};
  }
  QFile file(copy);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The fatal assertions go from cause to effect: file present, temporary directory usable, update
// done, sources read. A failure then names the step that broke instead of showing up as a
// confusing list of faults.
TEST_P(CommittedCatalogue, HasEveryTextOfTheSourcesAndNoOther) {
  const QString committed = QString::fromUtf8(TOLMEK_SOURCE_DIR) + QStringLiteral("/translations/tolmek_") +
                            QString::fromLatin1(GetParam()) + QStringLiteral(".ts");
  ASSERT_TRUE(QFile::exists(committed)) << committed.toStdString();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray updated = UpdatedCopy(committed, dir);
  ASSERT_FALSE(updated.isEmpty());
  // lupdate did read the sources: a text of the connect bar is there.
  ASSERT_TRUE(updated.contains("<source>IP鏈接</source>"));
  const auto faults = CheckCatalogue(updated);
  EXPECT_TRUE(faults.empty()) << "run `cmake --build build --target tolmek_lupdate` and translate:"
                              << Describe(faults).toStdString();
}

// Each value is the language part of a file name, so "en" checks translations/tolmek_en.ts, and it
// also serves as the name of the test.
INSTANTIATE_TEST_SUITE_P(Languages, CommittedCatalogue, ::testing::Values("zh_CN", "en"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace tolmek::testing
