// SPDX-License-Identifier: GPL-3.0-or-later
// The station window's batch PIN: typed for this window only, given to the station at Start and
// kept nowhere else: not in the settings file, the log or the list of events. Closing the window
// forgets it.
#include "ui/station_window.h"

#include "session/sim_identity.h"
#include "station/station.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>

namespace corvane {

QBoxLayout* Station_Window::pin_row() {
    m_pin = new QLineEdit(this);
    m_pin->setObjectName("batch_pin");
    m_pin->setEchoMode(QLineEdit::Password);
    // No completer and no context menu: nothing offers the PIN again or copies it elsewhere.
    m_pin->setCompleter(nullptr);
    m_pin->setContextMenuPolicy(Qt::NoContextMenu);
    m_pin->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhDigitsOnly);
    m_pin->setToolTip("Given once to each SIM that asks for its PIN; empty: such SIMs are refused");
    m_pin_off = new QCheckBox("Turn the PIN lock off", this);
    m_pin_off->setObjectName("pin_off");
    m_pin_off->setToolTip("On each SIM the batch PIN unlocked");
    connect(m_pin, &QLineEdit::textChanged, this, &Station_Window::enable_pin_off);
    m_inputs.push_back(m_pin);
    // Typed after the ports, with its check box before the backup's.
    setTabOrder(m_ports, m_pin);
    setTabOrder(m_pin, m_pin_off);
    setTabOrder(m_pin_off, m_backup);

    // A PIN is short: the row's room goes to the check boxes.
    m_pin->setMaximumWidth(m_pin->fontMetrics().averageCharWidth() * 14);
    auto* row = new QHBoxLayout;
    row->addWidget(m_pin);
    row->addWidget(m_pin_off);
    return row;
}

std::optional<QString> Station_Window::pin_problem() const {
    if (m_pin->text().isEmpty() || is_pin(m_pin->text().toStdString()))
        return std::nullopt;
    return "The batch PIN must be 4 to 8 digits and nothing else.";
}

void Station_Window::take_pin(Station_Settings& settings) const {
    if (m_pin->text().isEmpty())
        return;
    settings.pin = m_pin->text().toStdString();
    settings.pin_off = m_pin_off->isChecked();
}

// Without a PIN there is no lock to turn off; a running batch keeps its choices still.
void Station_Window::enable_pin_off() {
    m_pin_off->setEnabled(!running() && !m_pin->text().isEmpty());
}

void Station_Window::forget_pin() {
    // setText, unlike clear(), also drops the box's undo history, which holds what was typed.
    m_pin->setText(QString());
    m_pin_off->setChecked(false);
}

} // namespace corvane
