// Who may read the files the program writes: project, card and CSV files, the provisioning log
// and the append-only logs are their owner's only (0600) on Linux, whether the file is new or
// replaces one that others could read; the settings file keeps the usual access.
#include "devices/access_card_file.h"
#include "devices/door_devices.h"
#include "operations/provision.h"
#include "recording_message_ui.h"
#include "scripted_executor.h"
#include "tables/csv_file.h"
#include "util/file_access.h"
#include "util/xml_file.h"

#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {
// Read and write for the owner and nothing for group or others: the 0600 mode the writers must
// leave.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// 0644: the mode a file is given before it is rewritten, and the one the settings file must keep.
constexpr QFileDevice::Permissions kEveryoneReads =
    kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// A bus with no stations that asks to stop at once; the provisioning row only needs a TProvisioner
// to open its log, not to reach a device.
class TNoStations : public IStationBus {
public:
    std::optional<QString> WaitForDevice() override { return std::nullopt; }
    bool WaitUntilGone() override { return false; }
    bool StopRequested() const override { return true; }
};

using TWriter = std::function<bool(const QString& path)>;

// The bits for owner, group and others as "ls -l" shows them (Qt adds the user's own bits).
QFileDevice::Permissions Mode(const QString& path) {
    // Qt also reports ReadUser, WriteUser and ExeUser for the current user; the mask keeps the
    // owner, group and other bits, write and execute included, so an extra bit anywhere fails the
    // compare.
    return QFileInfo(path).permissions() &
           (kEveryoneReads | QFileDevice::WriteGroup | QFileDevice::WriteOther | QFileDevice::ExeOwner |
            QFileDevice::ExeGroup | QFileDevice::ExeOther);
}
} // namespace

// Registers the std::function type so addColumn and QFETCH can carry one writer per row.
Q_DECLARE_METATYPE(TWriter)

class TstFileModes : public QObject {
    Q_OBJECT
private slots:
    void writtenFilesAreTheOwnersOnly_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<TWriter>("write");
        // Each writer returns whether writing to path succeeded, so the test body can call it
        // twice on the same path.
        QTest::newRow("project") << "site.pirn" << TWriter([](const QString& path) {
            TDevice_Pirn pirn;
            pirn.SetManagePassword(QStringLiteral("12345678"));
            return RunAction([&] { pirn.SaveToFile(path); });
        });
        QTest::newRow("card file") << "cards.acd" << TWriter([](const QString& path) {
            return RunAction([&] {
                WriteAccessFile({TCardItem(QStringLiteral("01234567"), QStringLiteral("0101"))},
                                QStringLiteral("01111111"), path, QString());
            });
        });
        QTest::newRow("CSV") << "list.csv" << TWriter([](const QString& path) {
            return WriteCsvFile(path, {QStringLiteral("Room No."), QStringLiteral("Name")},
                                {{QStringLiteral("0101"), QStringLiteral("Ann")}}, nullptr);
        });
        QTest::newRow("provisioning log") << "provision.csv" << TWriter([](const QString& path) {
            TDevice_Pirn pirn;
            TNoStations stations;
            TScriptedExecutor bus;
            TProvisioner provisioner(pirn, stations, bus, NullProgress(), [](const QString&) {});
            return provisioner.SetLog(path);
        });
        QTest::newRow("appended log") << "traffic.txt" << TWriter([](const QString& path) {
            QFile file(path);
            // The second call appends to a file made 0644, which must still end up 0600; a return
            // of 3 means all three bytes went in.
            return OpenOwnerOnly(file, QIODevice::WriteOnly | QIODevice::Append) && file.write("PC\n") == 3;
        });
    }
    void writtenFilesAreTheOwnersOnly() {
#ifdef Q_OS_WIN
        QSKIP("a file on Windows takes the access of its folder");
#endif
        QFETCH(QString, name);
        QFETCH(TWriter, write);
        // Writers that report through the message UI leave their text here, and it is printed if a
        // writer returns false.
        TRecordingMessageUI ui;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(name);

        QVERIFY2(write(path), qPrintable(ui.LastText()));
        QCOMPARE(Mode(path), kOwnerOnly);

        // A file that others could read is replaced (or appended to) as the owner's only.
        QVERIFY(QFile::setPermissions(path, kEveryoneReads));
        QVERIFY2(write(path), qPrintable(ui.LastText()));
        QCOMPARE(Mode(path), kOwnerOnly);
        // A non-empty file shows the second write left content, not just changed the mode.
        QVERIFY(QFileInfo(path).size() > 0);
    }

    void settingsFileKeepsTheUsualAccess() {
#ifdef Q_OS_WIN
        QSKIP("a file on Windows takes the access of its folder");
#endif
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Config.xml"));
        // Written with TFileReaders::Everyone, widened to 0644 and written again: the replacement
        // must keep 0644, not narrow it.
        QVERIFY(SaveFileAtomically(path, QByteArray("<Root/>"), nullptr, TFileReaders::Everyone));
        QVERIFY(QFile::setPermissions(path, kEveryoneReads));
        QVERIFY(SaveFileAtomically(path, QByteArray("<Root/>"), nullptr, TFileReaders::Everyone));
        QCOMPARE(Mode(path), kEveryoneReads);
    }
};

QTEST_GUILESS_MAIN(TstFileModes)
#include "tst_file_modes.moc"
