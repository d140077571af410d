// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_backups.h"

#include "storage/sim_backups.h"

namespace corvane {

void list_sim_backups(std::ostream& out) {
    // With no backups nothing is printed, and the command still succeeds.
    for (const auto& backup : list_backups(backup_folder()))
        out << backup.string() << '\n';
}

void keep_sim_backup(const Config_Record& record, Terminal_View& view) {
    // The failure goes no further than the view, so the session's exit code doesn't reflect it.
    if (auto failure = back_up_sim(record))
        view.show_error(*failure);
}

} // namespace corvane
