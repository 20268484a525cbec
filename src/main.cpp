#include "app/main_form.h"
#include "protocol/cmd_manager.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    RegisterAllCommands();
    QApplication app(argc, argv);
    TMainForm form;
    form.show();
    return app.exec();
}
