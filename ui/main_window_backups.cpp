// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's backups of the SIM: after every Read SIM, and before Write SIM and Erase SIM
// when the File menu's option is on; "Load backup..." brings one back into the fields.
#include "ui/main_window.h"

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
    backup_before_write_action->setChecked(Load_Backup_Option(m_services.state.Exe_Dir));
}

void TForm1::backup_before_write_click() {
    const bool on = backup_before_write_action->isChecked();
    try {
        Save_Backup_Option(on, m_services.state.Exe_Dir);
    } catch (const Error&) {
        // The option stays as the settings file has it.
        backup_before_write_action->setChecked(!on);
        throw;
    }
}

void TForm1::load_backup_click() {
    const std::filesystem::path folder = backup_folder();
    create_backup_folder(folder);
    OpenDialog1->setDirectory(QFile::decodeName(QByteArray::fromStdString(folder.string())));
    OpenDialog1->selectFile(QString());
    if (auto name = m_services.choose_file(*OpenDialog1))
        show_notice(load_config_file(m_model.record(), QFile::encodeName(*name).toStdString()));
}

void TForm1::back_up_read_sim() {
    show_failure(m_services.errors, back_up_sim(m_model.record()));
}

Operation_Outcome TForm1::change_sim(Sim_Job change) {
    std::optional<std::string> not_kept;
    if (backup_before_write_action->isChecked()) {
        // Into a copy: the fields keep what the operator means to write.
        const Operation_Outcome read = m_session->back_up(change, m_services.errors, not_kept);
        if (!read.ok())
            throw Error(backup_read_failed_text(change));
    }
    const Operation_Outcome outcome =
        change == Sim_Job::erase ? m_session->erase() : m_session->write(m_model.record());
    // A backup that could not be written is told once the operation is over: a message box
    // before it would hold the operation until it is closed.
    show_failure(m_services.errors, not_kept);
    return outcome;
}

} // namespace corvane
