#pragma once

// Helpers of the access-frame tests: file and modal dialogs answered from a script, and a Pirn
// editor on a test host whose "Access" page is the frame under test.

#include "access/access_frame.h"
#include "access/card_dialogs.h"
#include "editors/door/door_test_util.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class TAccessScriptedDialogs : public IUserDialogs {
public:
    TAccessScriptedDialogs() : FPrevious(SetUserDialogs(this)) {}
    ~TAccessScriptedDialogs() override { SetUserDialogs(FPrevious); }
    TAccessScriptedDialogs(const TAccessScriptedDialogs&) = delete;
    TAccessScriptedDialogs& operator=(const TAccessScriptedDialogs&) = delete;

    // File names in order; an empty one is a cancelled dialog. An unscripted dialog fails.
    QString GetOpenFileName(QWidget*, const QString& caption, const QStringList& filters) override {
        Captions << caption;
        OpenFilters = filters;
        return Take(OpenNames, "open");
    }
    QString GetSaveFileName(QWidget*, const QString& caption, const QString&, const QString&,
                            const QString&) override {
        Captions << caption;
        return Take(SaveNames, "save");
    }
    // Modal windows go to Exec (none: an unexpected dialog fails the test and is cancelled).
    int ExecDialog(QDialog& dialog) override {
        ++ExecCount;
        if (!Exec) {
            QTest::qFail("unexpected modal dialog", __FILE__, __LINE__);
            return QDialog::Rejected;
        }
        return Exec(dialog);
    }

    QStringList OpenNames;
    QStringList SaveNames;
    QStringList Captions;
    QStringList OpenFilters;
    std::function<int(QDialog&)> Exec;
    int ExecCount = 0;

private:
    static QString Take(QStringList& names, const char* what) {
        if (names.isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("unexpected %1 dialog").arg(QLatin1String(what))),
                         __FILE__, __LINE__);
            return QString();
        }
        return names.takeFirst();
    }
    IUserDialogs* FPrevious;
};

// A Pirn editor made by the program's factory; Access() is its "Access" page.
struct TAccessBench {
    TDoorEditor<TPirnWorkFrame> Editor{QStringLiteral("Pirn")};
    TAccessFrame& Access() { return *Editor.Frame->AccessFrame(); }
    void SetLinked(bool linked) { Editor.Host.Linked = linked; }
    void UseBus(TBus& bus) { Editor.Host.BusInUse = &bus; }
};

// A card as 0xC0 / 0xC1 / 0xC8 replies carry it: four BCD bytes.
inline QByteArray CardBytes(int value) {
    const QString digits = QStringLiteral("%1").arg(value, 8, 10, QLatin1Char('0'));
    QByteArray out;
    for (int i = 0; i < 8; i += 2)
        out.append(char(0x30 + digits.mid(i, 2).toInt(nullptr, 16)));
    return out;
}

// A 0xC0 reply: the module (or none), the card count, add card 11112222, delete card 00000042.
inline QByteArray AccessStateReply(int count, bool present = true) {
    const QString digits = QStringLiteral("%1").arg(count, 4, 10, QLatin1Char('0'));
    QByteArray r("0");
    r += present ? '1' : '0';
    r += char(0x30 + digits.mid(0, 2).toInt(nullptr, 16));
    r += char(0x30 + digits.mid(2, 2).toInt(nullptr, 16));
    return r + CardBytes(11112222) + CardBytes(42);
}
