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

bool back_up_before(const std::string& command, At_Exchange& exchange, Event_Pump& pump,
                    Terminal_View& view) {
    Config_Record copy(view);
    if (!read_sim_copy(exchange, pump, copy, view)) {
        view.show_error("The SIM could not be read for its backup, so nothing was " +
                        std::string(command == "erase" ? "erased" : "written"));
        return false;
    }
    keep_sim_backup(copy, view);
    return true;
}

} // namespace corvane
