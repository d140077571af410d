// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings_dialog.h"

#include "link/port_names.h"
#include "link/serial_device.h"
#include "model/error.h"
#include "storage/settings_file.h"
#include "ui/artwork.h"
#include "ui/fonts.h"
#include "ui/framed_group_box.h"
#include "ui/operator_combo_box.h"
#include "ui/port_items.h"
#include "ui/port_switch.h"
#include "ui/screen_fit.h"
#include "ui/spin_edit.h"

#include <QAbstractItemView>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>
#include <cstdint>

namespace corvane {

namespace {

constexpr QSize client_size{275, 108};
constexpr int min_visible_ports = 10;

const QStringList baud_rates{"110",   "150",   "300",    "600",    "1200",   "2400",
                             "4800",  "9600",  "14400",  "19200",  "28800",  "38400",
                             "57600", "76800", "115200", "192000", "230400", "460800"};
const QStringList parities{"None", "Odd", "Even", "Mark", "Space"};

// Texts go to and from the settings as the system's file names do: port paths are file names.
std::string setting_text(const QString& text) {
    return QFile::encodeName(text).toStdString();
}
QString shown_setting(const std::string& text) {
    return QFile::decodeName(QByteArray::fromStdString(text));
}

Operator_Combo_Box* make_box(QWidget* parent, const char* name, const QStringList& items,
                             int visible_items, QRect geometry) {
    auto* box = new Operator_Combo_Box(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setMaxVisibleItems(visible_items);
    box->setGeometry(geometry);
    if (!items.isEmpty())
        box->set_text(items.front());
    return box;
}

} // namespace

TForm2::TForm2(Program_State& state, Port_Switch& port, Error_Sink& errors, Port_Lister list_ports)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_state(state), m_port(port), m_errors(errors), m_list_ports(std::move(list_ports)) {
    setObjectName("Form2");
    setWindowTitle("Settings");
    setWindowIcon(program_icon());
    setFont(form_font());
    setFixedSize(client_size);

    SerialPort1 = new Framed_Group_Box("Port settings", this);
    SerialPort1->setObjectName("SerialPort1");
    SerialPort1->setGeometry(8, 8, 121, 81);

    ComboBox1 = make_box(SerialPort1, "ComboBox1", {}, 4, {16, 20, 89, 21});
    refresh_port_list();
    ComboBox1->set_text(ComboBox1->itemText(0));
    ComboBox11 = make_box(SerialPort1, "ComboBox11", baud_rates, 8, {16, 44, 89, 21});
    ComboBox11->set_text("9600");
    ComboBox3 = make_box(SerialPort1, "ComboBox3", parities, 8, {16, 68, 89, 21});
    ComboBox3->hide();

    SpinEdit5 = new Spin_Edit(1, 10, this);
    SpinEdit5->setObjectName("SpinEdit5");
    SpinEdit5->setGeometry(136, 20, 41, 22);
    SpinEdit5->setValue(1);

    Label5 = new QLabel("Timeout (Sec)", this);
    Label5->setObjectName("Label5");
    Label5->setGeometry(181, 28, 66, 13);

    Btn_OK_ = new QPushButton("Ok", this);
    Btn_OK_->setObjectName("Btn_OK_");
    Btn_OK_->setGeometry(136, 64, 121, 25);
    Btn_OK_->setAutoDefault(false);
    Btn_OK_->setDefault(false);

    setTabOrder(ComboBox1, ComboBox11);
    setTabOrder(ComboBox11, Btn_OK_);
    setTabOrder(Btn_OK_, SpinEdit5);

    // An adapter plugged in while the dialog was open is in the list the next time it opens.
    connect(ComboBox1, &Operator_Combo_Box::popup_opening, this, [this] { refresh_port_list(); });
    connect(ComboBox1, &Operator_Combo_Box::operator_changed, this,
            [this] { guarded(&TForm2::ComboBox1Change); });
    connect(ComboBox11, &Operator_Combo_Box::operator_changed, this,
            [this] { guarded(&TForm2::ComboBox11Change); });
    connect(ComboBox3, &Operator_Combo_Box::operator_changed, this,
            [this] { guarded(&TForm2::ComboBox3Change); });
    connect(Btn_OK_, &QPushButton::clicked, this, [this] { guarded(&TForm2::Btn_OK_Click); });

    // A device that went away is looked for at its path until it is back, so a replugged adapter
    // is taken up again without the operator choosing it anew.
    m_reconnect_timer.setInterval(reconnect_interval);
    connect(&m_reconnect_timer, &QTimer::timeout, this, [this] {
        if (m_port.port_gone())
            m_port.reconnect();
        else
            m_reconnect_timer.stop();
    });
    m_port.on_presence_change([this] { show_port_state(); });
}

TForm2::~TForm2() {
    m_port.on_presence_change({});
}

void TForm2::guarded(void (TForm2::*handler)()) {
    run_guarded(m_errors, [this, handler] { (this->*handler)(); });
}

void TForm2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    centre_on_screen(*this, parentWidget());
    guarded(&TForm2::FormShow);
}

void TForm2::FormShow() {
    const auto seconds = rounded_seconds(m_state.settings.Timeout_for_command);
    SpinEdit5->setValue(static_cast<int>(std::clamp<std::int64_t>(seconds, 1, 10)));
}

void TForm2::take_port_settings(const Port_Settings& settings) {
    ComboBox1->set_text(shown_setting(settings.Port_Number));
    ComboBox3->set_text(shown_setting(settings.Parity));
    ComboBox11->set_text(shown_setting(settings.Baud_Rate));
}

void TForm2::refresh_port_list() {
    const std::vector<Port_Item> items = port_items(m_list_ports());
    ComboBox1->keep_text_while([&] {
        ComboBox1->clear();
        for (const Port_Item& item : items) {
            ComboBox1->addItem(item.text);
            ComboBox1->setItemData(ComboBox1->count() - 1, item.description, Qt::ToolTipRole);
        }
    });
    // The open list shows every item the screen has room for, and never fewer than ten.
    ComboBox1->setMaxVisibleItems(std::max(ComboBox1->count(), min_visible_ports));
    // The closed box keeps its size; the open list is as wide as its longest item, so that long
    // by-id names can be told apart.
    QAbstractItemView* list = ComboBox1->view();
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                          list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

bool TForm2::still_typing(const QString& port_text) const {
    // The empty text is no beginning: it says that no port is chosen.
    if (port_text.isEmpty() || ComboBox1->findText(port_text, Qt::MatchExactly) >= 0)
        return false;
    for (int i = 0; i < ComboBox1->count(); ++i)
        if (ComboBox1->itemText(i).startsWith(port_text, Qt::CaseInsensitive))
            return true;
    // Past its first blank a text has its label, so its name is complete.
    return !port_text.contains(' ') &&
           begins_an_existing_path(device_for_port_name(setting_text(port_text)));
}

void TForm2::ComboBox1Change() {
    auto& settings = m_state.settings;
    settings.Port_Number = setting_text(ComboBox1->text());
    if (m_port.handle_set())
        m_port.close_port();
    // Typing goes through every beginning of a name, such as /dev/tty on the way to /dev/ttyUSB0:
    // a device is opened only once the text names one.
    if (m_port.names_port(settings.Port_Number) || !still_typing(ComboBox1->text()))
        m_port.open_port(settings.Port_Number, settings.Baud_Rate, settings.Parity);
    show_port_state();
}

void TForm2::ComboBox11Change() {
    m_state.settings.Baud_Rate = setting_text(ComboBox11->text());
    ComboBox1Change();
}

void TForm2::ComboBox3Change() {
    m_state.settings.Parity = setting_text(ComboBox3->text());
    ComboBox1Change();
}

void TForm2::Btn_OK_Click() {
    // The spin field brings a typed value into its range when it loses the focus; a text that
    // never lost it could still hold any number.
    const std::int64_t milliseconds = std::int64_t{SpinEdit5->text_value()} * 1000;
    m_state.settings.Timeout_for_command =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(milliseconds, INT32_MIN, INT32_MAX));
    Save_Settings(m_state.settings, m_state.Exe_Dir);
    close();
}

void TForm2::show_port_state() {
    const bool gone = m_port.port_gone();
    if (gone)
        m_reconnect_timer.start();
    else
        m_reconnect_timer.stop();
    const bool failed = m_port.open_failed() || gone;
    QPalette palette = ComboBox1->palette();
    palette.setColor(QPalette::Base,
                     failed ? QColor(Qt::red) : this->palette().color(QPalette::Base));
    ComboBox1->setPalette(palette);
    // The closed box shows the beginning of a long name; its tooltip shows all of it.
    ComboBox1->setToolTip(failed ? QString::fromStdString(m_port.failure_description())
                                 : ComboBox1->text());
    emit port_state_changed();
}

bool TForm2::port_box_marked() const {
    return ComboBox1->palette().color(QPalette::Base) == QColor(Qt::red);
}

} // namespace corvane
