// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about_box.h"

#include "ui/artwork.h"
#include "ui/fonts.h"
#include "ui/screen_fit.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace corvane {

namespace {

// Builds the About box from fixed pixel positions and shows it modally. Show_About makes the box
// on the stack and runs it; the constructor places all the widgets, and showEvent centres the box
// once it has its size. Child widgets belong to their Qt parent and go with the box.
struct Label_Place {
    const char* name;
    const char* text;
    QRect geometry;
    bool wraps;
};

// The three lines about who made the program, in the panel's top-left corner.
constexpr Label_Place maker_labels[] = {
    {"maker_label_1", "Corvane Alarms", {3, 8, 85, 13}, false},
    {"maker_label_2", "GSM units", {2, 24, 62, 13}, false},
    {"maker_label_3", "SIM setup", {4, 40, 63, 13}, true},
};

// Holds the panel, which ends at x 265 and y 129, and the OK button below it, which ends at y 161.
constexpr QSize client_size{274, 170};

// The geometry is relative to `parent`, which also owns the label.
QLabel* place_label(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("AboutBox");
    setWindowTitle("About");
    setWindowIcon(program_icon());
    setFont(form_font());
    setFixedSize(client_size);

    // A lowered outer bevel around a raised inner one.
    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setGeometry(8, 8, 257, 121);
    auto* inner = new QFrame(panel);
    inner->setFrameStyle(QFrame::Panel | QFrame::Raised);
    inner->setLineWidth(1);
    // One pixel inside the panel on each side, 255 by 119 in 257 by 121, so that the sunken line
    // stays visible around it.
    inner->setGeometry(1, 1, 255, 119);

    // Made after the inner frame on purpose: later siblings lie on top, so the frame cannot cover
    // the labels.
    for (const auto& maker : maker_labels)
        place_label(panel, maker.name, maker.text, maker.geometry)->setWordWrap(maker.wraps);

    auto* image = new QLabel(panel);
    image->setObjectName("Image1");
    image->setGeometry(144, 8, 97, 65);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setPixmap(QPixmap::fromImage(about_picture()));

    auto* product = place_label(panel, "ProductName", "Corvane Programmer", {19, 64, 218, 35});
    product->setFont(product_name_font());
    // A copy of the palette, which has to be set again to take effect; it keeps the name black
    // under any colour scheme.
    QPalette black = product->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    product->setPalette(black);

    place_label(panel, "Version", "Version 1.0", {94, 104, 53, 13})->setFont(form_font(8));

    auto* OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setGeometry(93, 136, 75, 25);
    // Enter presses this button.
    OKButton->setDefault(true);
    // accept() ends the exec() in Show_About.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centre_on_screen(*this, parentWidget());
}

void Show_About() {
    // A box of the window it was asked from: on that window's screen, and kept with it.
    TAboutBox box(QApplication::activeWindow());
    box.exec();
}

} // namespace corvane
