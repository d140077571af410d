// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "station/unit_label.h"

#include <QByteArray>

#include <filesystem>
#include <memory>
#include <vector>

class QPagedPaintDevice;

namespace corvane {

// Labels for programmed units, one a page of `size`, as continuous label printers take them:
// the unit's name in large type, the ICCID, the own number and the date, beside a QR code
// (error correction M, its quiet zone of four modules kept) of label_code_text. They need a
// QGuiApplication (fonts); any thread may paint them.

// What painting a label works out before it draws (its code's picture, its lines of text fitted
// to the label), kept from one painting to the next of the same size and resolution: labels
// painted again and again, one more each time, then only draw. Labels no longer painted are let
// go. One painting at a time may use it.
class Label_Cache {
public:
    Label_Cache();
    ~Label_Cache();
    Label_Cache(const Label_Cache&) = delete;
    Label_Cache& operator=(const Label_Cache&) = delete;

    struct Parts;

private:
    friend bool paint_labels(QPagedPaintDevice&, const std::vector<Unit_Label>&, Label_Size,
                             Label_Cache*);
    std::unique_ptr<Parts> m_parts;
};

// Paints `labels` on `device` (a PDF writer, a printer), setting its page to `size` without
// margins. False when the device cannot be painted on; nothing is painted for no label.
bool paint_labels(QPagedPaintDevice& device, const std::vector<Unit_Label>& labels, Label_Size size,
                  Label_Cache* cache = nullptr);

// The labels as a PDF file's bytes; a corvane::Error when they cannot be made.
QByteArray labels_pdf(const std::vector<Unit_Label>& labels, Label_Size size,
                      Label_Cache* cache = nullptr);

// Writes the labels' PDF to `file`, whole or not at all: a file there already keeps its old
// contents when the write fails. A failure is a corvane::Error naming the file.
void write_labels(const std::filesystem::path& file, const std::vector<Unit_Label>& labels,
                  Label_Size size, Label_Cache* cache = nullptr);

} // namespace corvane
