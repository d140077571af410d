// The main window's backups of the SIM: after every Read SIM, and before Write SIM and Erase SIM
// when the File menu's option is on; "Load backup..." brings one back into the fields.
#include "ui/main_window.h"

#include "link/sim_copy_read.h"
#include "storage/backup_option.h"
#include "storage/config_file.h"
#include "storage/sim_backups.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>

namespace corvane {

namespace {

void show_failure(Error_Sink& errors, const std::optional<std::string>& failure) {
    if (failure)
        errors.show_error(*failure);
}

} // namespace

void TForm1::take_backup_option() {
    Backup_Before_Write1->setChecked(Load_Backup_Option(services_.state.Exe_Dir));
}

void TForm1::Backup_Before_Write1Click() {
    const bool on = Backup_Before_Write1->isChecked();
    try {
        Save_Backup_Option(on, services_.state.Exe_Dir);
    } catch (const Error&) {
        // The option stays as the settings file has it.
        Backup_Before_Write1->setChecked(!on);
        throw;
    }
}

void TForm1::Load_Backup1Click() {
    const std::filesystem::path folder = backup_folder();
    create_backup_folder(folder);
    OpenDialog1->setDirectory(QFile::decodeName(folder.c_str()));
    OpenDialog1->selectFile(QString());
    if (auto name = services_.choose_file(*OpenDialog1))
        load_config_file(model_.record(), QFile::encodeName(*name).toStdString());
}

void TForm1::back_up_read_sim() {
    show_failure(services_.errors, back_up_sim(model_.record()));
}

void TForm1::change_sim(bool (Phonebook_Operations::*change)(), const char* done) {
    std::optional<std::string> failure;
    if (Backup_Before_Write1->isChecked()) {
        // Into a copy: the fields keep what the operator means to write.
        Config_Record copy(services_.errors);
        if (!read_sim_copy(link_->exchange(), pump_, copy, *this))
            throw Error(std::string("The SIM could not be read for its backup, so nothing was ") +
                        done);
        failure = back_up_sim(copy);
    }
    // A backup that could not be written is told once the operation is over: a message box
    // before it would hold the operation until it is closed.
    guarded([this, change] { ((*operations_).*change)(); });
    show_failure(services_.errors, failure);
}

} // namespace corvane
