// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/posix_file.h"

#include <filesystem>

namespace corvane {

// What the Windows files of storage/ share.

// The error number (errno) that stands for a Windows error code, so that one text of
// io_error_text.h serves both systems: ERROR_FILE_NOT_FOUND is ENOENT, ERROR_ACCESS_DENIED EACCES.
int error_number_of(unsigned long windows_error);

// A std::system_error for the calling thread's last Windows error, by its error number.
[[noreturn]] void throw_last_windows_error();

// Names that Windows takes for a device in every folder, whatever follows a dot ("COM1.sim" is
// the serial port), and paths into the device namespace: opening one of these acts on a device.
bool names_a_device(const std::filesystem::path& file);

// Refuses an open file that is not a regular one: Not_Regular_File for a pipe or a device, EISDIR
// for a folder. `file` is the file's HANDLE.
void refuse_unless_regular(void* file);

// The C runtime's descriptor that takes over the open file `file` (a HANDLE), opened with the
// _open flags `flags`: closing it closes the handle. When there is none, the handle is closed and
// the error thrown.
Open_File descriptor_of(void* file, int flags);

} // namespace corvane
