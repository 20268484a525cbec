/*
 * Checks the settings layer: model names mapped to device types, the defaults and round trip of
 * the port settings in Config.xml, and the window placement and last folder kept in that same
 * file. It also covers, on Windows, the split between a file beside the program and one in the
 * user's folder, and the converter's Echo and Rs485Rts attributes. Most cases point the program
 * folder at a fresh QTemporaryDir with SetAppPathOverride, write Config.xml there or let the code
 * write it, and read it back through LoadConfig and its neighbours. Each then clears the override.
 * Test mode keeps QStandardPaths away from the real user's folders, and init deletes any
 * user-folder file before each case.
 */
#include "devices/device_types.h"
#include "i18n/messages.h"
#include "util/app_config.h"
#include "util/app_path.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Where the Windows programs keep their settings (under the test-mode folder here).
QString WindowsUserConfig() {
    // Built from the generic config location, which in test mode is a Qt test folder; init deletes
    // this file, and the Windows case compares SettingsWritePath against it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/VE-Vuzura/Config.xml");
}
} // namespace

class TstAppConfig : public QObject {
    Q_OBJECT
private slots:
    // Turned on once before any case, so every writableLocation call below, including the one in
    // WindowsUserConfig, lands in Qt's test folders and not in the real user's.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Each case starts without a settings file an earlier one left in the user's (test) folder.
    void init() {
        // Two user-folder files are removed, the application's own config folder and the generic
        // one; QFile::remove just returns false when a file is absent, which is the usual case.
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                      QStringLiteral("/Config.xml"));
        QFile::remove(WindowsUserConfig());
    }

    void deviceTypeForModel_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("type");
        // A model matching the longer type must give that type, so DA-LIFT_V2 may not fall to the
        // shorter DA-LIFT. The rows that follow show trailing spaces dropped, lower-case pirn
        // still finding Pirn, and suffixes such as 01 or -1234 ignored. Unknown or empty models
        // give an empty type.
        QTest::newRow("V2 before V1") << "DA-LIFT_V2"
                                      << "DA-LIFT_V2";
        QTest::newRow("V1") << "DA-LIFT   "
                            << "DA-LIFT";
        QTest::newRow("Tolu") << "Tolu-1234"
                              << "Tolu";
        QTest::newRow("letter case") << "pirn"
                                     << "Pirn";
        QTest::newRow("switch") << "QV-KLA01"
                                << "QV-KLA";
        QTest::newRow("unknown") << "Foo"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void deviceTypeForModel() {
        QFETCH(QString, model);
        QFETCH(QString, type);
        QCOMPARE(DeviceTypeForModel(model), type);
    }

    void defaultsAndRoundTrip() {
        QTemporaryDir dir;
        SetAppPathOverride(dir.path());
        // The temporary folder holds no Config.xml, so these are the defaults: port 1 at 38400
        // baud.
        TComSettings config = LoadConfig();
        QCOMPARE(config.PortNum, 1);
        QCOMPARE(config.BaudRate, 38400);

        config.PortNum = 3;
        config.BaudRate = 9600;
        config.PortName = QStringLiteral("/dev/ttyUSB0");
        QVERIFY(SaveConfig(config, nullptr));
        const TComSettings back = LoadConfig();
        QCOMPARE(back.PortNum, 3);
        QCOMPARE(back.BaudRate, 9600);
#ifdef Q_OS_WIN
        QCOMPARE(back.PortName, QString()); // Windows keeps the port as its COM number alone
#else
        QCOMPARE(back.PortName, QStringLiteral("/dev/ttyUSB0"));
#endif
        // Cleared so later cases do not use a folder that QTemporaryDir deletes when it goes out
        // of scope.
        SetAppPathOverride(QString());
    }

    // The window's place is kept beside the port settings and the last folder; each of the three
    // is written without losing the others, and a place that cannot be read wholly is none.
    void windowPlacementLivesBesideThePortSettings_data() {
        QTest::addColumn<QByteArray>("window");
        QTest::addColumn<bool>("readable");
        // X may be negative and -40 is read back unchanged; the other rows, a missing Height, a
        // zero Width or a non-number X, each make the whole placement unreadable.
        QTest::newRow("whole") << QByteArray("<Window X=\"-40\" Y=\"20\" Width=\"1000\" Height=\"700\"/>")
                               << true;
        QTest::newRow("no height") << QByteArray("<Window X=\"0\" Y=\"0\" Width=\"900\"/>") << false;
        QTest::newRow("zero width") << QByteArray("<Window X=\"0\" Y=\"0\" Width=\"0\" Height=\"700\"/>")
                                    << false;
        QTest::newRow("not a number")
            << QByteArray("<Window X=\"left\" Y=\"0\" Width=\"9\" Height=\"7\"/>") << false;
    }
    void windowPlacementLivesBesideThePortSettings() {
        QFETCH(QByteArray, window);
        QFETCH(bool, readable);
        QTemporaryDir dir;
        SetAppPathOverride(dir.path());
        QFile file(dir.filePath(QStringLiteral("Config.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The placement row sits beside a ComPort with PortNum 4, so the later checks can tell
        // whether saving one part keeps the others.
        file.write("<?xml version=\"1.0\"?><Root><ComPort PortNum=\"4\" BaudRate=\"9600\"/>" + window +
                   "</Root>");
        file.close();
        // An empty optional means no usable placement; only the whole row gives its rectangle,
        // marked not maximised.
        const std::optional<TWindowPlacement> read = LoadWindowPlacement();
        QCOMPARE(read.has_value(), readable);
        if (readable)
            QCOMPARE(*read, (TWindowPlacement{QRect(-40, 20, 1000, 700), false}));

        // Whatever was read, a maximised placement is saved, then the last folder, then the port
        // settings last. SaveConfig must therefore write BaudRate 19200 without dropping the
        // Window row or the folder saved before it.
        const TWindowPlacement maximised{QRect(10, 10, 1200, 800), true};
        QVERIFY(SaveWindowPlacement(maximised, nullptr));
        QVERIFY(SaveLastFolder(dir.path(), nullptr));
        TComSettings settings = LoadConfig();
        QCOMPARE(settings.PortNum, 4);
        settings.BaudRate = 19200;
        QVERIFY(SaveConfig(settings, nullptr));
        // All three values are checked only after all three saves.
        QCOMPARE(LoadWindowPlacement(), std::optional<TWindowPlacement>(maximised));
        QCOMPARE(LoadLastFolder(), dir.path());
        QCOMPARE(LoadConfig().BaudRate, 19200);
        SetAppPathOverride(QString());
    }

#ifdef Q_OS_WIN
    // Windows: the settings are written to the user's application-data folder, never beside the
    // program; the file beside the program is read until the user's one exists, and left as it is.
    void windowsKeepsSettingsInTheUsersFolder() {
        QTemporaryDir dir;
        SetAppPathOverride(dir.path());
        // The scope guard clears the override whenever the function returns, including the early
        // return a failing QVERIFY makes.
        const auto restore = qScopeGuard([] { SetAppPathOverride(QString()); });
        const QByteArray beside =
            "<?xml version=\"1.0\"?><Root><ComPort PortNum=\"4\" BaudRate=\"9600\"/></Root>";
        QFile file(dir.filePath(QStringLiteral("Config.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(beside);
        file.close();
        // No user-folder file exists yet, since init removed it, so PortNum 4 comes from the file
        // beside the program.
        TComSettings config = LoadConfig();
        QCOMPARE(config.PortNum, 4);
        config.PortNum = 7;
        // This save and the placement save both go to the user's file, which must then exist and
        // give port 7 and the placement back.
        QVERIFY(SaveConfig(config, nullptr));
        const TWindowPlacement placement{QRect(10, 20, 900, 600), false};
        QVERIFY(SaveWindowPlacement(placement, nullptr));
        const QString user = WindowsUserConfig();
        QCOMPARE(SettingsWritePath(QStringLiteral("Config.xml")), user);
        QVERIFY(QFile::exists(user));
        QCOMPARE(LoadConfig().PortNum, 7);
        QCOMPARE(LoadWindowPlacement(), std::optional<TWindowPlacement>(placement));
        // Reopened after both saves: the file beside the program must still hold exactly its
        // original bytes.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), beside);
    }
#endif

    void unreadableValuesKeepTheirDefaults() {
        QTemporaryDir dir;
        SetAppPathOverride(dir.path());
        QFile file(dir.filePath(QStringLiteral("Config.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // PortNum is not a number while BaudRate is; each attribute is read on its own, so the
        // port falls back to 1 and the baud rate keeps 9600.
        file.write("<?xml version=\"1.0\"?><Root><ComPort PortNum=\"x\" BaudRate=\"9600\"/></Root>");
        file.close();
        const TComSettings config = LoadConfig();
        QCOMPARE(config.PortNum, 1);
        QCOMPARE(config.BaudRate, 9600);
        SetAppPathOverride(QString());
    }

    // The converter's settings: read back as written; a value that is not allowed is named, not
    // guessed at (the port is then kept closed by its users).
    void converterSettings_data() {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("echo");
        QTest::addColumn<bool>("rs485Rts");
        QTest::addColumn<QString>("problem"); // the attribute named in the message, or empty
        // Empty attributes leave only PortNum, giving Auto echo and RTS off with no message. Echo
        // is matched regardless of letter case, while Echo x and Rs485Rts 2 are refused and leave
        // those defaults.
        QTest::newRow("none: auto, off") << "" << int(TEchoMode::Auto) << false << "";
        QTest::newRow("on, RTS") << "Echo=\"on\" Rs485Rts=\"1\"" << int(TEchoMode::On) << true << "";
        QTest::newRow("OFF in capitals") << "Echo=\"OFF\"" << int(TEchoMode::Off) << false << "";
        QTest::newRow("echo x") << "Echo=\"x\"" << int(TEchoMode::Auto) << false << "Echo";
        QTest::newRow("rts 2") << "Rs485Rts=\"2\"" << int(TEchoMode::Auto) << false << "Rs485Rts";
    }
    void converterSettings() {
        QFETCH(QString, attributes);
        QFETCH(int, echo);
        QFETCH(bool, rs485Rts);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        SetAppPathOverride(dir.path());
        const auto restore = qScopeGuard([] { SetAppPathOverride(QString()); });
        QFile file(dir.filePath(QStringLiteral("Config.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<?xml version=\"1.0\"?><Root><ComPort PortNum=\"2\" %1/></Root>")
                       .arg(attributes)
                       .toUtf8());
        file.close();
        QString text;
        // LoadConfig puts a message into text when a value is refused; the port from the same
        // element is still taken.
        const TComSettings config = LoadConfig(&text);
        QCOMPARE(int(config.Echo), echo);
        QCOMPARE(config.Rs485Rts, rs485Rts);
        QCOMPARE(config.PortNum, 2);
        if (problem.isEmpty()) {
            QVERIFY2(text.isEmpty(), qPrintable(text));
            // Only a clean file is saved and reloaded, and the whole settings must compare equal,
            // so Echo and Rs485Rts are written as well as read.
            QVERIFY(SaveConfig(config, nullptr));
            QVERIFY(LoadConfig() == config);
        } else {
            // section keeps the message template up to its first '%', so the check holds whatever
            // fills the placeholders; the message must also name the attribute followed by =" and
            // give the file's full path.
            QVERIFY(text.startsWith(GetMsg(Msg::SettingNotAllowed).section(QLatin1Char('%'), 0, 0)));
            QVERIFY2(text.contains(problem + QLatin1String("=\"")), qPrintable(text));
            QVERIFY2(text.contains(dir.filePath(QStringLiteral("Config.xml"))), qPrintable(text));
        }
    }
};

// Runs the cases with a core application only, as nothing here needs a window.
QTEST_GUILESS_MAIN(TstAppConfig)
#include "tst_app_config.moc"
