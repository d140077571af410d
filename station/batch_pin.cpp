// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/batch_pin.h"

#include "model/error.h"
#include "session/sim_identity.h"
#include "storage/io_error_text.h"

#include <cerrno>
#include <fstream>

namespace corvane {

std::string read_batch_pin(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw Error(file.string() + ": " + io_error_text(errno, file));
    // A PIN file is one short line: more than this is not one, and is not read whole.
    constexpr std::streamsize most = 64;
    std::string line(most, '\0');
    in.read(line.data(), most);
    line.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        throw Error(file.string() + ": " + io_error_text(errno, file));
    line = line.substr(0, line.find_first_of("\r\n"));
    if (!is_pin(line))
        throw Error(file.string() +
                    ": its first line must be the batch PIN, 4 to 8 digits and nothing else");
    return line;
}

} // namespace corvane
