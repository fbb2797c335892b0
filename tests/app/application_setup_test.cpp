// The operator program's start-up: Traditional Chinese glyphs, Chinese
// message box buttons, Qt's own texts in Traditional Chinese, and the
// caption of the socket layer's failure box.
#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/application_setup.h"
#include "widgets/user_dialogs.h"

using namespace tolmek;

namespace {

// Characters whose glyphs differ between the Traditional Chinese and the
// Japanese forms of the same typeface.
const QString kShapeSample = QStringLiteral("直骨角說");

// Renders the sample in black on a fixed grey canvas, so that two fonts can be compared pixel by
// pixel with QImage's own equality. Four glyphs at 48 pixels take about 192 of the 240 pixels of
// width, so none is cut off.
QImage Draw(const QFont& font) {
  QImage image(240, 80, QImage::Format_Grayscale8);
  // A new QImage holds undefined pixels; without the fill two drawings in the same font could
  // differ.
  image.fill(Qt::white);
  QPainter painter(&image);
  QFont sized = font;
  // A fixed pixel size replaces whatever size the font came with, so a widget's font and one made
  // from a family name alone differ only by their glyphs.
  sized.setPixelSize(48);
  painter.setFont(sized);
  painter.setPen(Qt::black);
  painter.drawText(image.rect(), Qt::AlignCenter, kShapeSample);
  return image;
}

// Copies of what the box showed, taken while it is open, since the box may be gone once the asking
// call returns.
struct BoxSeen {
  QString caption;
  QStringList buttons;
};

// Runs ask() while a timer reads the message box it opens and clicks the
// button with the text press.
BoxSeen WhileBoxOpen(const QString& press, const std::function<void()>& ask) {
  // The timer's slot writes to this local by reference; that holds because ask() blocks until the
  // box closes and the timer ends with the function.
  BoxSeen seen;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A timeout that comes before the box is up leaves the timer running, and the next one, 10 ms
    // later, looks again.
    if (!box) return;
    // Stopped before the click, so that one call answers one box. The text press must therefore
    // name a button that is there: nothing else here closes the box.
    timer.stop();
    seen.caption = box->windowTitle();
    for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
    // A second loop, because the click can close the box and every button text must be recorded by
    // then.
    for (QAbstractButton* b : box->buttons())
      if (b->text() == press) b->click();
  });
  timer.start(10);
  // Blocks in the box's own event loop, which is where the timeouts are delivered.
  ask();
  return seen;
}

}  // namespace

class ApplicationSetupTest : public QObject {
  Q_OBJECT
 private slots:
  void applicationFontIsTraditionalChinese() {
    QVERIFY2(QFontDatabase::hasFamily(QStringLiteral("Noto Sans CJK TC")), "fonts-noto-cjk is not installed");
    QCOMPARE(app::UseTraditionalChineseFont(), QStringLiteral("Noto Sans CJK TC"));
    // QFontInfo tells which family was really matched, the font itself only which ones were asked
    // for; both have to name the Traditional Chinese one.
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Noto Sans CJK TC"));
    QCOMPARE(QApplication::font().families().front(), QStringLiteral("Noto Sans CJK TC"));
    // Widgets take it over, and the glyphs are the Traditional Chinese ones.
    QWidget widget;
    QCOMPARE(QFontInfo(widget.font()).family(), QStringLiteral("Noto Sans CJK TC"));
    const QImage drawn = Draw(widget.font());
    // Equal to the TC drawing and unlike the JP one: the second check shows that the sample can
    // tell the two forms apart.
    QCOMPARE(drawn, Draw(QFont(QStringLiteral("Noto Sans CJK TC"))));
    QVERIFY(drawn != Draw(QFont(QStringLiteral("Noto Sans CJK JP"))));
    // Asked again, the family is not listed twice.
    app::UseTraditionalChineseFont();
    QCOMPARE(QApplication::font().families().count(QStringLiteral("Noto Sans CJK TC")), 1);
  }

  void qtTranslationIsTraditionalChinese() {
    auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
    QVERIFY2(app::InstallLanguage(application, app::Language::TraditionalChinese),
             "qt6-translations-l10n (qtbase_zh_TW) is not installed");
    // Looks up Qt's own file dialog text by context and source text, so it passes only when Qt's
    // catalogue is in use.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("開啟"));
  }

  void messageBoxButtonsReadInChinese() {
    widgets::PlatformDialogs dialogs;
    // Starts as an answer other than the expected No, so the later comparison proves that the
    // call's result was stored.
    widgets::Answer answer = widgets::Answer::Ok;
    BoxSeen seen = WhileBoxOpen(QStringLiteral("否"), [&] {
      answer = dialogs.AskYesNoCancel(nullptr, QStringLiteral("提示"), QStringLiteral("保存嗎?"));
    });
    QCOMPARE(seen.caption, QStringLiteral("提示"));
    // Button order depends on the platform's style. Sorting goes by code unit, which gives 取
    // (U+53D6), 否 (U+5426), 是 (U+662F), the order of the expected list.
    seen.buttons.sort();
    QCOMPARE(seen.buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("否"), QStringLiteral("是")}));
    QCOMPARE(answer, widgets::Answer::No);

    seen = WhileBoxOpen(QStringLiteral("確定"), [&] {
      answer = dialogs.AskOkCancel(nullptr, QStringLiteral("提示"), QStringLiteral("刪除嗎?"));
    });
    seen.buttons.sort();
    QCOMPARE(seen.buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("確定")}));
    QCOMPARE(answer, widgets::Answer::Ok);

    // The same question answered the other way; answer still holds Ok from the call before, so
    // Cancel must come from this one.
    seen = WhileBoxOpen(QStringLiteral("取消"), [&] {
      answer = dialogs.AskOkCancel(nullptr, QStringLiteral("提示"), QStringLiteral("刪除嗎?"));
    });
    QCOMPARE(answer, widgets::Answer::Cancel);

    seen = WhileBoxOpen(QStringLiteral("確定"), [&] { dialogs.Inform(nullptr, QStringLiteral("提示"), QStringLiteral("好")); });
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("確定")});
  }

  void simplifiedChineseHasItsOwnGlyphs() {
    QCOMPARE(app::UseFontFor(app::Language::SimplifiedChinese), QStringLiteral("Noto Sans CJK SC"));
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Noto Sans CJK SC"));
    // The Traditional Chinese family stays in the list, once, behind the Simplified one.
    QCOMPARE(QApplication::font().families().count(QStringLiteral("Noto Sans CJK TC")), 1);
    QVERIFY(Draw(QWidget().font()) != Draw(QFont(QStringLiteral("Noto Sans CJK TC"))));
    // English shares the Traditional Chinese family, and asking for it has to move that family
    // back to the front.
    QCOMPARE(app::UseFontFor(app::Language::English), QStringLiteral("Noto Sans CJK TC"));
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Noto Sans CJK TC"));
  }

  void socketLayerFailureIsCaptionedPrompt() {
    widgets::ScriptedDialogs dialogs;
    // The start function is passed in, so a failure can be played without touching real sockets.
    QVERIFY(!app::StartSocketLayer(dialogs, [] { return false; }));
    // A failed comparison leaves the test function, so the entry at index 0 is read only when it
    // exists.
    QCOMPARE(dialogs.shown.size(), std::size_t{1});
    QCOMPARE(dialogs.shown[0].kind, QStringLiteral("inform"));
    QCOMPARE(dialogs.shown[0].caption, QStringLiteral("提示"));
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("Windows 通信端口初始化失败。"));

    widgets::ScriptedDialogs quiet;
    QVERIFY(app::StartSocketLayer(quiet, [] { return true; }));
    QVERIFY(quiet.shown.empty());
  }
};

QTEST_MAIN(ApplicationSetupTest)
#include "application_setup_test.moc"
