#pragma once

// The "Trace" page of the lift editors: starts and stops a trace on the interface (0x64/0x66),
// switches the host's collection of trace reports on and off, and puts each report (0x65) into a
// read-only list as it comes, with a running number and the time of day it was shown.
//
// A trace is running exactly while "Start" is disabled; the lift editor stops it before the page
// is left and before the editor goes away (Btn_StopTraceClick, then Tracing()).

#include "framework/base_work_frame.h"
#include "tables/record_table.h"

class QPushButton;
class QTableView;
class TRecordTableModel;

class TDALIFTTraceFrame : public TBaseFrame {
    Q_OBJECT
public:
    // owner: the editor whose link the frame asks for, and whose host switches the collection.
    explicit TDALIFTTraceFrame(TBaseDeviceWorkFrame* owner, QWidget* parent = nullptr);

    bool Tracing() const;

    // ---- Handlers, each a whole user action
    // With the device linked: 0x64, then a new list, reports of code 0x65 collected. Without a
    // link nothing happens.
    void Btn_StartTraceClick();
    // With the device linked 0x66 first (a failure keeps the trace running); then collection off.
    void Btn_StopTraceClick();
    // A report of the running trace, on the window's thread.
    void TraceReported(const TBaseDeviceCmd& report);

    // ---- Controls
    TRecordTable& Query_Trace() { return FQueryTrace; }
    QTableView* Grid_TraceView() const { return FGridTraceView; }
    QPushButton* Btn_StartTrace() const { return FBtnStartTrace; }
    QPushButton* Btn_StopTrace() const { return FBtnStopTrace; }

private:
    void SetCollecting(bool on);
    void EndTrace();

    TBaseDeviceWorkFrame* FOwner;
    TRecordTable FQueryTrace{QStringLiteral("Query_Trace")};
    TRecordTableModel* FTraceModel = nullptr;
    QTableView* FGridTraceView = nullptr;
    QPushButton* FBtnStartTrace = nullptr;
    QPushButton* FBtnStopTrace = nullptr;
};
