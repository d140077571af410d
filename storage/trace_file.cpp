// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/trace_file.h"

#include "model/error.h"
#include "storage/trace_target.h"

#include <streambuf>
#include <system_error>

namespace corvane {

namespace fs = std::filesystem;

namespace {

// The kept file that `path` names, or nullptr. A name where nothing is yet can still be one to
// come, such as the configuration file that a read is about to save.
const Kept_File* kept_one_named(const fs::path& path, const std::vector<Kept_File>& kept) {
    std::error_code failed;
    // Resolves links and dots in the part of the path that exists and tidies the rest, so a file
    // not yet created can still be compared.
    const fs::path resolved = fs::weakly_canonical(path, failed);
    for (const Kept_File& file : kept) {
        if (file.path.empty())
            continue;
        // The error is looked at after the call that sets it. A path that cannot be resolved
        // matches nothing here; open_trace_target compares the opened file itself later.
        std::error_code other_failed;
        if (!failed && fs::weakly_canonical(file.path, other_failed) == resolved && !other_failed)
            return &file;
    }
    return nullptr;
}

} // namespace

// Sets no put area, so every character written ends in overflow or xsputn and goes straight to the
// descriptor, with nothing left to flush.
class Trace_File::Buffer : public std::streambuf {
public:
    explicit Buffer(Open_File file) : m_file(std::move(file)) {}

protected:
    int_type overflow(int_type byte) override {
        // An eof argument carries no byte to write; returning eof here would report a failure.
        if (traits_type::eq_int_type(byte, traits_type::eof()))
            return traits_type::not_eof(byte);
        const char c = traits_type::to_char_type(byte);
        return xsputn(&c, 1) == 1 ? byte : traits_type::eof();
    }
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        try {
            write_all(m_file.fd(), std::string_view(bytes, static_cast<std::size_t>(count)));
            return count;
        } catch (const std::system_error&) {
            // A count short of what was asked makes the ostream set its badbit, so a failed write
            // does not throw out of the buffer.
            return 0;
        }
    }

private:
    Open_File m_file;
};

Trace_File::Trace_File(const fs::path& path, const std::vector<Kept_File>& kept) {
    const std::string refused = "Cannot write the trace file " + path.string() + ": ";
    if (const Kept_File* file = kept_one_named(path, kept))
        throw Error(refused + "it is " + file->what + " itself");
    // The check by name comes first, because opening may create a file and ends by emptying it.
    m_buffer = std::make_unique<Buffer>(open_trace_target(path, kept, refused));
    // The stream holds a bare pointer to the buffer. Members are destroyed in reverse order, so
    // m_buffer must stay declared before m_stream.
    m_stream = std::make_unique<std::ostream>(m_buffer.get());
}

// Defined here, where Buffer is complete, as unique_ptr needs that to delete it.
Trace_File::~Trace_File() = default;

std::ostream& Trace_File::stream() {
    return *m_stream;
}

} // namespace corvane
