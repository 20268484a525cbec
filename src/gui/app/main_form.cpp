#include "main_form.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("VE-Vuzura"));
    setFixedSize(820, 628);
}
