// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_backups.h"

#include "link/sim_copy_read.h"
#include "storage/sim_backups.h"

namespace corvane {

void list_sim_backups(std::ostream& out) {
    for (const auto& backup : list_backups(backup_folder()))
        out << backup.string() << '\n';
}

void keep_sim_backup(const Config_Record& record, Terminal_View& view) {
    if (auto failure = back_up_sim(record))
        view.show_error(*failure);
}

Operation_Outcome back_up_before(const std::string& command, At_Exchange& exchange,
                                 Event_Pump& pump, Terminal_View& view) {
    Config_Record copy(view);
    const Operation_Outcome read = read_sim_copy(exchange, pump, copy, view);
    if (!read.ok()) {
        view.clear_progress();
        view.show_error("The SIM could not be read for its backup, so nothing was " +
                        std::string(command == "erase" ? "erased" : "written"));
        return read;
    }
    keep_sim_backup(copy, view);
    return read;
}

} // namespace corvane
