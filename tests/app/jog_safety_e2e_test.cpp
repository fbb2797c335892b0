// End to end against tolmek-sim: a held button must not outlive a lost link.
// The operator holds X right on the manual page (or "排除" on the input wait
// page), the controller stalls until the window declares the link lost, the
// operator lets go: within 2 s the bit is 0 and the axis stands still. A new
// link starts with the input wait's coils cleared as well as the jog bits.
#include <QPushButton>
#include <QTest>

#include <sstream>
#include <string>
#include <vector>

#include "alarm/ui/input_wait_page.h"
#include "app/main_window.h"
#include "manual/ui/manual_page.h"
#include "run/ui/run_page.h"
#include "tests/app/e2e_rig.h"
#include "widgets/jog_button.h"

using namespace tolmek;

namespace {

const QString kLostCaption = QStringLiteral("繞線控制系統新IO—V2.0(20180305)-鏈接出錯");
// Longer than the window's wait for the screen read: the tick loses the link.
const char* const kStall = "stall 1500";
constexpr int kLetGoWithinMs = 2000;

}  // namespace

class JogSafetyEndToEndTest : public testing::EndToEndTest {
  Q_OBJECT
 private slots:
  void manualJogStopsWhenTheLinkIsLostWhileHeld() {
    app::MainWindow& w = rig_->window();
    QTest::mouseClick(testing::ButtonWithText(w.runPage(), QStringLiteral("手動操作")), Qt::LeftButton);
    QVERIFY(TickUntil([&] { return w.manualPage()->isVisible(); }));
    widgets::JogButton* xRight = w.manualPage()->jogPad()->button(0, widgets::JogArrow::Right);
    const float start = ControllerX();
    QTest::mousePress(xRight, Qt::LeftButton);
    QCOMPARE(Console("bit 304"), std::string("ok 1"));
    QVERIFY2(QTest::qWaitFor([&] { return ControllerX() > start + 1.0f; }, 3000), Console("status").c_str());

    LoseTheLink();
    if (QTest::currentTestFailed()) return;
    QTest::mouseRelease(xRight, Qt::LeftButton);  // the operator lets go
    QVERIFY2(QTest::qWaitFor([&] { return Console("bit 304") == "ok 0"; }, kLetGoWithinMs), Console("status").c_str());
    const float stopped = ControllerX();
    QTest::qWait(300);
    QCOMPARE(ControllerX(), stopped);
    QVERIFY(Console("stall 0").starts_with("ok"));
  }

  void inputWaitExcludeIsReleasedWhenTheLinkIsLostWhileHeld() {
    app::MainWindow& w = rig_->window();
    QVERIFY(Console("reg 41 40").starts_with("ok"));
    QVERIFY(Console("screen 12").starts_with("ok"));
    QVERIFY(TickUntil([&] { return w.inputWaitPage()->isVisible(); }));
    QPushButton* exclude = w.inputWaitPage()->excludeButton();
    QCOMPARE(exclude->text(), QStringLiteral("排除"));
    QTest::mousePress(exclude, Qt::LeftButton);
    QCOMPARE(Console("bit 250"), std::string("ok 1"));

    LoseTheLink();
    if (QTest::currentTestFailed()) return;
    QTest::mouseRelease(exclude, Qt::LeftButton);
    QVERIFY2(QTest::qWaitFor([&] { return Console("bit 250") == "ok 0"; }, kLetGoWithinMs), Console("status").c_str());
    QCOMPARE(Console("bit 251"), std::string("ok 0"));
    QVERIFY(Console("stall 0").starts_with("ok"));
  }

  // Bits some earlier link left set (here from the console, so that no
  // link of this controller holds them).
  void aNewLinkClearsTheInputWaitCoilsAndTheJogBits() {
    for (const char* bit : {"250", "251", "307", "315"}) {
      QVERIFY(Console(std::string("bit ") + bit + " 1").starts_with("ok"));
    }
    QVERIFY2(rig_->LinkOverTcp(), rig_->problem().c_str());
    for (const char* bit : {"250", "251", "307", "315"}) {
      QCOMPARE(Console(std::string("bit ") + bit), std::string("ok 0"));
    }
  }

 private:
  void Start() override {
    QVERIFY2(rig_->StartLinked({"--speed", "10"}, QSize(1024, 720)), rig_->problem().c_str());
  }

  // The controller stalls; the next tick's screen read times out.
  void LoseTheLink() {
    QVERIFY(Console(kStall).starts_with("ok"));
    rig_->window().PollTick();
    QVERIFY(!rig_->window().controllerLink().linked());
    QCOMPARE(rig_->window().windowTitle(), kLostCaption);
  }

  // X as the controller's console reports it (the window no longer reads
  // once the link is lost).
  float ControllerX() const {
    const std::string status = Console("status");
    const std::size_t at = status.find(" pos ");
    if (at == std::string::npos) return -1e9f;
    std::istringstream in(status.substr(at + 5));
    float x = -1e9f;
    in >> x;
    return x;
  }
};

QTEST_MAIN(JogSafetyEndToEndTest)
#include "jog_safety_e2e_test.moc"
