#include "storage/sim_backups.h"

#include "model/error.h"
#include "storage/config_file.h"
#include "storage/user_folders.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <system_error>

namespace corvane {

namespace fs = std::filesystem;

namespace {

constexpr const char* extension = ".sim";
// Two digits after the stamp keep the names sorting as the times do; nothing takes a hundred
// backups in one second.
constexpr int most_in_one_second = 99;

std::string time_stamp(std::chrono::system_clock::time_point taken) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(taken);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%SZ", &utc);
    return text;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The names keep_backup gives: the stamp, an optional "_NN", the extension.
bool is_backup_name(std::string_view name) {
    constexpr std::string_view stamp = "dddd-dd-dd_dd-dd-ddZ"; // d: a digit
    if (name.size() < stamp.size() || !name.ends_with(extension))
        return false;
    for (std::size_t i = 0; i < stamp.size(); ++i)
        if (stamp[i] == 'd' ? !is_digit(name[i]) : name[i] != stamp[i])
            return false;
    const std::string_view number =
        name.substr(stamp.size(), name.size() - stamp.size() - std::string_view(extension).size());
    return number.empty() ||
           (number.size() == 3 && number[0] == '_' && is_digit(number[1]) && is_digit(number[2]));
}

// Takes a name no other backup has, even one written at the same moment by another program: the
// file is created here, empty and private, and only then written.
fs::path claim_name(const fs::path& folder, const std::string& stamp) {
    for (int n = 1; n <= most_in_one_second; ++n) {
        std::string name = stamp;
        if (n > 1)
            name += (n < 10 ? "_0" : "_") + std::to_string(n);
        const fs::path file = folder / (name + extension);
        try {
            if (create_private_file(file))
                return file;
        } catch (const std::system_error& e) {
            throw Error("Cannot write a backup in " + folder.string() + ": " + e.code().message());
        }
    }
    throw Error("Cannot write a backup in " + folder.string() + ": too many in one second");
}

void remove_beyond(const fs::path& folder, std::size_t keep) {
    const auto backups = list_backups(folder);
    for (std::size_t i = keep; i < backups.size(); ++i) {
        std::error_code failed;
        fs::remove(backups[i], failed);
        if (failed)
            throw Error("Cannot remove the old backup " + backups[i].string() + ": " +
                        failed.message());
    }
}

} // namespace

fs::path backup_folder() {
    return user_state_folder() / "corvane" / "backups";
}

void create_backup_folder(const fs::path& folder) {
    fs::path failed_at = folder;
    std::error_code failed;
    try {
        make_private_folders(folder);
        if (!fs::is_directory(folder, failed) && !failed)
            failed = std::make_error_code(std::errc::not_a_directory);
    } catch (const fs::filesystem_error& e) {
        failed_at = e.path1();
        failed = e.code();
    }
    if (failed)
        throw Error("Cannot create the backup folder " + failed_at.string() + ": " +
                    failed.message());
}

fs::path keep_backup(const Config_Record& record, const fs::path& folder,
                     std::chrono::system_clock::time_point taken, std::size_t keep) {
    create_backup_folder(folder);
    const fs::path file = claim_name(folder, time_stamp(taken));
    try {
        save_config_file(record, file);
    } catch (const Error& e) {
        std::error_code ignored;
        fs::remove(file, ignored);
        throw Error("Cannot write the backup " + file.string() + ": " + e.what());
    }
    remove_beyond(folder, keep);
    return file;
}

std::vector<fs::path> list_backups(const fs::path& folder) {
    std::vector<fs::path> backups;
    std::error_code failed;
    fs::directory_iterator entries(folder, failed);
    if (failed == std::errc::no_such_file_or_directory)
        return backups;
    for (; !failed && entries != fs::directory_iterator(); entries.increment(failed))
        if (is_backup_name(entries->path().filename().string()))
            backups.push_back(entries->path());
    if (failed)
        throw Error("Cannot list the backups in " + folder.string() + ": " + failed.message());
    // The names sort as the times do.
    std::sort(backups.begin(), backups.end(), std::greater<>());
    return backups;
}

std::optional<std::string> back_up_sim(const Config_Record& record) {
    try {
        keep_backup(record, backup_folder(), std::chrono::system_clock::now());
        return std::nullopt;
    } catch (const Error& e) {
        return std::string("No backup of the SIM was kept. ") + e.what();
    }
}

} // namespace corvane
