// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/system_serial_line.h"

#include "link/port_names.h"

#include <QTimer>

#include <windows.h>

#include <cctype>
#include <string_view>

namespace corvane {

namespace {

constexpr DWORD queue_size = 2048;
// A write goes out at once without flow control; this only bounds one that a driver holds up.
constexpr DWORD write_limit_ms = 2000;
// How often a waiting program looks at the line: the longest a character waits to be seen.
constexpr int look_interval_ms = 10;

BYTE dcb_parity(Line_Parity parity) {
    switch (parity) {
    case Line_Parity::none:
        return NOPARITY;
    case Line_Parity::odd:
        return ODDPARITY;
    case Line_Parity::even:
        return EVENPARITY;
    case Line_Parity::mark:
        return MARKPARITY;
    case Line_Parity::space:
        return SPACEPARITY;
    }
    return NOPARITY;
}

std::string system_words(DWORD error) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0,
        nullptr);
    std::string words = length ? std::string(text, length) : "error " + std::to_string(error);
    LocalFree(text);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.'))
        words.pop_back();
    return words;
}

std::string open_failure(const std::string& name, DWORD error) {
    switch (error) {
    // A COM port is opened for one program at a time; the system tells nothing of the holder.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return name + ": in use by another program";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return name + ": no such port on this computer";
    default:
        return name + ": " + system_words(error);
    }
}

// Errors after which the device behind an open handle is gone: an adapter unplugged, a driver
// that let the port go.
bool device_went_away(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_BAD_COMMAND ||
           error == ERROR_DEVICE_REMOVED || error == ERROR_DEVICE_NOT_CONNECTED ||
           error == ERROR_GEN_FAILURE || error == ERROR_INVALID_HANDLE ||
           error == ERROR_BROKEN_PIPE || error == ERROR_NOT_READY;
}

// A serial device opened through the Windows communications API: a raw 8-bit line, one stop bit,
// no flow control, RTS on and DTR off. Windows opens a COM port for one program at a time by
// itself. A read returns at once with what has come. While the line is open, a timer wakes the
// event loop every few milliseconds, so that a program waiting for the phone looks at the line
// again: overlapped reads and WaitCommEvent, which would wake it on the character itself, never
// complete under Wine on a port it maps to a pseudo-terminal, where the Windows build is tested.
// A look costs one system call. When the device goes away the line lets it go and says so;
// reconnect() opens the same port name again, which Windows gives to the same adapter.
class Comm_Serial_Line final : public Serial_Line {
public:
    Comm_Serial_Line(std::string device, std::int32_t baud, Line_Parity parity)
        : m_device(std::move(device)), m_name(port_name_of_device(m_device)), m_baud(baud),
          m_parity(parity) {
        m_look.setInterval(look_interval_ms);
        m_look.setTimerType(Qt::PreciseTimer);
        // The tick has nothing to do itself: the pass of the event loop it ends reads the line.
        QObject::connect(&m_look, &QTimer::timeout, [] {});
    }
    ~Comm_Serial_Line() override { release(); }

    bool open_device(std::string& why);

    void purge_transmit() override {
        if (usable())
            PurgeComm(m_handle, PURGE_TXABORT | PURGE_TXCLEAR);
    }
    void purge_receive() override {
        m_received.clear();
        m_next = 0;
        if (usable())
            PurgeComm(m_handle, PURGE_RXABORT | PURGE_RXCLEAR);
    }
    void write_byte(char byte) override;
    std::optional<char> read_byte() override;
    void close() override;
    std::string gone_reason() const override {
        return m_gone ? m_name + ": the device was disconnected" : std::string();
    }
    bool reconnect() override;
    void on_presence_change(std::function<void()> changed) override {
        m_presence_changed = std::move(changed);
    }

private:
    bool usable() const { return m_handle != INVALID_HANDLE_VALUE && !m_gone; }
    void configure();
    bool take_port_mutex();
    void fill_received();
    void let_go();
    void release();

    const std::string m_device; // as opened: \\.\COM5
    const std::string m_name;   // as the user knows it: COM5
    const std::int32_t m_baud;
    const Line_Parity m_parity;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    HANDLE m_port_mutex = nullptr;
    bool m_gone = false;
    std::string m_received; // come and not yet read
    std::size_t m_next = 0;
    QTimer m_look;
    std::function<void()> m_presence_changed;
};

// Windows gives a COM port to one program at a time; Wine does not. So the programs of this
// project also hold a mutex named after the port while they have it open.
bool Comm_Serial_Line::take_port_mutex() {
    std::string port = m_name; // COM5 and com5 are one port
    for (auto& c : port)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    m_port_mutex = CreateMutexA(nullptr, FALSE, ("Local\\corvane-port-" + port).c_str());
    if (m_port_mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(m_port_mutex);
        m_port_mutex = nullptr;
        return false;
    }
    return true;
}

bool Comm_Serial_Line::open_device(std::string& why) {
    if (!take_port_mutex()) {
        why = open_failure(m_name, ERROR_ACCESS_DENIED);
        return false;
    }
    m_handle = CreateFileA(m_device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE) {
        why = open_failure(m_name, GetLastError());
        release();
        return false;
    }
    if (GetFileType(m_handle) != FILE_TYPE_CHAR) {
        release();
        why = m_name + ": not a serial port";
        return false;
    }
    configure();
    m_gone = false;
    m_look.start();
    why.clear();
    return true;
}

void Comm_Serial_Line::configure() {
    // No result is looked at: a baud rate the device refuses leaves what it had, and a driver
    // without modem lines (a redirected or virtual port) ignores them.
    SetupComm(m_handle, queue_size, queue_size);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(m_handle, &dcb);
    const DWORD had_baud = dcb.BaudRate;
    dcb.BaudRate = static_cast<DWORD>(m_baud);
    dcb.fBinary = TRUE;
    dcb.fParity = m_parity != Line_Parity::none;
    dcb.Parity = dcb_parity(m_parity);
    dcb.ByteSize = 8;
    dcb.StopBits = ONESTOPBIT;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fAbortOnError = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    if (!SetCommState(m_handle, &dcb)) {
        dcb.BaudRate = had_baud;
        SetCommState(m_handle, &dcb);
    }
    // A read returns at once with what has come, also with nothing.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.WriteTotalTimeoutConstant = write_limit_ms;
    SetCommTimeouts(m_handle, &timeouts);
    PurgeComm(m_handle, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
}

void Comm_Serial_Line::fill_received() {
    m_received.clear();
    m_next = 0;
    char buffer[queue_size];
    DWORD count = 0;
    if (!ReadFile(m_handle, buffer, sizeof buffer, &count, nullptr)) {
        if (device_went_away(GetLastError()))
            let_go();
        return;
    }
    m_received.assign(buffer, count);
}

std::optional<char> Comm_Serial_Line::read_byte() {
    if (!usable())
        return std::nullopt;
    if (m_next == m_received.size())
        fill_received();
    if (m_next == m_received.size())
        return std::nullopt;
    return m_received[m_next++];
}

void Comm_Serial_Line::write_byte(char byte) {
    if (!usable())
        return;
    DWORD count = 0;
    if (!WriteFile(m_handle, &byte, 1, &count, nullptr) && device_went_away(GetLastError()))
        let_go();
}

void Comm_Serial_Line::let_go() {
    if (m_gone)
        return;
    m_gone = true;
    release();
    if (m_presence_changed)
        m_presence_changed();
}

void Comm_Serial_Line::release() {
    m_look.stop();
    if (m_handle != INVALID_HANDLE_VALUE) {
        CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }
    if (m_port_mutex) {
        CloseHandle(m_port_mutex);
        m_port_mutex = nullptr;
    }
    m_received.clear();
    m_next = 0;
}

void Comm_Serial_Line::close() {
    if (usable()) {
        EscapeCommFunction(m_handle, CLRDTR);
        EscapeCommFunction(m_handle, CLRRTS);
        PurgeComm(m_handle, PURGE_RXABORT | PURGE_RXCLEAR);
    }
    release();
}

bool Comm_Serial_Line::reconnect() {
    if (!m_gone)
        return true;
    release();
    std::string why;
    if (!open_device(why)) {
        m_gone = true;
        return false;
    }
    if (m_presence_changed)
        m_presence_changed();
    return true;
}

} // namespace

std::unique_ptr<Serial_Line> open_system_serial_line(const std::string& device, std::int32_t baud,
                                                     Line_Parity parity, std::string& why) {
    auto line = std::make_unique<Comm_Serial_Line>(device, baud, parity);
    if (!line->open_device(why))
        return nullptr;
    return line;
}

} // namespace corvane
