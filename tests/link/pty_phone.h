// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "phone/threaded_phone.h"

// The simulated phone on a pseudo-terminal, served from a thread of the test program.
using Pty_Phone = corvane::Threaded_Phone;
