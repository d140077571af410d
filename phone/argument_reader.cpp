#include "phone/argument_reader.h"

namespace corvane {

std::optional<int> Argument_Reader::integer() {
    std::size_t end = pos_;
    int value = 0;
    while (end < text_.size() && text_[end] >= '0' && text_[end] <= '9') {
        if (end - pos_ == 9)
            return std::nullopt;
        value = value * 10 + (text_[end] - '0');
        ++end;
    }
    if (end == pos_)
        return std::nullopt;
    pos_ = end;
    return value;
}

std::optional<std::string> Argument_Reader::quoted() {
    if (pos_ >= text_.size() || text_[pos_] != '"')
        return std::nullopt;
    const std::size_t close = text_.find('"', pos_ + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    std::string value(text_.substr(pos_ + 1, close - pos_ - 1));
    pos_ = close + 1;
    return value;
}

bool Argument_Reader::comma() {
    if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        return true;
    }
    return false;
}

} // namespace corvane
