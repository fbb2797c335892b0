// Prompts keep a width that shows their whole caption, however short their
// text.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <cstdint>

#include "widgets/prompt_dialog.h"

using tolmek::widgets::PromptDialog;

// Both tests measure the dialog only once its window is exposed, when the layout and the caption
// have had their effect on its width.
class PromptDialogTest : public QObject {
  Q_OBJECT
 private slots:
  // Neither the caption nor the label needs much room here, so the minimum alone has to keep the
  // prompt wide.
  void shortTextKeepsTheMinimumWidth() {
    std::uint16_t flags = 0;
    PromptDialog dialog(flags, 1, nullptr);
    dialog.setWindowTitle(QStringLiteral("警告"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("請先復位!"), &dialog));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY2(dialog.width() >= PromptDialog::kMinimumWidth, qPrintable(QString::number(dialog.width())));
    // Shrinking by hand stops there as well.
    dialog.resize(40, dialog.height());
    QVERIFY(dialog.width() >= PromptDialog::kMinimumWidth);
  }

  void longCaptionWidensThePrompt() {
    std::uint16_t flags = 0;
    PromptDialog dialog(flags, 1, nullptr);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("1"), &dialog));
    const QString caption = QStringLiteral("漏包膠&斷線提示  燈亮紅色表示漏包膠漏包膠&斷線提示");
    dialog.setWindowTitle(caption);  // set after construction: the width follows
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The width the caption takes in the application font, plus the allowance for the rest of the
    // title bar.
    const int needed = QFontMetrics(QApplication::font()).horizontalAdvance(caption) + PromptDialog::kTitleBarExtra;
    // Guards the test itself: with a caption that fits the minimum width, the next check would
    // pass without any widening.
    QVERIFY(needed > PromptDialog::kMinimumWidth);
    QVERIFY2(dialog.width() >= needed, qPrintable(QStringLiteral("%1 < %2").arg(dialog.width()).arg(needed)));
  }
};

QTEST_MAIN(PromptDialogTest)
#include "prompt_dialog_test.moc"
