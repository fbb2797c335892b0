// The parameter screens end to end: the real window over the wire client
// against the tolmek-sim process. "參數設置" with its password, an axis
// speed and a soft limit changed and saved, the machine jogging at the new
// speed and stopping at the new limit; then the file-management password
// changed on the password page and asked for by "文件管理". Every wait is
// bounded.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <vector>

#include "access/password_dialog.h"
#include "app/main_window.h"
#include "params/ui/parameter_dialog.h"
#include "params/ui/axis_parameters_page.h"
#include "params/ui/limits_homing_page.h"
#include "params/ui/password_settings_page.h"
#include "run/ui/run_page.h"
#include "link/contract.h"
#include "params/parameter_block.h"
#include "tests/app/e2e_rig.h"

using namespace tolmek;

namespace {

namespace c = contract;

constexpr int kTickWaitMs = 40;
constexpr int kMaxTicks = 150;

}  // namespace

class ParametersEndToEndTest : public testing::EndToEndTest {
  Q_OBJECT
 private slots:
  void savedSpeedAndLimitAreUsedAndTheNewFilePasswordIsAsked() {
    EnterParameters();
    if (QTest::currentTestFailed()) return;
    app::ParameterDialog& dialog = *rig_->window().parameterDialog();

    // X: ten times the speed, soft limits on at +50 mm.
    const app::BoundFields& axes = dialog.axisParameters()->fields();
    QCOMPARE(axes.entry("maxSpeed", 0)->text(), QStringLiteral("600.00"));
    axes.entry("maxSpeed", 0)->setText(QStringLiteral("6000"));
    dialog.tabBar()->setCurrentIndex(1);
    const app::BoundFields& limits = dialog.limitsHoming()->fields();
    limits.entry("softLimitPlus", 0)->setText(QStringLiteral("50"));
    limits.list("softLimitSwitch", 0)->setCurrentIndex(0);  // "開啟"
    dialog.saveButton()->click();
    QVERIFY(rig_->dialogs().shown.empty());
    dialog.exitButton()->click();
    QVERIFY(TickUntil([&] { return rig_->window().runPage()->isVisible(); }));

    // Block 0 holds the values at their six-axis indices.
    std::vector<float> block(params::kBlockFloats);
    std::uint32_t count = 0;
    QCOMPARE(rig_->window().controllerLink().FlashReadFloats(c::kBlockParameters, params::kBlockFloats, block.data(), &count),
             link::kOk);
    QCOMPARE(count, std::uint32_t{200});
    QCOMPARE(block[6], 6000.0f);   // maxSpeed X
    QCOMPARE(block[36], 50.0f);    // softLimitPlus X: 6 + 5 * 6
    QCOMPARE(block[48], 0.0f);     // softLimitSwitch X: 6 + 7 * 6, "開啟"
    QCOMPARE(block[7], 600.0f);    // maxSpeed Y unchanged

    // The machine jogs X at the new speed (low teach speed, 5 % of 6000
    // r/min at 10 mm/r: 50 mm/s, where 600 r/min gave 5 mm/s) and stops at
    // the new limit.
    QVERIFY(Console("bit 304 1").starts_with("ok"));
    QTest::qWait(1500);
    QVERIFY(Console("bit 304 0").starts_with("ok"));
    QVERIFY(TickUntil([&] { return true; }));
    const float x = rig_->window().state().positionCache[0];
    QVERIFY2(x > 45.0f && x <= 50.0f, qPrintable(QString::number(x)));

    // Coming back shows what was saved.
    EnterParameters();
    if (QTest::currentTestFailed()) return;
    QCOMPARE(axes.entry("maxSpeed", 0)->text(), QStringLiteral("6000.00"));
    QCOMPARE(limits.entry("softLimitPlus", 0)->text(), QStringLiteral("50.00"));
    QCOMPARE(limits.list("softLimitSwitch", 0)->currentIndex(), 0);

    // The password page: asked for by its tab, shown on screen 25.
    {
      testing::PasswordAnswers answers(rig_->window().passwordDialog(), {QStringLiteral("11")});
      dialog.tabBar()->setCurrentIndex(5);
      QVERIFY(TickUntil([&] { return rig_->window().state().screenCode == c::kScreenPasswordSettings && answers.done(); }));
      QCOMPARE(answers.prompts, QStringList{QStringLiteral("請輸入密碼設置密碼")});
    }
    QVERIFY(dialog.passwordSettings()->isVisible());
    QLineEdit* programmer = dialog.passwordSettings()->fields().entry("programmerPassword");
    QCOMPARE(programmer->echoMode(), QLineEdit::Password);
    QCOMPARE(programmer->text(), QStringLiteral("33"));
    programmer->setText(QStringLiteral("4567"));
    dialog.saveButton()->click();
    QVERIFY(rig_->dialogs().shown.empty());
    dialog.exitButton()->click();
    QVERIFY(TickUntil([&] { return rig_->window().runPage()->isVisible(); }));

    // "文件管理": the old password is refused, the new one opens the file manager.
    {
      testing::PasswordAnswers answers(rig_->window().passwordDialog(), {QStringLiteral("33"), QStringLiteral("4567")});
      RunButton("1028")->click();
      QVERIFY(TickUntil([&] { return rig_->window().state().screenCode == c::kScreenFileManager && answers.done(); }));
      QCOMPARE(answers.prompts, (QStringList{QStringLiteral("請輸入文件管理密碼"), QStringLiteral("請輸入文件管理密碼")}));
    }
  }

 private:
  void Start() override {
    // Passwords: settings 11, parameters 22, file management 33.
    QVERIFY2(rig_->StartLinked({"--passwords", "11,22,33"}), rig_->problem().c_str());
  }
  bool TickUntil(const std::function<bool()>& condition) { return rig_->TickUntil(condition, kMaxTicks, kTickWaitMs); }

  QPushButton* RunButton(const char* number) {
    auto* button = rig_->window().runPage()->findChild<QPushButton*>(QString::fromLatin1(number));
    if (button == nullptr) qFatal("no run page button %s", number);
    return button;
  }

  // "參數設置" and the parameter password.
  void EnterParameters() {
    testing::PasswordAnswers answers(rig_->window().passwordDialog(), {QStringLiteral("22")});
    RunButton("1024")->click();
    QVERIFY(TickUntil([&] { return rig_->window().parameterDialog()->isVisible() && answers.done(); }));
    QCOMPARE(answers.prompts, QStringList{QStringLiteral("請輸入參數設置密碼")});
    QCOMPARE(int(rig_->window().state().screenCode), c::kScreenParameterFirst);
  }
};

QTEST_MAIN(ParametersEndToEndTest)
#include "parameters_e2e_test.moc"
