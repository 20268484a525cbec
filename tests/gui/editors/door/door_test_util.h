#pragma once

// Helpers of the door-station editor tests: a stand-in for the main window and file dialogs
// answered from a script.

#include "app/work_frame_factory.h"
#include "devices/door_devices.h"
#include "editors/door/door_editors.h"
#include "editors/door/door_param_frame.h"
#include "framework/base_work_frame.h"
#include "framework/user_dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>
#include <QtTest>
#include <memory>

// Stands in for the main window: answers whether a device is linked, and gives the bus a test
// runs the editor on.
class TDoorTestHost : public QWidget, public IWorkFrameHost {
public:
    bool DeviceLinked() const override { return Linked; }
    void SetProjectTitle(const QString& text) { Title = text; }
    TBus* Bus() override { return BusInUse; }
    bool Linked = true;
    TBus* BusInUse = nullptr;
    QString Title;
};

// The save dialog answered from a queue (an empty name is a cancel); an unscripted dialog fails
// the test. Other dialogs are refused.
class TDoorScriptedDialogs : public IUserDialogs {
public:
    TDoorScriptedDialogs() : FPrevious(SetUserDialogs(this)) {}
    ~TDoorScriptedDialogs() override { SetUserDialogs(FPrevious); }
    TDoorScriptedDialogs(const TDoorScriptedDialogs&) = delete;
    TDoorScriptedDialogs& operator=(const TDoorScriptedDialogs&) = delete;

    QString GetOpenFileName(QWidget*, const QString&, const QStringList&) override {
        QTest::qFail("unexpected open dialog", __FILE__, __LINE__);
        return QString();
    }
    QString GetSaveFileName(QWidget*, const QString&, const QString& filter, const QString& defaultSuffix,
                            const QString&) override {
        SaveFilter = filter;
        SaveSuffix = defaultSuffix;
        if (SaveNames.isEmpty()) {
            QTest::qFail("unexpected save dialog", __FILE__, __LINE__);
            return QString();
        }
        return SaveNames.takeFirst();
    }
    int ExecDialog(QDialog&) override { return 0; }

    QStringList SaveNames;
    QString SaveFilter;
    QString SaveSuffix;

private:
    IUserDialogs* FPrevious;
};

// One door-station editor, made by the program's factory on a test host, with a new project.
template <class TFrame>
struct TDoorEditor {
    TDoorTestHost Host;
    std::unique_ptr<TBaseDeviceWorkFrame> Owner;
    TFrame* Frame = nullptr;

    explicit TDoorEditor(const QString& type) {
        Owner = CreateWorkFrame(type, &Host, &Host);
        Frame = dynamic_cast<TFrame*>(Owner.get());
        if (Frame)
            Frame->New();
    }
    ~TDoorEditor() { Owner.reset(); }
};

// The combo box's item texts.
inline QStringList ComboItems(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// The editor's parameter page.
inline TBaseDorParamFrame* ParamFrameOf(TBaseDeviceWorkFrame* frame) {
    return frame->findChild<TBaseDorParamFrame*>(QStringLiteral("ParamFrame"));
}

// A control of the parameter page by its object name.
template <class T>
T* Control(TBaseDeviceWorkFrame* frame, const QString& name) {
    return ParamFrameOf(frame)->findChild<T*>(name);
}

// Types the four password edits of a Tolu or Pirn page (the Tolu's system password is shown
// only, so it is set as a show step would).
inline void SetPasswords(TBaseDeviceWorkFrame* frame, const QStringList& passwords) {
    const QStringList names = {"Edit_SystemPassword", "Edit_ManagePassword", "Edit_UnlockPassword1",
                               "Edit_UnLockPassword2"};
    for (int i = 0; i < names.size(); ++i)
        Control<QLineEdit>(frame, names[i])->setText(passwords[i]);
}
