#include "app/corvane_application.h"
#include "app/program.h"

int main(int argc, char** argv) {
    corvane::Corvane_Application application(argc, argv);
    corvane::Program program;
    // Closing the main window ends the program, even with the settings dialog still open.
    QObject::connect(&program.Form1(), &corvane::TForm1::closed, &application,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    program.Form1().show();
    return application.exec();
}
