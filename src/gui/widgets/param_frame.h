#pragma once

// The one parameter frame of the editors: the pages built from a model's field table
// (param_pages.h) with "Download Parameter" and "Restore To Default" (Btn_ParameterDownload,
// Btn_ResetParams), and the moves between the pages and a model. An editor's frame adds only its
// own rules (the door stations' passwords, the switch's room range); the editor decides when
// values move and talks to the bus.

#include "framework/base_frame.h"
#include "widgets/param_pages.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TParamSpinBox;

class TParamFrame : public TBaseFrame {
    Q_OBJECT
public:
    // Below: the buttons under the pages, each with its note on the right. Beside: the buttons
    // stacked on the right of the pages, without notes.
    enum class TButtonPlace { Below, Beside };

    // The pages in their order, with the controls of the model's table placed on them.
    TParamFrame(const TParamFields& fields, std::initializer_list<const TParamPage*> pages,
                QWidget* parent = nullptr, TButtonPlace place = TButtonPlace::Below);

    void Show(const TBaseDevice& device, const TParamPages::TFilter& which) { FPages->Show(device, which); }
    void Read(TBaseDevice& device, const TParamPages::TFilter& which) { FPages->Read(device, which); }
    void ShowPage(const TBaseDevice& device, const TParamPage& page);
    void ReadPage(TBaseDevice& device, const TParamPage& page);
    // Puts every spin box and combo box to its restore value; edits and the model are left alone.
    virtual void ResetParams();
    // Ends the action when a combo box of any page shows no item ("Download Parameter" runs it
    // before reading the pages, so such a value is never sent unseen).
    void CheckListedValues(const TBaseDevice& device);

    // ---- Controls
    QPushButton* Btn_ParameterDownload() const { return FBtnParameterDownload; }
    QPushButton* Btn_ResetParams() const { return FBtnResetParams; }
    TParamPages* ParamPageCtrl() const { return FPages; }
    // A control by its object name ("Edit_MonTime", "CB_RingNum"), or null.
    QWidget* Control(const QString& name) const { return FPages->Control(name); }
    TParamSpinBox* Spin(const char* name) const;
    QComboBox* Combo(const char* name) const;
    QLineEdit* Edit(const char* name) const;

private:
    QPushButton* FBtnParameterDownload = nullptr;
    QPushButton* FBtnResetParams = nullptr;
    TParamPages* FPages = nullptr;
};
