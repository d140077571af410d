// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/machine_ports.h"

#include "link/dos_devices.h"
#include "link/port_names.h"

// windows.h first: the device installation headers build on its types.
#include <windows.h>

#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <memory>

namespace corvane {

namespace {

std::string utf8(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

std::wstring registry_text(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
    wchar_t text[512] = {};
    if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, property, nullptr,
                                           reinterpret_cast<BYTE*>(text), sizeof text - sizeof text[0],
                                           nullptr))
        return {};
    return text;
}

// The name the port opens by, "COM5", from the device's own settings.
std::string com_name(HDEVINFO devices, SP_DEVINFO_DATA& device) {
    HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE)
        return {};
    wchar_t name[64] = {};
    DWORD size = sizeof name - sizeof name[0];
    DWORD type = 0;
    const bool read = RegQueryValueExW(key, L"PortName", nullptr, &type,
                                       reinterpret_cast<BYTE*>(name), &size) == ERROR_SUCCESS &&
                      type == REG_SZ;
    RegCloseKey(key);
    return read ? utf8(name) : std::string();
}

} // namespace

// Every COM port with a driver of the port class, labelled with the name the system shows for
// it ("USB-SERIAL CH340 (COM5)"), then the COM names the system has without such a driver. The
// classic ports are listed as well: on Windows COM3 may well be a USB adapter.
std::vector<Machine_Port> machine_ports(const std::string&) {
    std::vector<Machine_Port> ports;
    HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices != INVALID_HANDLE_VALUE) {
        SP_DEVINFO_DATA device{};
        device.cbSize = sizeof device;
        for (DWORD i = 0; SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
            const std::string name = com_name(devices, device);
            if (!com_port_number(name))
                continue; // a printer port of the same class
            const std::string friendly = utf8(registry_text(devices, device, SPDRP_FRIENDLYNAME));
            std::string description;
            if (const auto maker = utf8(registry_text(devices, device, SPDRP_MFG)); !maker.empty())
                description += "Maker: " + maker + "\n";
            if (const auto product = utf8(registry_text(devices, device, SPDRP_DEVICEDESC));
                !product.empty())
                description += "Product: " + product + "\n";
            ports.push_back({name, friendly, description + "Device: " + device_for_port_name(name)});
        }
        SetupDiDestroyDeviceInfoList(devices);
    }
    for (const auto& name : com_port_names()) {
        const bool listed = std::any_of(ports.begin(), ports.end(), [&](const Machine_Port& port) {
            return port.path == name;
        });
        if (!listed)
            ports.push_back({name, {}, "Device: " + device_for_port_name(name)});
    }
    std::stable_sort(ports.begin(), ports.end(), [](const Machine_Port& a, const Machine_Port& b) {
        return com_port_number(a.path).value_or(0) < com_port_number(b.path).value_or(0);
    });
    return ports;
}

} // namespace corvane
