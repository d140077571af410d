// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/unit_labels.h"

#include "model/error.h"
#include "storage/file_replacement.h"
#include "storage/io_error_text.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <qrencode.h>

#include <algorithm>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>

namespace corvane {

namespace {

constexpr int quiet_zone = 4; // modules of white around the code, as readers expect
constexpr double margin_mm = 1.5;

// The code's dark modules, row by row; empty when the text does not fit a code.
struct Code_Matrix {
    int width = 0;
    std::vector<bool> dark;
};

// Names and numbers are UTF-8: a code with any other character than ASCII says so (ECI 26), so
// that a reader does not take its bytes for another character set. ASCII alone is left without
// it, as every reader takes it.
Code_Matrix code_matrix(const std::string& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::unique_ptr<QRinput, decltype(&QRinput_free)> input(QRinput_new2(0, QR_ECLEVEL_M),
                                                            QRinput_free);
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0; });
    if (!input || (!ascii && QRinput_appendECIheader(input.get(), 26) != 0) ||
        QRinput_append(input.get(), QR_MODE_8, static_cast<int>(text.size()), bytes) != 0)
        return {};
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeInput(input.get()),
                                                         QRcode_free);
    if (!code)
        return {};
    Code_Matrix matrix{code->width, {}};
    const std::size_t modules = static_cast<std::size_t>(code->width) * code->width;
    matrix.dark.reserve(modules);
    for (std::size_t i = 0; i < modules; ++i)
        matrix.dark.push_back(code->data[i] & 1);
    return matrix;
}

// The code with its quiet zone as a picture of one pixel a module: a few hundred bytes in the PDF,
// drawn without smoothing, so that every module stays a sharp square. Null when the text does not
// fit a code.
QImage code_picture(const std::string& text) {
    const Code_Matrix matrix = code_matrix(text);
    if (matrix.width == 0)
        return {};
    const int side = matrix.width + 2 * quiet_zone;
    QImage code(side, side, QImage::Format_Mono);
    code.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    code.fill(0);
    for (int row = 0; row < matrix.width; ++row)
        for (int column = 0; column < matrix.width; ++column)
            if (matrix.dark[static_cast<std::size_t>(row * matrix.width + column)])
                code.setPixel(quiet_zone + column, quiet_zone + row, 1);
    return code;
}

QFont label_font(double pixels, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, static_cast<int>(pixels)));
    font.setBold(bold);
    return font;
}

// A line of text in the largest font up to `pixels` high that lets it fit `width` on `device`;
// cut short with an ellipsis when even a third of that is too large.
struct Text_Line {
    QFont font;
    QString text;
};

Text_Line fitted(QPaintDevice* device, const QString& text, double pixels, double width,
                 bool bold) {
    QFont font = label_font(pixels, bold);
    double advance = QFontMetricsF(font, device).horizontalAdvance(text);
    // Widths do not shrink quite in step with the size (hinting): smaller again until it fits.
    for (double size = pixels; advance > width && size > pixels / 3;) {
        size = std::max(pixels / 3, size * std::min(0.97, width / advance));
        font = label_font(size, bold);
        advance = QFontMetricsF(font, device).horizontalAdvance(text);
    }
    return {font, QFontMetricsF(font, device).elidedText(text, Qt::ElideRight, width)};
}

// A line of text where it stands on the label.
struct Placed_Text {
    QFont font;
    QString text;
    QPointF baseline;
};

// What a label's painting works out before it draws: the code's picture and where it goes, and
// the lines of text fitted to the label.
struct Label_Parts {
    QImage code;
    QRectF code_box;
    std::vector<Placed_Text> lines;
};

class Label_Layout {
public:
    Label_Layout(QPaintDevice* device, double dots_per_mm, Label_Size size)
        : m_device(device), m_mm(dots_per_mm), m_size(size) {}

    Label_Parts parts(const Unit_Label& label) const {
        const double width = m_size.width * m_mm;
        const double height = m_size.height * m_mm;
        const double margin = margin_mm * m_mm;
        // The code takes the label's height, or its width when the label stands upright; the
        // text the rest.
        const bool upright = height > width;
        const double side =
            upright ? std::min(width, height * 0.55) : std::min(height, width * 0.5);
        const QRectF code_box(0, 0, side, side);
        const QRectF text_box =
            upright ? QRectF(margin, side, width - 2 * margin, height - side - margin)
                    : QRectF(side, margin, width - side - margin, height - 2 * margin);
        return {code_picture(label_code_text(label)),
                code_box.adjusted(margin, margin, -margin, -margin), text_lines(label, text_box)};
    }

private:
    // The name, then the ICCID, the number and the date, as a block in the middle of `box`.
    std::vector<Placed_Text> text_lines(const Unit_Label& label, const QRectF& box) const {
        QStringList details{QString::fromUtf8(label.iccid)};
        if (!label.number.empty())
            details << QString::fromUtf8(label.number);
        details << QString::fromUtf8(label.date);
        // The name twice as high as a line of details, the details at most 3 mm high.
        const double line = std::min(3.0 * m_mm, box.height() / (details.size() + 3));
        std::vector<Text_Line> lines{
            fitted(m_device, QString::fromUtf8(label.unit), 2 * line, box.width(), true)};
        for (const QString& detail : details)
            lines.push_back(fitted(m_device, detail, line, box.width(), false));
        const double gap = 0.25 * line;
        double height = -gap;
        for (const Text_Line& text : lines)
            height += QFontMetricsF(text.font, m_device).height() + gap;
        double y = box.top() + std::max(0.0, (box.height() - height) / 2);
        std::vector<Placed_Text> placed;
        for (const Text_Line& text : lines) {
            const QFontMetricsF metrics(text.font, m_device);
            placed.push_back({text.font, text.text, QPointF(box.left(), y + metrics.ascent())});
            y += metrics.height() + gap;
        }
        return placed;
    }

    QPaintDevice* m_device;
    double m_mm;
    Label_Size m_size;
};

void paint_parts(QPainter& painter, const Label_Parts& parts) {
    if (!parts.code.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(parts.code_box, parts.code);
        painter.restore();
    }
    painter.setPen(Qt::black);
    for (const Placed_Text& line : parts.lines) {
        painter.setFont(line.font);
        painter.drawText(line.baseline, line.text);
    }
}

std::string key_of(const Unit_Label& label) {
    return label.unit + '\0' + label.iccid + '\0' + label.number + '\0' + label.date;
}

} // namespace

struct Label_Cache::Parts {
    double dots_per_mm = 0;
    Label_Size size;
    std::unordered_map<std::string, Label_Parts> by_label;
};

Label_Cache::Label_Cache() : m_parts(std::make_unique<Parts>()) {}
Label_Cache::~Label_Cache() = default;

bool paint_labels(QPagedPaintDevice& device, const std::vector<Unit_Label>& labels, Label_Size size,
                  Label_Cache* cache) {
    const QPageSize page(QSizeF(size.width, size.height), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    device.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    if (labels.empty())
        return true;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double dots_per_mm = device.logicalDpiX() / 25.4;
    const Label_Layout layout(&device, dots_per_mm, size);
    // Parts worked out for another size or resolution fit nothing here; those of labels no
    // longer painted are let go.
    Label_Cache::Parts kept{dots_per_mm, size, {}};
    Label_Cache::Parts* earlier = cache ? cache->m_parts.get() : nullptr;
    if (earlier && (earlier->dots_per_mm != dots_per_mm || earlier->size != size))
        earlier->by_label.clear();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0 && !device.newPage())
            return false;
        if (!cache) {
            paint_parts(painter, layout.parts(labels[i]));
            continue;
        }
        const std::string key = key_of(labels[i]);
        auto found = kept.by_label.find(key);
        if (found == kept.by_label.end()) {
            const auto before = earlier->by_label.find(key);
            found = kept.by_label
                        .emplace(key, before != earlier->by_label.end() ? std::move(before->second)
                                                                        : layout.parts(labels[i]))
                        .first;
        }
        paint_parts(painter, found->second);
    }
    if (cache)
        *cache->m_parts = std::move(kept);
    return painter.end();
}

QByteArray labels_pdf(const std::vector<Unit_Label>& labels, Label_Size size, Label_Cache* cache) {
    // Without it the first font asked for ends the program.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw Error("labels need the program's fonts, which are not loaded");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        writer.setTitle(QStringLiteral("Unit labels"));
        writer.setCreator(QStringLiteral("Corvane Programmer"));
        if (!paint_labels(writer, labels, size, cache))
            throw Error("the labels could not be drawn");
    }
    return bytes;
}

void write_labels(const std::filesystem::path& file, const std::vector<Unit_Label>& labels,
                  Label_Size size, Label_Cache* cache) {
    const QByteArray bytes = labels_pdf(labels, size, cache);
    try {
        replace_file(file,
                     std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const std::system_error& e) {
        throw Error(file.string() + ": " + io_error_text(e.code().value(), file));
    }
}

} // namespace corvane
