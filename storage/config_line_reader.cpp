#include "storage/config_line_reader.h"

#include "storage/posix_file.h"

#include <cerrno>

namespace corvane {

namespace {

constexpr char end_of_file_mark = 26;
constexpr std::size_t chunk_size = 65536;

} // namespace

Config_Line_Reader::Config_Line_Reader(int fd, std::size_t limit) : fd_(fd), limit_(limit) {}

bool Config_Line_Reader::fill() {
    buffer_.resize(chunk_size);
    std::size_t count = read_some(fd_, buffer_.data(), buffer_.size());
    buffer_.resize(count);
    position_ = 0;
    consumed_ += count;
    if (consumed_ > limit_)
        throw_system_error(EFBIG);
    return count > 0;
}

std::string Config_Line_Reader::next_line() {
    std::string line;
    while (!ended_) {
        if (position_ == buffer_.size() && !fill()) {
            ended_ = true;
            break;
        }
        std::size_t stop = buffer_.find_first_of(std::string_view("\n\x1a", 2), position_);
        if (stop == std::string::npos) {
            line.append(buffer_, position_);
            position_ = buffer_.size();
            continue;
        }
        line.append(buffer_, position_, stop - position_);
        position_ = stop + 1;
        if (buffer_[stop] == end_of_file_mark) {
            ended_ = true;
            break;
        }
        // Checked on the whole line, as the CR may have come at the end of the previous chunk.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        break;
    }
    return line;
}

} // namespace corvane
