// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace corvane {

// A file that the program's own files must never be taken for, named in the words a refusal
// uses: "the port", "the configuration file", "the settings file".
struct Kept_File {
    std::filesystem::path path;
    std::string what;
};

// The file a trace of the exchange with the phone is written to (corvane --trace, the window's
// Trace_File). Only a regular file will do, new or existing, and never one of `kept`, under any
// of its names: a trace written into the port would reach the phone, one written over the
// settings or configuration file would destroy it. Opening never waits (a named pipe without a
// reader is refused at once) and nothing else is touched before every check has passed; then the
// file is emptied. A refusal is a corvane::Error naming the file and saying why:
//   "Cannot write the trace file /tmp/fifo: it is not a regular file (a named pipe)"
//   "Cannot write the trace file /dev/pts/3: it is the port itself"
class Trace_File {
public:
    Trace_File(const std::filesystem::path& path, const std::vector<Kept_File>& kept);
    ~Trace_File();
    Trace_File(const Trace_File&) = delete;
    Trace_File& operator=(const Trace_File&) = delete;

    // Unbuffered: every line reaches the file as it is written, also when the program is stopped.
    std::ostream& stream();

private:
    class Buffer;
    std::unique_ptr<Buffer> m_buffer;
    std::unique_ptr<std::ostream> m_stream;
};

} // namespace corvane
