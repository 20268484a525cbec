// The parameter check of scripts, made from the models' field tables: a value the pages would
// refuse or could not show is refused with the attribute, the value and the allowed values.
#include "devices/door_devices.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operations/param_checks.h"
#include "recording_message_ui.h"

#include <QtTest>
#include <functional>
#include <memory>

using TSetup = std::function<void(TDevice_Dor&)>;
// Registering the std::function type lets QTest::addColumn<TSetup> and QFETCH carry each row's
// setup lambda through the data table.
Q_DECLARE_METATYPE(TSetup)

namespace {
// Any type other than "Vexa" or "Tolu" builds a Pirn, so a misspelled type in a row silently tests
// the Pirn model.
std::unique_ptr<TDevice_Dor> NewModel(const QString& type) {
    if (type == QLatin1String("Vexa"))
        return std::make_unique<TDevice_Vexa>();
    if (type == QLatin1String("Tolu"))
        return std::make_unique<TDevice_Tolu>();
    return std::make_unique<TDevice_Pirn>();
}
} // namespace

// Each row builds a fresh model of its type, applies its setup, and checks that the throwing
// check, the shown message and the range lookup all agree on it.
class TstParamChecks : public QObject {
    Q_OBJECT
private slots:
    // init runs before every data row, so each row's message record starts from ResetMessages.
    void init() { ResetMessages(); }

    void refusesWhatThePagesWouldRefuse_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<TSetup>("setup");
        QTest::addColumn<QString>("message"); // empty: passes
        QTest::newRow("Pirn new project") << "Pirn" << TSetup([](TDevice_Dor&) {}) << "";
        QTest::newRow("Tolu new project") << "Tolu" << TSetup([](TDevice_Dor&) {}) << "";
        QTest::newRow("Vexa new project") << "Vexa" << TSetup([](TDevice_Dor&) {}) << "";
        // Each value sits at an end of its field's range (MonTime's top 600, WaitTime's bottom 10,
        // MonNum's top 9, RingNum's top 4, as the refused rows below show), so the ends themselves
        // must pass.
        QTest::newRow("Pirn range ends") << "Pirn" << TSetup([](TDevice_Dor& d) {
            d.SetMonTime(600);
            d.SetWaitTime(10);
            d.SetMonNum(9);
            d.SetRingNum(4);
        }) << "";
        QTest::newRow("Pirn MonTime 700") << "Pirn" << TSetup([](TDevice_Dor& d) { d.SetMonTime(700); })
                                          << "MonTime=\"700\" is outside 6..600";
        QTest::newRow("Pirn WaitTime 5") << "Pirn" << TSetup([](TDevice_Dor& d) { d.SetWaitTime(5); })
                                         << "WaitTime=\"5\" is outside 10..600";
        QTest::newRow("Pirn MonNum 0")
            << "Pirn" << TSetup([](TDevice_Dor& d) { d.SetMonNum(0); }) << "MonNum=\"0\" is outside 1..9";
        QTest::newRow("Pirn ring pattern 0")
            << "Pirn" << TSetup([](TDevice_Dor& d) { d.SetRingNum(0); }) << "RingNum=\"0\" is outside 1..4";
        // Type-specific setters need the concrete class; the reference dynamic_cast throws
        // std::bad_cast if NewModel built a different model for this type.
        QTest::newRow("Pirn call mode beyond its list")
            << "Pirn" << TSetup([](TDevice_Dor& d) { dynamic_cast<TDevice_Pirn&>(d).SetCallMode(2); })
            << "CallMode=\"2\" is outside 0..1";
        QTest::newRow("Pirn room-number input -1")
            << "Pirn" << TSetup([](TDevice_Dor& d) { dynamic_cast<TDevice_Pirn&>(d).SetDoorInput(-1); })
            << "DoorInput=\"-1\" is outside 0..2";
        // The Tolu's RingNum runs 0..3 while the Pirn's runs 1..4, so the limits come from each
        // model's own field table.
        QTest::newRow("Tolu ring pattern 4")
            << "Tolu" << TSetup([](TDevice_Dor& d) { d.SetRingNum(4); }) << "RingNum=\"4\" is outside 0..3";
        QTest::newRow("Tolu password mode 2")
            << "Tolu" << TSetup([](TDevice_Dor& d) { dynamic_cast<TDevice_Tolu&>(d).SetPasswordmode(2); })
            << "Passwordmode=\"2\" is outside 0..1";
        // The Vexa's channel extension has no control: nothing limits it.
        QTest::newRow("Vexa channel extension 7")
            << "Vexa" << TSetup([](TDevice_Dor& d) { dynamic_cast<TDevice_Vexa&>(d).SetChannelExtend(7); })
            << "";
        // Two values are changed, yet only one message is expected: the check reports a single
        // field, the UnLockTime one the row name puts first.
        QTest::newRow("Vexa the first bad value in file order") << "Vexa" << TSetup([](TDevice_Dor& d) {
            dynamic_cast<TDevice_Vexa&>(d).SetInterCom(3);
            d.SetUnLockTime(100);
        }) << "UnLockTime=\"100\" is outside 1..99";
    }
    // RunAction yields true when the action finished without a refusal, so each QCOMPARE against
    // message.isEmpty() expects a pass exactly when no message is listed.
    void refusesWhatThePagesWouldRefuse() {
        QFETCH(QString, type);
        QFETCH(TSetup, setup);
        QFETCH(QString, message);
        TRecordingMessageUI ui;
        const std::unique_ptr<TDevice_Dor> model = NewModel(type);
        setup(*model);
        QCOMPARE(RunAction([&] { CheckParamFields(*model); }), message.isEmpty());
        // A refusal must show exactly one text, the row's message; a pass shows none.
        QCOMPARE(ui.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // FirstParamOutsideRange must agree with the throwing check: null for a passing model,
        // non-null whenever a message is expected.
        QCOMPARE(FirstParamOutsideRange(*model) == nullptr, message.isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstParamChecks)
#include "tst_param_checks.moc"
